#!/usr/bin/env bash
# Installs what is missing, builds, and starts the player (./run.sh maker
# starts the maker).  Further arguments go to the program.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/scripts/install-deps.sh" --play
"$here/scripts/build.sh" --play >&2
program=tessellon
if [ "${1:-}" = "maker" ]; then program=tessforge; shift; fi
if [ "${1:-}" = "player" ]; then shift; fi
# Without a drive option drive C: is the user's data folder, filled with the
# samples on the first start, so playing never changes the checkout's files.
exec "$here/build/$program" "$@"
