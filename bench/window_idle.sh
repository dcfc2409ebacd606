#!/usr/bin/env bash
# What a program waiting for input costs in a window: CPU and wake-ups of all
# its threads over 10 s, and peak memory, on a private Xvfb (never the user's
# display).  TESS_IDLE_KEYS="Escape Down ..." are typed (xdotool) once the
# first screen is up, to idle somewhere else than there.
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
Xvfb -displayfd 5 -screen 0 1024x768x24 -nolisten tcp -noreset 2>/dev/null & xvfb=$!
exec 5>&-
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(head -1 "$work/display")" SDL_AUDIODRIVER=dummy
(cd "$work" && exec "$OLDPWD/$exe" "$@") & app=$!
sleep 2 # start-up and the first screen
if [ -n "${TESS_IDLE_KEYS:-}" ]; then
  window=$(xdotool search --sync --onlyvisible --pid "$app" "" | head -1)
  xdotool windowfocus --sync "$window"
  for key in $TESS_IDLE_KEYS; do xdotool key "$key"; sleep 0.3; done
fi
[ -n "${TESS_IDLE_KEYS:-}" ] && sleep 3 # a screen of its own, and a tone's device closed
ticks() { awk '{print $14 + $15}' "/proc/$app/stat"; }
# Context switches of every thread: each time one slept and was woken.
wakes() { cat /proc/"$app"/task/*/status 2>/dev/null | awk '/^(non)?voluntary_ctxt_switches/ { n += $2 } END { print n + 0 }'; }
hz=$(getconf CLK_TCK)
before=$(ticks); wbefore=$(wakes); sleep 10; after=$(ticks); wafter=$(wakes)
awk -v t=$((after - before)) -v hz="$hz" 'BEGIN { printf "idle CPU: %.2f%% of one core over 10 s\n", 100 * t / hz / 10 }'
awk -v w=$((wafter - wbefore)) 'BEGIN { printf "idle wake-ups: %.1f a second, all threads\n", w / 10 }'
echo "threads: $(ls /proc/$app/task | wc -l)"
grep VmHWM "/proc/$app/status" | awk '{ printf "peak memory: %.1f MB\n", $2 / 1024 }'
