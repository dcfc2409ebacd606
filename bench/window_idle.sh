#!/usr/bin/env bash
# What a program waiting for input costs in a window: CPU over 10 s and peak
# memory, on a private Xvfb (never the user's display).
#   bench/window_idle.sh [build-folder] [tessellon|tessforge] [options...]
set -euo pipefail
build="${1:-build}"; program="${2:-tessellon}"; shift $(( $# > 2 ? 2 : $# )) || true
exe="$build/$program"
[ -x "$exe" ] || { echo "no $exe" >&2; exit 1; }
work="$(mktemp -d)"; app=; xvfb=
finish() {
  [ -n "$app" ] && { kill "$app" 2>/dev/null; wait "$app" 2>/dev/null || true; }
  [ -n "$xvfb" ] && { kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null || true; }
  rm -rf "$work"
}
trap finish EXIT
exec 5>"$work/display"
Xvfb -displayfd 5 -screen 0 1024x768x24 -nolisten tcp 2>/dev/null & xvfb=$!
exec 5>&-
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(head -1 "$work/display")" SDL_AUDIODRIVER=dummy
(cd "$work" && exec "$OLDPWD/$exe" "$@") & app=$!
sleep 2 # start-up and the first screen
ticks() { awk '{print $14 + $15}' "/proc/$app/stat"; }
hz=$(getconf CLK_TCK)
before=$(ticks); sleep 10; after=$(ticks)
awk -v t=$((after - before)) -v hz="$hz" 'BEGIN { printf "idle CPU: %.2f%% of one core over 10 s\n", 100 * t / hz / 10 }'
grep VmHWM "/proc/$app/status" | awk '{ printf "peak memory: %.1f MB\n", $2 / 1024 }'
