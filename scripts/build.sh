#!/usr/bin/env bash
# Configures (once) and builds a tree.
#   build.sh --play [TARGET...]   the programs and the toolkit in build/
#                                 (./run.sh); the test tools need not be
#                                 installed
#   build.sh --web [TARGET...]    the browser page in build-web/web/
#                                 (./run.sh web)
#   build.sh [TARGET...]          everything in build/, tests included
#                                 (./test.sh)
# The first build of a tree says what it builds, shows its progress and
# how long it took; later builds print nothing but the compiler's messages.
set -euo pipefail
cd "$(dirname "$0")/.."
mode=all
case "${1:-}" in
  --play) mode=play; shift ;;
  --web) mode=web; shift ;;
esac
targets=("$@")
what="${targets[*]}"
case $mode in
  play)
    preset=release tree=build
    : "${what:=tessellon, tessforge and tesspic}"
    if [ ${#targets[@]} -eq 0 ]; then targets=(tessellon tessforge tesspic); fi ;;
  web)
    preset=web tree=build-web
    : "${what:=the browser page (index.html, tess.js, tess.wasm, tess.data)}"
    if [ ${#targets[@]} -eq 0 ]; then targets=(tess); fi ;;
  all)
    preset=release tree=build
    : "${what:=tessellon, tessforge, tesspic and the tests}" ;;
esac

# Microseconds since the epoch, whatever the locale's decimal point.
now_us() { echo "${EPOCHREALTIME//[!0-9]/}"; }

first=0
[ -f "$tree/build.ninja" ] || first=1
if [ $first -eq 1 ]; then
  echo "Building $what in $tree/ …" >&2
  start=$(now_us)
  case $mode in
    play) cmake --preset release -DBUILD_TESTING=OFF >/dev/null ;;
    # The web tree keeps its tests configured for scripts/web-ci.sh; only
    # the page is built here.
    web) cmake --preset web >/dev/null ;;
    all) cmake --preset release -DBUILD_TESTING=ON >/dev/null ;;
  esac
elif [ $mode = all ] && grep -q '^BUILD_TESTING:BOOL=OFF$' build/CMakeCache.txt 2>/dev/null; then
  # Configured by ./run.sh without the tests.
  cmake -S . -B build -DBUILD_TESTING=ON >/dev/null
fi

if [ $first -eq 1 ]; then
  cmake --build --preset "$preset" -- "${targets[@]}"
  tenths=$((($(now_us) - start + 50000) / 100000))
  echo "Built in $((tenths / 10)).$((tenths % 10)) s." >&2
else
  cmake --build --preset "$preset" -- --quiet "${targets[@]}" | { grep -v '^ninja: no work to do\.$' || true; }
fi
