# Writes the service worker with the build's name: a hash of every file it
# keeps, so that any change to them makes a new worker and a new cache.
#   cmake -DWEB_DIR=... -DTEMPLATE=... -P stamp_worker.cmake
set(kept index.html tess.js tess.wasm tess.data manifest.webmanifest
  icons/tessellon-192.png icons/tessellon-512.png icons/tessforge-192.png icons/tessforge-512.png)
set(hashes "")
foreach(name IN LISTS kept)
  file(SHA256 ${WEB_DIR}/${name} hash)
  string(APPEND hashes "${hash} ${name}\n")
endforeach()
string(SHA256 build "${hashes}")
string(SUBSTRING ${build} 0 16 TESS_BUILD)
list(JOIN kept "', '" TESS_FILES)
set(TESS_FILES "['${TESS_FILES}']")
configure_file(${TEMPLATE} ${WEB_DIR}/service-worker.js @ONLY)
