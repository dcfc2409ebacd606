#!/usr/bin/env bash
# Configures (once) and builds the release tree in build/.
#   build.sh --play [TARGET...]   the programs only (./run.sh); the test
#                                 tools need not be installed
#   build.sh [TARGET...]          everything, tests included (./test.sh)
# The first build says so and shows its progress; later builds print
# nothing but the compiler's messages.
set -euo pipefail
cd "$(dirname "$0")/.."
play=0
if [ "${1:-}" = "--play" ]; then play=1; shift; fi
targets=("$@")
if [ $play -eq 1 ] && [ ${#targets[@]} -eq 0 ]; then targets=(tessellon tessforge); fi

first=0
[ -f build/build.ninja ] || first=1
if [ $first -eq 1 ]; then
  echo "Building for the first time, this takes a few minutes …" >&2
  testing=ON
  [ $play -eq 1 ] && testing=OFF
  cmake --preset release -DBUILD_TESTING=$testing >/dev/null
elif [ $play -eq 0 ] && grep -q '^BUILD_TESTING:BOOL=OFF$' build/CMakeCache.txt 2>/dev/null; then
  # Configured by ./run.sh without the tests.
  cmake -S . -B build -DBUILD_TESTING=ON >/dev/null
fi

if [ $first -eq 1 ]; then
  cmake --build build -- "${targets[@]}"
else
  cmake --build build -- --quiet "${targets[@]}" | { grep -v '^ninja: no work to do\.$' || true; }
fi
