#!/usr/bin/env bash
# Builds the Debian package tessellon_<version>_<arch>.deb from the release
# tree with CPack (dependencies worked out by dpkg-shlibdeps) and prints its
# path.  Usage: scripts/make-deb.sh [BUILD-FOLDER [OUTPUT-FOLDER]]
# (default: build/, the package beside it in build/).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$here/build}"
out="${2:-$build}"
if [ "$build" = "$here/build" ]; then
  "$here/scripts/build.sh" >&2
else
  cmake --build "$build" -- --quiet >&2
fi
for tool in dpkg-shlibdeps dpkg-deb; do
  command -v "$tool" >/dev/null || { echo "make-deb: $tool is missing (scripts/install-deps.sh)" >&2; exit 1; }
done
mkdir -p "$out"
out="$(cd "$out" && pwd)"
rm -f "$out"/tessellon_*.deb
(cd "$build" && cpack -G DEB -B "$out" >&2)
rm -rf "$out/_CPack_Packages"
ls "$out"/tessellon_*.deb
