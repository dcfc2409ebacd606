#!/usr/bin/env bash
# Installs the build tree into a temporary prefix, as a user would, and checks
# what lands there: the programs and their version, the samples, desktop
# entries, metainfo, icons and manual pages, each through its validator.
# Usage: install_tree_test.sh BUILD-FOLDER SOURCE-FOLDER VERSION
set -euo pipefail
build="$1"; source="$2"; version="$3"
for tool in desktop-file-validate appstreamcli man; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing (scripts/install-deps.sh installs it)"; exit 77; }
done
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null

for exe in tessellon tessforge tesspic; do
  [ -x "$prefix/bin/$exe" ] || fail "bin/$exe missing"
  [ "$("$prefix/bin/$exe" --version)" = "$exe $version" ] || fail "$exe --version is not $version"
done
diff -r "$source/samples" "$prefix/share/tessellon/samples" >/dev/null || fail "the samples differ"

for app in Tessellon Tessforge; do
  desktop="$prefix/share/applications/org.tessellon.$app.desktop"
  desktop-file-validate "$desktop" || fail "$desktop does not validate"
  metainfo="$prefix/share/metainfo/org.tessellon.$app.metainfo.xml"
  appstreamcli validate --no-net "$metainfo" >/dev/null || fail "$metainfo does not validate"
  grep -q "<release version=\"$version\"" "$metainfo" || fail "$metainfo is not of version $version"
done
grep -q '^Categories=Game;' "$prefix/share/applications/org.tessellon.Tessellon.desktop" || fail "the player is no game"
grep -q '^Categories=Graphics;' "$prefix/share/applications/org.tessellon.Tessforge.desktop" || fail "the maker is no graphics program"

# Icons: a PNG of the size its folder names, for every size and program.
for size in 16 22 24 32 48 64 128 256; do
  for icon in tessellon tessforge; do
    png="$prefix/share/icons/hicolor/${size}x${size}/apps/$icon.png"
    [ -f "$png" ] || fail "$png missing"
    header="$(od -An -tx1 -j12 -N12 "$png" | tr -d ' \n')"
    printf -v want '49484452%08x%08x' "$size" "$size"
    [ "$header" = "$want" ] || fail "$png is not a $size x $size PNG"
    # Its palette, the chunk after the header: the programs' four colours.
    length=$((16#$(od -An -tx1 -j33 -N4 "$png" | tr -d ' \n')))
    [ "$(od -An -tx1 -j37 -N4 "$png" | tr -d ' \n')" = 504c5445 ] || fail "$png has no palette"
    for colour in $(od -An -tx1 -v -w3 -j41 -N"$length" "$png" | tr -d ' '); do
      case "$colour" in 000000|55ffff|ff55ff|ffffff) ;; *) fail "$png has colour $colour";; esac
    done
  done
done

# Manual pages render without a warning and carry the version.
for page in man6/tessellon.6 man6/tessforge.6 man1/tesspic.1; do
  file="$prefix/share/man/$page.gz"
  [ -f "$file" ] || fail "$page missing"
  warnings="$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$file" 2>&1 >/dev/null)"
  [ -z "$warnings" ] || fail "$page: $warnings"
  text="$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$file" 2>/dev/null)"
  for section in NAME SYNOPSIS DESCRIPTION "EXIT STATUS"; do
    grep -q "^$section" <<<"$text" || fail "$page has no $section"
  done
  grep -q "$version" <<<"$text" || fail "$page is not of version $version"
done
for page in man6/tessellon.6 man6/tessforge.6; do
  text="$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$prefix/share/man/$page.gz" 2>/dev/null)"
  for section in OPTIONS KEYS FILES; do
    grep -q "^$section" <<<"$text" || fail "$page has no $section"
  done
done
# The window's Ctrl+F5 names its shots after the program; the pages say so.
for program in tessellon tessforge; do
  text="$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$prefix/share/man/man6/$program.6.gz" 2>/dev/null)"
  grep -qF "$program-001.png" <<<"$text" || fail "$program.6 does not name the screenshots $program-001.png"
done
# Habits of the programs that are meant, told where a newcomer looks.
page_says() { # PAGE PHRASE: the rendered page holds the phrase, across line breaks
  LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$prefix/share/man/$1.gz" 2>/dev/null | tr -s ' \n' '  ' |
    grep -qF "$2" || fail "$1 does not say: $2"
}
page_says man6/tessellon.6 "existing .qms file replaces it without asking"
page_says man6/tessforge.6 "open only while the button is held"
page_says man6/tessforge.6 "Esc does not close a dialog box"
page_says man6/tessforge.6 "size dialog Down, like Right and Tab, goes to the next button"
page_says man6/tessforge.6 "No shortcut is taken while a pull-down menu is open"

# The licence: MIT, in every page, the metainfo and the copyright file.
for page in man6/tessellon.6 man6/tessforge.6 man1/tesspic.1; do
  page_says "$page" "Free software under the MIT licence"
done
for app in Tessellon Tessforge; do
  grep -qF '<project_license>MIT</project_license>' "$prefix/share/metainfo/org.tessellon.$app.metainfo.xml" ||
    fail "the $app metainfo names no MIT licence"
done
copyright="$prefix/share/doc/tessellon/copyright"
[ -f "$copyright" ] || fail "no copyright file"
grep -qx 'Files: \*' "$copyright" && grep -qx 'License: Expat' "$copyright" &&
  grep -qx 'Copyright: 2026-2027 The Tessellon developers' "$copyright" ||
  fail "the copyright file does not put the project's files under the MIT (Expat) licence"
grep -q 'all-rights-reserved' "$copyright" && fail "the copyright file still reserves all rights"
echo "installed tree complete"
