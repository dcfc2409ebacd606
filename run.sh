#!/usr/bin/env bash
# Installs what is missing, builds the two programs and the toolkit
# (build/tesspic), and starts the player (./run.sh maker starts the maker,
# ./run.sh web the browser edition).  Further arguments go to the program.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
# ./run.sh web: builds the browser edition and serves it on this machine.
if [ "${1:-}" = "web" ]; then
  command -v emcc >/dev/null 2>&1 || TESS_EXTRA_PACKAGES=emscripten "$here/scripts/install-deps.sh" --play
  "$here/scripts/build.sh" --web >&2
  echo "Serving the browser edition on http://127.0.0.1:8000/ (Ctrl+C stops it)" >&2
  cd "$here/build-web/web"
  exec python3 -m http.server 8000 --bind 127.0.0.1
fi
"$here/scripts/install-deps.sh" --play
"$here/scripts/build.sh" --play >&2
program=tessellon
if [ "${1:-}" = "maker" ]; then program=tessforge; shift; fi
if [ "${1:-}" = "player" ]; then shift; fi
# Without a drive option drive C: is the user's data folder, filled with the
# samples on the first start, so playing never changes the checkout's files.
exec "$here/build/$program" "$@"
