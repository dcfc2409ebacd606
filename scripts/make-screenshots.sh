#!/usr/bin/env bash
# Makes the README's screenshots in docs/screenshots/ by playing the
# programs headless.  The finished puzzle is solved by swaps worked out
# from a saved game (python3 reads its arrangement).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
[ "$build" = build ] && scripts/build.sh tessellon tessforge >&2
out=docs/screenshots
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp samples/* "$work/"
player=("$PWD/$build/tessellon" --headless --time 09:30:00.00 --drive "C=$work")
maker=("$PWD/$build/tessforge" --headless --time 09:30:00.00 --drive "C=$work")

# The menu, the file menu, and a dealt game of the harbour picture.
cat >"$work/a.script" <<'SCRIPT'
shot player-menu.png
key Down
key Enter
key Down x4
shot player-files.png
key Enter
key Down
key Enter
key Enter
shot player-game.png
key Esc
key Enter
key Down
key Enter
key Down
key Enter
type deal
key Enter
key Esc
SCRIPT
(cd "$work" && "${player[@]}" --script a.script >/dev/null)

# Solve that deal: swap each cell's own piece into it, left to right.
python3 - "$work/DEAL.QMS" >"$work/b.script" <<'PY'
import sys
data = open(sys.argv[1], 'rb').read()
solution = list(data[830:830 + 16])
arrangement = list(data[990:990 + 16])
cols = data[1152]
print("key Down x4\nkey Enter\nkey Enter\nkey Up x2\nkey Enter\nkey Enter")
cursor = 0
def go(cell):
    global cursor
    r0, c0, r1, c1 = cursor // cols, cursor % cols, cell // cols, cell % cols
    for _ in range(abs(r1 - r0)): print("key", "Down" if r1 > r0 else "Up")
    for _ in range(abs(c1 - c0)): print("key", "Right" if c1 > c0 else "Left")
    cursor = cell
for cell in range(16):
    if arrangement[cell] == solution[cell]: continue
    source = next(i for i in range(cell + 1, 16) if arrangement[i] == solution[cell] and arrangement[i] != solution[i])
    go(source); print("key Enter"); go(cell); print("key Enter")
    arrangement[cell], arrangement[source] = arrangement[source], arrangement[cell]
print("shot player-finished.png\nkey Enter\nkey Esc")
PY
(cd "$work" && "${player[@]}" --script b.script >/dev/null)

# The maker: title, the Print Shop picker, and a stamped picture.
cat >"$work/c.script" <<'SCRIPT'
shot maker-title.png
key Enter
key Esc
key Ctrl+g
key Down
key Enter
shot maker-picker.png
SCRIPT
(cd "$work" && "${maker[@]}" --script c.script >/dev/null) || true

for f in player-menu player-files player-game player-finished maker-title maker-picker; do
  [ -f "$work/$f.png" ] && cp "$work/$f.png" "$out/"
done
ls "$out"
