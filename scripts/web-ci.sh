#!/usr/bin/env bash
# The browser edition's checks: installs what is missing (Debian's
# emscripten, chromium, node and npm; the browser test's npm package),
# builds the page in build-web/, runs the unit tests as wasm under node and
# the browser tests in Chromium (desktop, phone, offline), and prints
# "N passed, N failed" last.
#   TESS_NATIVE_BUILD=FOLDER  the native build the browser test compares with
#                             (default build/, built when it lacks the programs)
set -uo pipefail
cd "$(dirname "$0")/.."
root="$PWD"

# Only what has no command yet: a node from elsewhere must not be replaced.
extra=()
command -v emcc >/dev/null 2>&1 || extra+=(emscripten)
command -v chromium >/dev/null 2>&1 || command -v chromium-browser >/dev/null 2>&1 || extra+=(chromium)
command -v node >/dev/null 2>&1 || extra+=(nodejs)
command -v npm >/dev/null 2>&1 || extra+=(npm)
TESS_EXTRA_PACKAGES="${extra[*]}" scripts/install-deps.sh || exit 1

if [ ! -d tests/web/node_modules/playwright-core ]; then
  (cd tests/web && npm ci --no-audit --no-fund --loglevel=error) || exit 1
fi

native="${TESS_NATIVE_BUILD:-build}"
case "$native" in /*) ;; *) native="$root/$native" ;; esac
if [ ! -x "$native/tessellon" ] || [ ! -x "$native/tessforge" ]; then
  if [ "$native" = "$root/build" ]; then
    scripts/build.sh || exit 1
  else
    echo "web-ci: $native has no tessellon and tessforge" >&2
    exit 1
  fi
fi

export NODE_PATH=/usr/share/nodejs
cmake --preset web >/dev/null || exit 1
cmake --build --preset web -- --quiet || exit 1

passed=0
failed=0
count() { # adds a runner's "N passed, N failed" line to the totals
  local line
  line="$(grep -E '^[0-9]+ passed, [0-9]+ failed' "$1" | tail -1)"
  if [ -z "$line" ]; then
    failed=$((failed + 1))
    return
  fi
  passed=$((passed + $(echo "$line" | cut -d' ' -f1)))
  failed=$((failed + $(echo "$line" | cut -d' ' -f3)))
}

log="$(mktemp)"
trap 'rm -f "$log"' EXIT

if ctest --test-dir build-web -N 2>/dev/null | grep -qE 'Total Tests: [1-9]'; then
  echo "== unit tests as wasm under node"
  ctest --preset web -j"$(nproc)" 2>&1 | tee "$log"
  # ctest: "100% tests passed, 0 tests failed out of 57"
  summary="$(grep -E 'tests passed, [0-9]+ tests failed out of [0-9]+' "$log" | tail -1)"
  if [ -n "$summary" ]; then
    bad="$(echo "$summary" | sed -E 's/.*passed, ([0-9]+) tests failed out of ([0-9]+).*/\1/')"
    all="$(echo "$summary" | sed -E 's/.*out of ([0-9]+).*/\1/')"
    echo "$((all - bad)) passed, $bad failed" >"$log"
    count "$log"
  else
    failed=$((failed + 1))
  fi
fi

for test in browser phone offline; do
  echo "== the page in Chromium: $test"
  node "tests/web/${test}_test.mjs" "$root/build-web/web" "$native" 2>&1 | tee "$log"
  count "$log"
done

echo "== drive C: of the page in Chromium"
node tests/web/drive_test.mjs "$root/build-web/web" 2>&1 | tee "$log"
count "$log"

echo "== the page against the native programs, on random input"
node tests/web/differential_test.mjs "$root/build-web/web" "$native" 2>&1 | tee "$log"
count "$log"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
