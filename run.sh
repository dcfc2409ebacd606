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
# Without a drive option the samples folder is drive C:, so a first run has
# pictures and clip art to play with.
for arg in "$@"; do
  case "$arg" in --drive|--drive=*) exec "$here/build/$program" "$@";; esac
done
exec "$here/build/$program" --drive "C=$here/samples" "$@"
