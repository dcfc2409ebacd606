#!/usr/bin/env bash
# The benchmarks of bench/ as wasm under node against the same benchmarks
# built natively, for docs/performance.md.  Node runs the wasm on V8, the
# engine of Chromium, so the times stand for the page's code (less its
# ASYNCIFY); both sides measure wall time.  A measurement, not a test:
# nothing here passes or fails, and CI does not run it.  Needs the tools
# scripts/web-ci.sh installs.
#   scripts/web-bench.sh [ROUNDS]   rounds of both runs, alternating
#                                   (default 3); each benchmark's best round
#                                   counts, which is least hurt by the load
#                                   of other work on the machine
#   TESS_NATIVE_BUILD=FOLDER        the native build with tess_bench
#                                   (default build/; its tess_bench is
#                                   brought up to date first)
#   TESS_BENCH_MIN_TIME=SECONDS     each benchmark's timed minimum (0.5)
# Prints a Markdown table: benchmark, native, wasm, wasm / native, and the
# median of the ratios.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
rounds="${1:-3}"
min_time="${TESS_BENCH_MIN_TIME:-0.5}"

native="${TESS_NATIVE_BUILD:-build}"
case "$native" in /*) ;; *) native="$root/$native" ;; esac
# Both sides are built from this tree now: a native tess_bench of older
# sources would compare other code.  Build output goes to standard error, so
# standard output is the table alone.
if [ "$native" = "$root/build" ]; then
  scripts/build.sh tess_bench >&2
elif [ -f "$native/build.ninja" ]; then
  cmake --build "$native" --target tess_bench -- --quiet >&2
else
  echo "web-bench: $native is no configured build folder" >&2
  exit 1
fi

export NODE_PATH=/usr/share/nodejs
cmake --preset web >/dev/null
cmake --build --preset web --target tess_bench -- --quiet | { grep -v '^ninja: no work to do\.$' || true; } >&2

out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

# Not compared: BM_IlbmtoppmProcess times another program's process (under
# node, system() starts it through node), and what the wasm build skips
# (starting tess_probe).
names() { # the wasm run's benchmarks that ran
  node -e '
    const runs = JSON.parse(require("fs").readFileSync(process.argv[1], "utf8")).benchmarks;
    for (const r of runs)
      if (!r.error_occurred && !/^BM_IlbmtoppmProcess/.test(r.name)) console.log(r.name);
  ' "$1"
}

echo "sources: $(git describe --always --dirty) (uncommitted changes included on both sides)" >&2
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores" >&2
filter="."
for ((round = 1; round <= rounds; ++round)); do
  echo "round $round of $rounds" >&2
  (cd build-web && node tess_bench.js --benchmark_filter="$filter" \
    --benchmark_min_time="$min_time" --benchmark_format=json) >"$out/wasm$round.json"
  if [ "$filter" = "." ]; then
    filter="^($(names "$out/wasm$round.json" | sed 's/[][().*+?^$|\\{}]/\\&/g' | paste -sd'|'))\$"
  fi
  (cd "$native" && ./tess_bench --benchmark_filter="$filter" \
    --benchmark_min_time="$min_time" --benchmark_format=json 2>/dev/null) >"$out/native$round.json"
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)" >&2

node - "$out" "$rounds" <<'JS'
const fs = require('fs');
const [folder, rounds] = process.argv.slice(2);
const scale = { ns: 1, us: 1e3, ms: 1e6, s: 1e9 };
const best = (side) => { // name -> the lowest ns per iteration over the rounds
  const times = new Map();
  for (let round = 1; round <= Number(rounds); ++round)
    for (const r of JSON.parse(fs.readFileSync(`${folder}/${side}${round}.json`, 'utf8')).benchmarks) {
      if (r.error_occurred || r.run_type === 'aggregate') continue;
      const ns = r.real_time * scale[r.time_unit];
      times.set(r.name, Math.min(ns, times.get(r.name) ?? Infinity));
    }
  return times;
};
const native = best('native'), wasm = best('wasm');
const shown = (ns) => ns >= 1e6 ? `${(ns / 1e6).toPrecision(3)} ms`
                    : ns >= 1e3 ? `${(ns / 1e3).toPrecision(3)} us` : `${ns.toPrecision(3)} ns`;
const ratios = [];
console.log('| benchmark | native | wasm | wasm / native |');
console.log('|---|---|---|---|');
for (const [name, w] of wasm) {
  const n = native.get(name);
  if (n === undefined) continue;
  ratios.push(w / n);
  console.log(`| \`${name}\` | ${shown(n)} | ${shown(w)} | ${(w / n).toFixed(2)} |`);
}
ratios.sort((a, b) => a - b);
const middle = ratios.length / 2;
const median = ratios.length % 2 ? ratios[Math.floor(middle)] : (ratios[middle - 1] + ratios[middle]) / 2;
console.log(`\nmedian wasm / native: ${median.toFixed(2)} over ${ratios.length} benchmarks`);
JS
