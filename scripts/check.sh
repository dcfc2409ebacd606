#!/usr/bin/env bash
# The house rules as checks: formatting, which folder may include what, and
# clang-tidy.  Prints one `file:line: message` per breach and exits 1 if
# there is any.  Run from anywhere; `scripts/check.sh format|layers|tidy`
# runs one of them.
set -uo pipefail
cd "$(dirname "$0")/.."

sources() { git ls-files -- '*.cpp' '*.h'; }

check_format() {
    # clang-format names each drifted place as file:line:col: warning.
    sources | xargs -r clang-format --dry-run 2>&1 |
        awk '/: (warning|error):/ { split($0, p, ":"); print p[1] ":" p[2] ": not formatted as .clang-format says" }' |
        sort -u -t: -k1,1 -k2,2n
}

check_layers() {
    # The include lines of every source, resolved to paths from the root:
    # a name beside the file wins over the same name from the root.
    sources | xargs -r grep -Hn -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' |
        awk -v rules=scripts/layering.txt '
        function normalise(path,    n, parts, out, i, k) {
            n = split(path, parts, "/"); k = 0
            for (i = 1; i <= n; i++) {
                if (parts[i] == "" || parts[i] == ".") continue
                if (parts[i] == "..") { if (k > 0) k--; continue }
                out[++k] = parts[i]
            }
            path = ""
            for (i = 1; i <= k; i++) path = path (i > 1 ? "/" : "") out[i]
            return path
        }
        function exists(path,    line, ok) {
            if (path in known) return known[path]
            ok = (getline line < path) >= 0; close(path)
            return known[path] = ok
        }
        function rule_for(file,    best, path) {
            best = ""
            for (path in allowed)
                if (index(file, path) == 1 && length(path) > length(best)) best = path
            return best
        }
        function may_include(rule, target,    n, prefixes, i) {
            n = split(allowed[rule], prefixes, " ")
            for (i = 1; i <= n; i++)
                if (index(target, prefixes[i]) == 1) return 1
            return 0
        }
        BEGIN {
            while ((getline line < rules) > 0) {
                sub(/#.*/, "", line)
                if (split(line, f, " ") < 1) continue
                path = f[1]; sub(/^[^ \t]+[ \t]*/, "", line); allowed[path] = line
            }
        }
        {
            colon = index($0, ":"); file = substr($0, 1, colon - 1)
            rest = substr($0, colon + 1); lineno = rest + 0
            rule = rule_for(file)
            if (rule == "") next
            if (match(rest, /<SDL[^>]*>/)) {
                if (!may_include(rule, "<SDL>"))
                    print file ":" lineno ": SDL is included only in the window host, its tests and benchmarks"
                next
            }
            if (!match(rest, /"[^"]+"/)) next
            target = substr(rest, RSTART + 1, RLENGTH - 2)
            dir = file; sub(/[^\/]*$/, "", dir)
            if (exists(dir target)) target = dir target
            target = normalise(target)
            if (!may_include(rule, target))
                print file ":" lineno ": " rule " may not include " target " (scripts/layering.txt)"
        }'
    # Every other folder builds a library whole, and a main() in a library
    # goes to whichever executable happens to lack one.
    git ls-files -- '*.cpp' ':!apps' ':!tests' ':!bench' ':!fuzz' |
        xargs -r grep -Hn -E '^[[:space:]]*int[[:space:]]+main[[:space:]]*\(' |
        awk -F: '{ print $1 ":" $2 ": main() belongs in apps/" }'
}

check_tidy() {
    # clang-tidy needs the compile commands of a configured tree.
    local tree=build
    if [ ! -f "$tree/compile_commands.json" ]; then
        cmake --preset release >/dev/null || return 1
    fi
    # The browser host and module are built by emscripten only; the native
    # tree has no compile commands for them.
    git ls-files -- 'platform/*.cpp' 'picture/*.cpp' 'player/*.cpp' 'maker/*.cpp' ':!host/web' \
        'host/*.cpp' 'convert/*.cpp' 'tools/*.cpp' 'apps/*.cpp' ':!apps/web.cpp' |
        xargs -r -P "$(nproc)" -n 4 clang-tidy -p "$tree" --quiet 2>/dev/null |
        awk '/: (warning|error):/ { sub("^" ENVIRON["PWD"] "/", ""); print }' | sort -u
}

run() {
    local name=$1 found
    found="$("check_$name")"
    if [ -n "$found" ]; then
        printf '%s\n' "$found"
        echo "check $name: $(printf '%s\n' "$found" | wc -l) problem(s)" >&2
        return 1
    fi
    echo "check $name: ok" >&2
}

status=0
for name in "${@:-format layers tidy}"; do
    for one in $name; do run "$one" || status=1; done
done
exit $status
