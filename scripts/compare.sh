#!/usr/bin/env bash
# The programs measured side by side, on this machine and in one run, with
# what a user would run instead: DOSBox 0.74 starting to its prompt and
# idling there, and netpbm's ilbmtoppm and ffmpeg decoding the same ILBM
# pictures (and netpbm's ilbmtoppm | pnmtopng to PNG).  Prints tables of
# medians and ratios (ours / peer), the last one the goals; idle CPU and
# wake-ups are taken in four screens (bench/window_idle.sh), and the two
# sides of each timed goal take turns (in_turns).
#
#   scripts/compare.sh                  builds the release tree in build/
#   TESS_BUILD=build-x scripts/compare.sh   uses (and builds) a release tree of
#                                       your own, relative to the repository
#   TESS_RUNS=N        runs of each timed figure (default 10)
#   TESS_IDLE_RUNS=N   idle measurements of 12 s each per program (default 3)
#   TESS_KEEP=DIR      keeps the corpus, the hyperfine JSON and the raw figures
#
# Installs its peers from Debian (dosbox, hyperfine, ffmpeg, time) when they
# are missing; nothing is fetched otherwise.  Never touches the user's
# display: every window runs on a private Xvfb.
set -euo pipefail
export LC_ALL=C
cd "$(dirname "$0")/.."
root=$PWD
runs=${TESS_RUNS:-10}
idle_runs=${TESS_IDLE_RUNS:-3}

# ---- peers and the build ---------------------------------------------------------------
TESS_EXTRA_PACKAGES="dosbox hyperfine ffmpeg time ${TESS_EXTRA_PACKAGES:-}" scripts/install-deps.sh
targets=(tessellon tessforge tesspic)
if [ -n "${TESS_BUILD:-}" ]; then
  build=$(realpath --relative-to="$root" "$TESS_BUILD")
  [ -f "$build/build.ninja" ] || cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >&2
  cmake --build "$build" -- --quiet "${targets[@]}" >&2
else
  build=build
  scripts/build.sh "${targets[@]}" >&2
fi
for t in "${targets[@]}"; do [ -x "$build/$t" ] || { echo "compare: no $build/$t" >&2; exit 1; }; done
bin="$root/$build"

work=$(mktemp -d /tmp/tess-compare-XXXXXX)
xvfb=
finish() {
  [ -n "$xvfb" ] && { kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null || true; }
  if [ -n "${TESS_KEEP:-}" ]; then
    mkdir -p "$TESS_KEEP" && cp -r "$work"/. "$TESS_KEEP"/
  fi
  rm -rf "$work"
}
trap finish EXIT
mkdir -p "$work/drive" "$work/home" "$work/corpus" "$work/json" "$work/out"
export HOME="$work/home" # DOSBox writes its own settings file there
declare -A figure        # name -> median

say() { printf '%s\n' "$*" >&2; }
median() { sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) exit 1; print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# hyperfine's runs of one command into a JSON file: JSON RUNS WARMUP
# [-N] -- COMMAND (-N: no shell between; -i: our headless runs end with
# code 3 when their script ends).
hyperfine_json() {
  local json=$1 count=$2 warmup=$3; shift 3
  hyperfine -i --style none --warmup "$warmup" --runs "$count" --export-json "$json" "$@" >/dev/null 2>"$work/hyperfine.log" ||
    { cat "$work/hyperfine.log" >&2; exit 1; }
}
json_median_ms() { grep -o '"median": *[0-9.e+-]*' "$1" | head -1 | awk '{ printf "%.2f", $2 * 1000 }'; }
# Median wall time in ms of a whole process.
timed() {
  local name=$1; shift
  hyperfine_json "$work/json/$name.json" "$runs" 2 -N -- "$*"
  figure[$name]=$(json_median_ms "$work/json/$name.json")
}
# The same through a shell, for loops over the corpus.
timed_shell() {
  local name=$1; shift
  hyperfine_json "$work/json/$name.json" "$(( runs < 5 ? runs : 5 ))" 1 -- "$*"
  figure[$name]=$(json_median_ms "$work/json/$name.json")
}
# Median peak memory (max RSS) in MB over three runs.
peak() {
  local name=$1; shift
  for _ in 1 2 3; do
    /usr/bin/time -f %M -o "$work/rss" "$@" >/dev/null 2>&1 || true
    tail -1 "$work/rss"
  done | median | awk '{ printf "%.1f", $1 / 1024 }' >"$work/value"
  figure[$name]=$(cat "$work/value")
}

