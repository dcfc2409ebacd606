#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (address and undefined-behaviour
# sanitizers on) in build-fuzz/ and runs each for SECONDS, seeded from
# tests/fuzz_corpus/<target>/.  Prints executions, executions a second and
# crashes per target; non-zero when any target found a crash.
#
#   ./scripts/fuzz.sh 60                 every target for 60 s, one at a time
#   FUZZ_JOBS=2 ./scripts/fuzz.sh 1800   two targets at a time
#   ./scripts/fuzz.sh 60 fuzz_ilbm       only the named targets
#
# New inputs that reach new code go to build-fuzz/corpus/<target>/ (never into
# the source tree); crashing inputs to build-fuzz/crashes/<target>/.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"

seconds="${1:-60}"
shift || true
jobs="${FUZZ_JOBS:-1}"
all_targets=(fuzz_ilbm fuzz_screen_picture fuzz_saved_puzzle fuzz_library_page
  fuzz_tesspic_info fuzz_tesspic_make fuzz_dos_paths fuzz_dos_names fuzz_script)
if [ $# -gt 0 ]; then targets=("$@"); else targets=("${all_targets[@]}"); fi

clang_version=14
cxx="$(command -v clang++-$clang_version || command -v clang++ || true)"
if [ -z "$cxx" ] || [ ! -e "/usr/lib/llvm-$clang_version/lib/clang" ]; then
  TESS_EXTRA_PACKAGES="clang-$clang_version libclang-rt-$clang_version-dev" ./scripts/install-deps.sh
  cxx="$(command -v clang++-$clang_version)"
else
  TESS_EXTRA_PACKAGES="libclang-rt-$clang_version-dev" ./scripts/install-deps.sh
fi

build="$root/build-fuzz"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER="$cxx" -DTESS_SANITIZE=ON -DTESS_FUZZ=ON -DTESS_WINDOW=OFF \
    -DBUILD_TESTING=OFF >/dev/null
fi
ninja -C "$build" -j2 "${targets[@]}"

run_target() {
  local target="$1" corpus="$build/corpus/$1" crashes="$build/crashes/$1"
  local log="$build/logs/$1.log" seeds="$root/tests/fuzz_corpus/$1"
  mkdir -p "$corpus" "$crashes" "$build/logs"
  local options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048
    -print_final_stats=1 -artifact_prefix="$crashes/")
  [ -f "$seeds.dict" ] && options+=(-dict="$seeds.dict")
  local dirs=("$corpus")
  [ -d "$seeds" ] && dirs+=("$seeds")
  local status=0
  # Leaks count as findings too: libFuzzer reports them after each input.
  "$build/fuzz/$target" "${options[@]}" "${dirs[@]}" >"$log" 2>&1 || status=$?
  local execs rate
  execs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)"
  rate="$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)"
  local found
  found="$(find "$crashes" -type f | wc -l)"
  printf '%-22s %6ss %12s execs %8s/s  %s finding(s)%s\n' "$target" "$seconds" \
    "${execs:-?}" "${rate:-?}" "$found" "$([ $status -ne 0 ] && echo "  (exit $status, see $log)")"
  [ "$found" -eq 0 ] && [ $status -eq 0 ]
}

failed=0
running=0
for target in "${targets[@]}"; do
  run_target "$target" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n || failed=1
    running=$((running - 1))
  fi
done
while [ "$running" -gt 0 ]; do
  wait -n || failed=1
  running=$((running - 1))
done
exit $failed
