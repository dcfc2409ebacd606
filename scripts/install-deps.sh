#!/usr/bin/env bash
# Installs the Debian packages the build, the programs and the tests need.
# Checks with dpkg first, so a machine that has everything costs no time.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  libpng-dev libjpeg-dev libsdl2-dev
  libgtest-dev libbenchmark-dev
  netpbm
  xvfb xauth xdotool x11-apps
)
if [ "${TESS_EXTRA_PACKAGES:-}" != "" ]; then
  read -r -a extra <<<"$TESS_EXTRA_PACKAGES"
  packages+=("${extra[@]}")
fi

missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}" >&2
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
