#!/usr/bin/env bash
# check-no-reasons.sh RULES_DIR WHY_PLUGIN SHIPPED_PLUGIN...
# The reasons the rules give for their moves (every text of a WHY(...) note
# in RULES_DIR/*.cpp) are in the explaining build WHY_PLUGIN, and in none of
# the shipped plugins, which export no Why_SetSink either.
set -eu
rules=${1:?usage: check-no-reasons.sh RULES_DIR WHY_PLUGIN SHIPPED_PLUGIN...}
why=${2:?no explaining build given}
shift 2
[ $# -gt 0 ] || { echo "FAIL: no shipped plugin given"; exit 1; }
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The string literals of every WHY( ... ); in the rules, one a line.
texts=$(awk '
    /[^_A-Za-z]WHY\(/ || /^WHY\(/ { inside = 1 }
    inside {
        line = $0
        while (match(line, /"([^"\\]|\\.)*"/)) {
            print substr(line, RSTART + 1, RLENGTH - 2)
            line = substr(line, RSTART + RLENGTH)
        }
        if ($0 ~ /\);[[:space:]]*$/) inside = 0
    }' "$rules"/*.cpp)
count=$(printf '%s\n' "$texts" | grep -c . || true)
[ "$count" -ge 40 ] || fail "only $count reason texts found in $rules/*.cpp: is WHY still used there?"

while IFS= read -r text; do
    [ ${#text} -ge 6 ] || continue
    grep -aqF -- "$text" "$why" || fail "the explaining build lacks \"$text\""
    for plugin in "$@"; do
        if grep -aqF -- "$text" "$plugin"; then fail "$(basename "$plugin") holds \"$text\""; fi
    done
done <<<"$texts"
grep -aqF Why_SetSink "$why" || fail "the explaining build exports no Why_SetSink"
for plugin in "$@"; do
    if grep -aqF Why_SetSink "$plugin"; then fail "$(basename "$plugin") holds Why_SetSink"; fi
done
[ "$failures" -eq 0 ] && echo "$count reason texts, none of them in $*" || exit 1