# ---- DOSBox: its settings, start to exit -------------------------------------------------
cat >"$work/dosbox.conf" <<'CONF'
# What a user of the old programs would start: DOSBox's own defaults written
# out, a VGA machine with the PC speaker, no mounts, nothing autostarted.
[sdl]
fullscreen=false
output=surface
autolock=false
[dosbox]
machine=svga_s3
memsize=16
[render]
frameskip=0
aspect=false
scaler=normal2x
[cpu]
core=auto
cputype=auto
cycles=auto
[mixer]
nosound=false
rate=44100
[speaker]
pcspeaker=true
[autoexec]
CONF
dosbox_dummy=(env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy dosbox -conf "$work/dosbox.conf")
say "DOSBox with dummy video and audio: start to exit"
timed dosbox_start "${dosbox_dummy[*]}" -c exit
peak dosbox_peak "${dosbox_dummy[@]}" -c exit

# ---- ours headless: start-up to the first frame -----------------------------------------------
printf 'shot %s/out/first.png\n' "$work" >"$work/first.script"
for p in tessellon tessforge; do
  say "$p headless: start-up to the first frame"
  run=("$bin/$p" --headless --drive "C=$work/drive" --script "$work/first.script")
  timed "${p}_headless_start" "${run[*]}"
  peak "${p}_headless_peak" "${run[@]}"
done

