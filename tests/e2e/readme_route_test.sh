#!/usr/bin/env bash
# Walks the README's first steps in a fresh clone, as a newcomer would: the
# block under "The two commands", then the photo route, each command run as
# the README prints it, in its order.  The programs run headless from a
# script through ./run.sh's own further arguments; ./test.sh is the suite
# this test belongs to and is left out.  HOME and the data folder are
# temporary, apt-get and sudo are stand-ins that refuse, so nothing is
# installed or downloaded (./test.sh has installed everything before).
# A clone holds what is committed: commit a change to the README or the
# scripts before this test can see it.
# Usage: readme_route_test.sh SOURCE-FOLDER
set -euo pipefail
source="$1"
skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*" >&2; exit 1; }
command -v git >/dev/null || skip "git is missing"
command -v pnmtojpeg >/dev/null || skip "pnmtojpeg is missing (scripts/install-deps.sh installs netpbm)"
git -C "$source" rev-parse --verify -q HEAD >/dev/null || skip "$source is no git checkout"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
git clone -q "$source" "$work/clone"
clone="$work/clone"
mkdir -p "$work/home" "$work/bin"
for tool in apt-get sudo; do
  printf '#!/bin/sh\necho "%s: this test installs nothing ($*)" >&2\nexit 1\n' "$tool" >"$work/bin/$tool"
  chmod 755 "$work/bin/$tool"
done
export PATH="$work/bin:$PATH" HOME="$work/home"
export XDG_DATA_HOME="$HOME/.local/share" XDG_CONFIG_HOME="$HOME/.config"
unset DISPLAY WAYLAND_DISPLAY TESS_EXTRA_PACKAGES
export CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-8}"
data="$XDG_DATA_HOME/tessellon"

# The lines of the first ``` block after the line "$1" of the README,
# without their comments.
block_after() {
  awk -v mark="$1" '
    $0 == mark { found = 1; next }
    found && /^```/ { if (inside) exit; inside = 1; next }
    inside { sub(/[ \t]*#.*/, ""); if ($0 != "") print }' "$clone/README.md"
}

# What each program is asked to do when the README starts it: the player
# leaves from its main menu; the maker ends its title, closes the pull-down
# the title leaves open and quits.  On the photo route the player opens the
# sixth picture of drive C: (holiday.dab after the samples' AQUARIUM,
# BALLOONS, CASTLE, GARDEN and HARBOUR), solves it, shows it, gives up and
# leaves.
script_for() {
  case "$1" in
    "./run.sh maker") printf 'key Esc\nkey Esc\nkey Ctrl+q\nkey Enter\n' ;;
    "./run.sh")
      if [ "$2" = photo ]; then
        printf 'key Down\nkey Enter\nkey Down x5\nkey Enter\nkey Down\nkey Enter\n'
        printf 'pixels %s\nkey Space\nkey Esc\nkey Enter\nkey Esc\n' "$work/shown.pgm"
      else
        printf 'key Esc\n'
      fi ;;
    *) fail "the README starts a program as '$1', which this test does not know" ;;
  esac
}

step=0
# Runs one README command in the clone; ./run.sh commands headless.
run_command() {
  local command="$1" route="$2"
  step=$((step + 1))
  local log="$work/step$step"
  case "$command" in
    ./test.sh*) return ;;
    ./run.sh*)
      script_for "$command" "$route" >"$log.script"
      command+=" --headless --script $log.script --trace $log.trace --time 12:00:00.00" ;;
  esac
  if ! (cd "$clone" && bash -c "$command") >"$log.out" 2>"$log.err"; then
    cat "$log.out" "$log.err" >&2
    fail "'$command' failed"
  fi
  echo "ok: $command"
}

commands="$(block_after '## The two commands')"
[ -n "$commands" ] || fail "the README has no block under 'The two commands'"
while IFS= read -r command; do run_command "$command" start; done <<<"$commands"
grep -q '^Building .* in build/ …$' "$work/step1.err" || fail "the first build does not say what it builds"
grep -q '^Built in [0-9]*\.[0-9] s\.$' "$work/step1.err" || fail "the first build does not say how long it took"
[ -f "$data/MOSAIC.DAB" ] || fail "the first start made no data folder with the samples"
[ ! -s "$work/step2.err" ] || fail "a later start talks about its build: $(cat "$work/step2.err")"

# The reader's own photo.
ppmmake rgb:40/90/c0 64 48 | pnmtojpeg >"$clone/holiday.jpg" 2>/dev/null
commands="$(block_after '**From your own photo, in two commands:**')"
[ -n "$commands" ] || fail "the README has no photo route"
while IFS= read -r command; do run_command "$command" photo; done <<<"$commands"

[ -f "$data/HOLIDAY.DAB" ] || fail "the photo route made no $data/HOLIDAY.DAB"
[ -f "$work/shown.pgm" ] || fail "the player never showed a picture"
"$clone/build/tesspic" show "$data/HOLIDAY.DAB" -o "$work/holiday.pgm"
# The same colour numbers (the two PGMs' headers differ: the toolkit's
# maxval is the mode's highest colour number).
raster_bytes=$((320 * 200))
cmp -s <(tail -c "$raster_bytes" "$work/shown.pgm") <(tail -c "$raster_bytes" "$work/holiday.pgm") ||
  fail "the player did not show holiday.dab"
echo "the README's routes work as printed"
