#!/usr/bin/env bash
# Builds the Debian package from the build tree with scripts/make-deb.sh and
# lists it: name, version, dependencies worked out from the binaries, the
# files it holds, no maintainer scripts, lintian without errors or warnings
# and apt's view of installing it.
# Usage: package_test.sh BUILD-FOLDER SOURCE-FOLDER VERSION
set -euo pipefail
build="$1"; source="$2"; version="$3"
for tool in cpack dpkg-deb dpkg-shlibdeps; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing (scripts/install-deps.sh installs it)"; exit 77; }
done
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

arch="$(dpkg --print-architecture)"
deb="$("$source/scripts/make-deb.sh" "$build" "$out" 2>"$out/make-deb.log")" || { cat "$out/make-deb.log" >&2; fail "make-deb.sh failed"; }
[ "$deb" = "$out/tessellon_${version}_${arch}.deb" ] || fail "unexpected package name $deb"

echo "== control"; dpkg-deb -f "$deb"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version is not $version"
depends="$(dpkg-deb -f "$deb" Depends)"
for lib in libc6 libsdl2 libpng16 libstdc++6; do
  grep -q "$lib" <<<"$depends" || fail "Depends lacks $lib: $depends"
done

echo "== contents"; dpkg-deb -c "$deb" | awk '{print $6}' | tee "$out/contents"
for path in ./usr/bin/tessellon ./usr/bin/tessforge ./usr/bin/tesspic \
            ./usr/share/tessellon/samples/MOSAIC.DAB \
            ./usr/share/applications/org.tessellon.Tessellon.desktop \
            ./usr/share/applications/org.tessellon.Tessforge.desktop \
            ./usr/share/metainfo/org.tessellon.Tessellon.metainfo.xml \
            ./usr/share/icons/hicolor/48x48/apps/tessellon.png \
            ./usr/share/man/man6/tessellon.6.gz ./usr/share/man/man1/tesspic.1.gz \
            ./usr/share/doc/tessellon/copyright ./usr/share/doc/tessellon/changelog.gz; do
  grep -qxF "$path" "$out/contents" || fail "the package lacks $path"
done

# Nothing to run on installing or removing: the window module is loaded by
# its path, so no ldconfig.
echo "== maintainer scripts"; dpkg-deb --ctrl-tarfile "$deb" | tar -t | tee "$out/control"
for script in preinst postinst prerm postrm; do
  if grep -q "^\./$script\$" "$out/control"; then fail "the package has a $script script"; fi
done

if command -v lintian >/dev/null; then
  echo "== lintian"
  lintian --tag-display-limit 0 "$deb" 2>&1 | grep -v 'root privileges' | tee "$out/lintian" || true
  if grep -q '^[EW]:' "$out/lintian"; then fail "lintian reports errors or warnings"; fi
fi
if command -v apt-get >/dev/null; then
  echo "== apt-get install --simulate"
  apt-get install --simulate -qq "$deb" >"$out/apt" 2>&1 || { cat "$out/apt" >&2; fail "apt cannot install the package"; }
fi
echo "package complete"