# ---- a private Xvfb ----------------------------------------------------------------------
# -noreset: an X server resets when its last client leaves and refuses
# connections meanwhile, which failed every other DOSBox run in a row.
exec 5>"$work/display"
Xvfb -displayfd 5 -screen 0 1024x768x24 -nolisten tcp -noreset 2>/dev/null & xvfb=$!
exec 5>&-
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || { echo "compare: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -1 "$work/display")"

say "DOSBox in the Xvfb: start to exit"
dosbox_window=(env SDL_AUDIODRIVER=dummy dosbox -conf "$work/dosbox.conf")
# A DOSBox that cannot open its window ends at once with a line saying so,
# which would pass for a fast, small peer.
if "${dosbox_window[@]}" -c exit 2>&1 | grep -q "Exit to error"; then
  echo "compare: DOSBox cannot open a window on the Xvfb" >&2
  exit 1
fi
timed dosbox_window_start "${dosbox_window[*]}" -c exit
peak dosbox_window_peak "${dosbox_window[@]}" -c exit

# Start to the first frame in a window: the window host shows its window
# with the first frame it presents, so the time until a window of the
# program's title is viewable, polled with xdotool (a few ms a look).
first_window_ms() {
  local exe=$1 title=$2 start now pid gone=0
  start=$EPOCHREALTIME
  (cd "$work/drive" && SDL_AUDIODRIVER=dummy exec "$exe" --drive "C=$work/drive") & pid=$!
  until xdotool search --onlyvisible --name "^$title\$" >/dev/null 2>&1; do
    if ! kill -0 "$pid" 2>/dev/null; then gone=1; break; fi
    if awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { exit !(b - a > 20) }'; then gone=1; break; fi
  done
  now=$EPOCHREALTIME
  kill -TERM "$pid" 2>/dev/null || true
  # SDL turns the signal into a quit event; a program that ignored it is ended.
  for _ in $(seq 40); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  [ "$gone" = 0 ] || { echo "compare: $exe showed no window" >&2; return 1; }
  awk -v a="$start" -v b="$now" 'BEGIN { printf "%.2f\n", (b - a) * 1000 }'
}
for pair in tessellon:Tessellon tessforge:Tessforge; do
  p=${pair%%:*}
  say "$p in a window: start-up to the first frame"
  first_window_ms "$bin/$p" "${pair#*:}" >/dev/null # warm-up
  for _ in $(seq "$runs"); do first_window_ms "$bin/$p" "${pair#*:}"; done | median | awk '{ printf "%.2f", $1 }' >"$work/value"
  figure[${p}_window_start]=$(cat "$work/value")
done

# ---- idle: DOSBox at its prompt, ours in their first waiting screen --------------------------------
hz=$(getconf CLK_TCK)
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat" 2>/dev/null; }
# Wake-ups: context switches of all the process's threads.
wakes() { cat /proc/"$1"/task/*/status 2>/dev/null | awk '/^(non)?voluntary_ctxt_switches/ { n += $2 } END { print n + 0 }'; }
: >"$work/dosbox-wakes"
dosbox_idle_once() {
  local pid before after
  for _ in 1 2 3; do
    "${dosbox_window[@]}" >"$work/dosbox-idle.log" 2>&1 & pid=$!
    sleep 2
    before=$(cpu_ticks "$pid") && wbefore=$(wakes "$pid") && sleep 10 && after=$(cpu_ticks "$pid") &&
      wafter=$(wakes "$pid") && [ -n "$after" ] && break
    # DOSBox ended early: say why, and try again.
    say "DOSBox ended before the idle measurement was done:"; tail -3 "$work/dosbox-idle.log" >&2
    wait "$pid" 2>/dev/null || true
    before=
  done
  [ -n "$before" ] || { echo "compare: DOSBox would not stay at its prompt" >&2; exit 1; }
  awk -v t=$((after - before)) -v hz="$hz" 'BEGIN { printf "%.2f\n", 100 * t / hz / 10 }'
  awk -v w=$((wafter - wbefore)) 'BEGIN { printf "%.1f\n", w / 10 }' >>"$work/dosbox-wakes"
  kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null || true
}
say "DOSBox idle at its prompt in the Xvfb, ${idle_runs} x 12 s"
for _ in $(seq "$idle_runs"); do dosbox_idle_once; done | median | awk '{ printf "%.2f", $1 }' >"$work/value"
figure[dosbox_idle]=$(cat "$work/value")
figure[dosbox_wakes]=$(median <"$work/dosbox-wakes" | awk '{ printf "%.1f", $1 }')

# bench/window_idle.sh gives idle CPU, wake-ups and peak memory on its own
# Xvfb, in the screens a user leaves a program waiting in: the player's main
# menu, its file list and a dealt game; the maker's menu bar.
idle_screens=("tessellon:menu:" "tessellon:file_list:Down Return"
  "tessellon:play:Down Return Return Down Return space" "tessforge:menu_bar:Return")
for entry in "${idle_screens[@]}"; do
  p=${entry%%:*} rest=${entry#*:}
  screen=${rest%%:*} keys=${rest#*:}
  say "$p idle in a window ($screen), ${idle_runs} x 12 s"
  : >"$work/idle"
  for _ in $(seq "$idle_runs"); do
    TESS_IDLE_KEYS="$keys" bench/window_idle.sh "$build" "$p" --drive "C=$root/samples:ro" >>"$work/idle" 2>/dev/null
  done
  figure[${p}_${screen}_idle]=$(awk '/idle CPU/ { print $3 + 0 }' "$work/idle" | median | awk '{ printf "%.2f", $1 }')
  figure[${p}_${screen}_wakes]=$(awk '/idle wake-ups/ { print $3 + 0 }' "$work/idle" | median | awk '{ printf "%.1f", $1 }')
  figure[${p}_${screen}_peak]=$(awk '/peak memory/ { print $3 + 0 }' "$work/idle" | median)
done
for p in tessellon tessforge; do
  first=menu; [ "$p" = tessforge ] && first=menu_bar
  figure[${p}_idle]=${figure[${p}_${first}_idle]}
  figure[${p}_window_peak]=${figure[${p}_${first}_peak]}
done

# ---- the ILBM corpus, made by ppmtoilbm (fixed seeds: the same files every run) ----------------------
say "making the ILBM corpus"
c="$work/corpus"
quant16() { pnmquant 16 2>/dev/null; }
ppmpat -randomseed=1 -madras 640 480 2>/dev/null | quant16 >"$c/madras.ppm"
ppmtoilbm -compress -fixplanes 4 "$c/madras.ppm" >"$c/madras-640x480x4.lbm" 2>/dev/null
ppmtoilbm -nocompress -fixplanes 4 "$c/madras.ppm" >"$c/madras-640x480x4-raw.lbm" 2>/dev/null
ppmpat -randomseed=2 -camo 640 350 2>/dev/null | quant16 | ppmtoilbm -compress -fixplanes 4 >"$c/camo-640x350x4.lbm" 2>/dev/null
pgmnoise -randomseed=3 640 480 2>/dev/null | pgmtoppm white 2>/dev/null | quant16 |
  ppmtoilbm -compress -fixplanes 4 >"$c/noise-640x480x4.lbm" 2>/dev/null
pgmramp -ellipse 640 200 2>/dev/null | pgmtoppm white 2>/dev/null | quant16 |
  ppmtoilbm -compress -fixplanes 4 >"$c/ramp-640x200x4.lbm" 2>/dev/null
ppmpat -randomseed=4 -gingham3 320 200 2>/dev/null | quant16 | ppmtoilbm -compress -fixplanes 4 >"$c/gingham-320x200x4.lbm" 2>/dev/null
ppmpat -randomseed=5 -tartan 320 200 2>/dev/null | pnmquant 4 2>/dev/null |
  ppmtoilbm -compress -fixplanes 2 >"$c/tartan-320x200x2.lbm" 2>/dev/null
# A puzzle picture as the player shows it, back through netpbm.
"$bin/tesspic" show samples/MOSAIC.PAK -o "$work/out/mosaic.png"
pngtopnm "$work/out/mosaic.png" 2>/dev/null | pnmquant 4 2>/dev/null |
  ppmtoilbm -compress -fixplanes 2 >"$c/mosaic-320x200x2.lbm" 2>/dev/null
rm -f "$c"/*.ppm
corpus=("$c"/*.lbm)
ffmpeg_reads=1
ffmpeg -v error -i "${corpus[0]}" -f image2pipe -c:v ppm -y /dev/null 2>/dev/null || ffmpeg_reads=0

for f in "${corpus[@]}"; do
  n=$(basename "$f" .lbm)
  say "decoding $n"
  "$bin/tesspic" show "$f" -o "$work/out/check.png" || { echo "compare: tesspic cannot show $f" >&2; exit 1; }
  timed "tesspic_$n" "$bin/tesspic" show "$f" -o "$work/out/$n.png"
  timed "ilbmtoppm_$n" ilbmtoppm "$f"
  [ "$ffmpeg_reads" = 1 ] && timed "ffmpeg_$n" ffmpeg -v error -i "$f" -f image2pipe -c:v ppm -y /dev/null
done
# To PNG against netpbm's own way there, and to PPM where tesspic writes it.
ppm_out=1
# (a tesspic that takes any name writes PNG there: only a P6 header counts)
"$bin/tesspic" show "${corpus[0]}" -o "$work/out/check.ppm" >/dev/null 2>&1 || ppm_out=0
[ "$(head -c 2 "$work/out/check.ppm" 2>/dev/null)" = P6 ] || ppm_out=0
for f in "${corpus[@]}"; do
  n=$(basename "$f" .lbm)
  timed_shell "netpbm_png_$n" "ilbmtoppm $f | pnmtopng >'$work/out/netpbm.png'"
  if [ "$ppm_out" = 1 ]; then
    # To standard output as ilbmtoppm writes (hyperfine drops both), and to
    # a file, which tesspic replaces safely (written, synced, renamed).
    timed "tesspic_ppm_$n" "$bin/tesspic" show "$f" -o -
    timed "tesspic_ppm_file_$n" "$bin/tesspic" show "$f" -o "$work/out/$n.ppm"
  fi
done
say "decoding the corpus in one batch"
list="${corpus[*]}"
timed_shell tesspic_batch "for f in $list; do '$bin/tesspic' show \$f -o '$work/out/batch.png'; done"
timed_shell ilbmtoppm_batch "for f in $list; do ilbmtoppm \$f >/dev/null; done"
[ "$ffmpeg_reads" = 1 ] &&
  timed_shell ffmpeg_batch "for f in $list; do ffmpeg -v error -i \$f -f image2pipe -c:v ppm -y /dev/null; done"

# ---- the goals' pairs again, in turns ----------------------------------------------------------
# Each side of a goal's ratio is timed a few runs at a time, the sides
# taking turns five times over, so a machine that gets slower or faster
# during the run moves both sides alike.  These medians replace the ones
# above for these figures.
times_of() { awk '/"times"/ { on = 1; next } on && /\]/ { exit } on { gsub(/[ ,]/, ""); if ($0 != "") print $0 * 1000 }' "$1"; }
in_turns() { # name command [name command ...]; a command "sh:..." runs through a shell
  local turn i j name command per=$(( runs / 5 < 2 ? 2 : runs / 5 ))
  local -a mode
  for (( i = 1; i < $#; i += 2 )); do : >"$work/turns-${!i}"; done
  for turn in 1 2 3 4 5; do
    for (( i = 1; i < $#; i += 2 )); do
      j=$(( i + 1 )) name=${!i} command=${!j} mode=(-N)
      if [ "${command#sh:}" != "$command" ]; then command=${command#sh:} mode=(); fi
      hyperfine_json "$work/json/turn.json" "$per" 1 "${mode[@]}" -- "$command"
      times_of "$work/json/turn.json" >>"$work/turns-$name"
    done
  done
  for (( i = 1; i < $#; i += 2 )); do
    figure[${!i}]=$(median <"$work/turns-${!i}" | awk '{ printf "%.2f", $1 }')
  done
}
big=madras-640x480x4
say "the goals' pairs again, in turns"
in_turns tessellon_headless_start "$bin/tessellon --headless --drive C=$work/drive --script $work/first.script" \
  tessforge_headless_start "$bin/tessforge --headless --drive C=$work/drive --script $work/first.script" \
  dosbox_start "${dosbox_dummy[*]} -c exit"
in_turns "tesspic_$big" "$bin/tesspic show $c/$big.lbm -o $work/out/$big.png" \
  "netpbm_png_$big" "sh:ilbmtoppm $c/$big.lbm | pnmtopng >'$work/out/netpbm.png'"
if [ "$ppm_out" = 1 ]; then
  in_turns "tesspic_ppm_$big" "$bin/tesspic show $c/$big.lbm -o -" "ilbmtoppm_$big" "ilbmtoppm $c/$big.lbm"
fi

# ---- the tables -------------------------------------------------------------------------------------
# Three decimals, four below 0.1, so a ratio just under a goal of 0.01 does
# not print as 0.010 and fail its verdict.
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b <= 0) printf "-"; else if (a / b < 0.1) printf "%.4f", a / b; else printf "%.3f", a / b }'; }
verdict() { awk -v r="$1" -v g="$2" 'BEGIN { print (r != "-" && r + 0 < g) ? "yes" : "NO" }'; }
row() { # figure, ours, peer name, peer value, unit, goal (ratio below)
  local r
  r=$(ratio "$2" "$4")
  printf '| %s | %s %s | %s: %s %s | %s | < %s | %s |\n' "$1" "$2" "$5" "$3" "$4" "$5" "$r" "$6" "$(verdict "$r" "$6")"
}
cpu_model=$(awk -F': ' '/model name/ { print $2; exit }' /proc/cpuinfo)
mem_total=$(awk '/MemTotal/ { printf "%.1f GB", $2 / 1024 / 1024 }' /proc/meminfo)
echo
echo "Machine: $(nproc) cores, ${cpu_model:-unknown CPU}, $mem_total RAM; load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo "Medians of $runs runs (idle: of $idle_runs runs of 10 s; memory: of 3 runs)."
echo
echo "| figure | ours | peer | ours / peer | goal | met |"
echo "|---|---|---|---|---|---|"
for p in tessellon tessforge; do
  row "$p start-up to first frame, headless" "${figure[${p}_headless_start]}" "DOSBox start to exit" "${figure[dosbox_start]}" ms 0.2
done
for p in tessellon tessforge; do
  row "$p start-up to first frame, window (Xvfb)" "${figure[${p}_window_start]}" "DOSBox start to exit" "${figure[dosbox_start]}" ms 0.2
done
for p in tessellon tessforge; do
  row "$p start-up to first frame, window (Xvfb)" "${figure[${p}_window_start]}" "DOSBox in Xvfb, start to exit" "${figure[dosbox_window_start]}" ms 0.2
done
for p in tessellon tessforge; do
  row "$p peak memory, headless" "${figure[${p}_headless_peak]}" "DOSBox" "${figure[dosbox_peak]}" MB 0.5
done
for p in tessellon tessforge; do
  row "$p peak memory, window (Xvfb)" "${figure[${p}_window_peak]}" "DOSBox" "${figure[dosbox_peak]}" MB 0.5
done
for p in tessellon tessforge; do
  row "$p peak memory, window (Xvfb)" "${figure[${p}_window_peak]}" "DOSBox in Xvfb" "${figure[dosbox_window_peak]}" MB 0.5
done
for p in tessellon tessforge; do
  row "$p idle CPU in a window (Xvfb)" "${figure[${p}_idle]}" "DOSBox in Xvfb at its prompt" "${figure[dosbox_idle]}" "% of a core" 0.1
done
echo
echo "ILBM decoding, whole process (ms): tesspic show (to PNG) against ilbmtoppm (to PPM) and ffmpeg (to PPM)."
[ "$ffmpeg_reads" = 1 ] || echo "ffmpeg could not read ILBM here: its columns are empty."
echo
echo "| picture | bytes | tesspic | ilbmtoppm | ffmpeg | ours / ilbmtoppm | ours / ffmpeg | goal < 1 met |"
echo "|---|---|---|---|---|---|---|---|"
for name in "${corpus[@]}" batch; do
  n=$(basename "$name" .lbm)
  ours=${figure[tesspic_$n]} nb=${figure[ilbmtoppm_$n]} ff=${figure[ffmpeg_$n]:-}
  r1=$(ratio "$ours" "$nb")
  r2=-
  [ -n "$ff" ] && r2=$(ratio "$ours" "$ff")
  met=$(verdict "$r1" 1)
  [ "$r2" != - ] && [ "$(verdict "$r2" 1)" = NO ] && met=NO
  size=all
  [ "$n" != batch ] && size=$(stat -c %s "$name")
  [ "$n" = batch ] && n="all ${#corpus[@]} in one batch"
  printf '| %s | %s | %s | %s | %s | %s | %s | %s |\n' "$n" "$size" "$ours" "$nb" "${ff:--}" "$r1" "$r2" "$met"
done

# ---- the goals, one line each -----------------------------------------------------------------------
goal_row() { # figure, ours, unit, peer name, peer value, goal
  local r
  r=$(ratio "$2" "$5")
  printf '| %s | %s %s | %s: %s %s | %s | < %s | %s |\n' "$1" "$2" "$3" "$4" "$5" "$3" "$r" "$6" "$(verdict "$r" "$6")"
}
worst() { printf '%s\n' "$@" | sort -g | tail -1; }
echo
echo "Goals (the worst of the programs or screens where there are several):"
echo
echo "| figure | ours | peer | ours / peer | goal | met |"
echo "|---|---|---|---|---|---|"
goal_row "headless start to exit" "$(worst "${figure[tessellon_headless_start]}" "${figure[tessforge_headless_start]}")" ms \
  "DOSBox start to exit" "${figure[dosbox_start]}" 0.01
idle_cpu=() idle_wakes=() idle_peaks=()
for entry in "${idle_screens[@]}"; do
  p=${entry%%:*} rest=${entry#*:} screen=${rest%%:*}
  idle_cpu+=("${figure[${p}_${screen}_idle]}") idle_wakes+=("${figure[${p}_${screen}_wakes]}")
  idle_peaks+=("${figure[${p}_${screen}_peak]}")
done
goal_row "idle CPU in a window (4 screens)" "$(worst "${idle_cpu[@]}")" "% of a core" \
  "DOSBox at its prompt" "${figure[dosbox_idle]}" 0.02
goal_row "idle wake-ups a second, all threads (4 screens)" "$(worst "${idle_wakes[@]}")" "" \
  "DOSBox at its prompt" "${figure[dosbox_wakes]}" 0.02
goal_row "peak memory in a window (4 screens)" "$(worst "${idle_peaks[@]}")" MB \
  "DOSBox in Xvfb" "${figure[dosbox_window_peak]}" 0.2
goal_row "ILBM ($big) to PNG" "${figure[tesspic_$big]}" ms "ilbmtoppm \\| pnmtopng" "${figure[netpbm_png_$big]}" 0.5
if [ "$ppm_out" = 1 ]; then
  goal_row "ILBM ($big) to PPM on standard output" "${figure[tesspic_ppm_$big]}" ms "ilbmtoppm" "${figure[ilbmtoppm_$big]}" 1.0
  # Not a goal: tesspic replaces a file safely (written, synced, renamed);
  # ilbmtoppm's standard output is not synced.
  printf '| ILBM (%s) to a PPM file, synced (not a goal) | %s ms | ilbmtoppm: %s ms | %s | - | - |\n' \
    "$big" "${figure[tesspic_ppm_file_$big]}" "${figure[ilbmtoppm_$big]}" \
    "$(ratio "${figure[tesspic_ppm_file_$big]}" "${figure[ilbmtoppm_$big]}")"
else
  echo "| ILBM ($big) to PPM | - | ilbmtoppm: ${figure[ilbmtoppm_$big]} ms | - | < 1.0 | NO (no PPM output) |"
fi
echo
echo "Idle per screen in a window: CPU (% of a core) / wake-ups a second / peak memory (MB)"
echo
for entry in "${idle_screens[@]}"; do
  p=${entry%%:*} rest=${entry#*:} screen=${rest%%:*}
  echo "- $p $screen: ${figure[${p}_${screen}_idle]} / ${figure[${p}_${screen}_wakes]} / ${figure[${p}_${screen}_peak]}"
done
echo
if [ -x "$build/tess_bench" ]; then
  echo "Key press to presented frame in a window (window host's share, tess_bench):"
  "$build/tess_bench" --benchmark_filter=BM_WindowKeyToFrame 2>/dev/null | awk '/^BM_/ { print "- " $0 }'
else
  echo "Key press to presented frame in a window: build tess_bench and run it with --benchmark_filter=BM_WindowKeyToFrame"
fi
