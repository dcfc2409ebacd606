#!/usr/bin/env bash
# Installs the Debian packages the build, the programs and the tests need.
#   install-deps.sh --play   what building and playing need (./run.sh)
#   install-deps.sh          that and the test tools (./test.sh, the scripts)
# Checks with dpkg first, so a machine that has everything costs no time.
set -euo pipefail

play_packages=(
  cmake ninja-build g++ pkg-config
  libpng-dev libjpeg-dev libsdl2-dev
  xdg-user-dirs
)
test_packages=(
  libgtest-dev libbenchmark-dev
  netpbm
  xvfb xauth xdotool x11-apps
  desktop-file-utils appstream man-db dpkg-dev lintian
  clang-format clang-tidy
)

packages=("${play_packages[@]}")
case "${1:-}" in
  --play) ;;
  "") packages+=("${test_packages[@]}") ;;
  *) echo "usage: install-deps.sh [--play]" >&2; exit 2 ;;
esac
if [ "${TESS_EXTRA_PACKAGES:-}" != "" ]; then
  read -r -a extra <<<"$TESS_EXTRA_PACKAGES"
  packages+=("${extra[@]}")
fi

missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing ${missing[*]} …" >&2
if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null 2>&1; then
  sudo=(sudo)
else
  echo "install-deps: need root or sudo to install: ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq || true
"${sudo[@]}" apt-get install -y -qq "${missing[@]}"
