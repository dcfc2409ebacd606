#!/usr/bin/env bash
# Draws the web page's icons (the sizes browsers ask of an installable page)
# with the native icon drawer and puts them beside the page, where they are
# kept in the repository: the web build cannot run native tools.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh tess_icongen
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
build/tess_icongen "$out" 192 512
for size in 192 512; do
  for program in tessellon tessforge; do
    cp "$out/${size}x${size}/apps/$program.png" "host/web/page/icons/$program-$size.png"
  done
done
