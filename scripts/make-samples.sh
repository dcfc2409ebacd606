#!/usr/bin/env bash
# Regenerates samples/ from the drawing code in tools/samplegen: the screen
# pictures in every format the player reads, two ILBM pictures and two
# clip-art libraries.  The saved puzzle SAMPLE.QMS is made by playing a few
# moves in the player itself.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
[ "$build" = build ] && scripts/build.sh tess_samplegen tessellon >&2
mkdir -p samples
"$build/tess_samplegen" samples
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp samples/MOSAIC.PAK "$work/"
# Choose MOSAIC.PAK, play two swaps, give up, save as a new file "sample".
cat >"$work/save.script" <<'SCRIPT'
key Down
key Enter
key Enter
key Down
key Enter
key Enter
key Enter
key Right
key Enter
key Down
key Enter
key Left
key Enter
key Esc
key Enter
key Down
key Enter
key Enter
type sample
key Enter
key Esc
SCRIPT
"$build/tessellon" --headless --time 12:00:00.00 --drive "C=$work" --script "$work/save.script" >/dev/null
cp "$work/SAMPLE.QMS" samples/SAMPLE.QMS
