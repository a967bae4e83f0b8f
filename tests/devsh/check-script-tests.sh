#!/usr/bin/env bash
# check-script-tests.sh TESTS_DIR
# Every shell test stops at its first failing command, refuses an unset
# variable, and checks that a temporary folder or file was made before it
# uses the name: a test that ran on after a failed mktemp would write into
# the root folder.
set -eu
tests_dir=${1:?usage: check-script-tests.sh TESTS_DIR}
failures=0 scripts=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

while IFS= read -r script; do
    scripts=$((scripts + 1))
    name=${script#"$tests_dir"/}
    first=$(grep -v -E '^[[:space:]]*(#|$)' "$script" | head -n 1)
    case "$first" in
        'set -eu' | 'set -euo pipefail') ;;
        *) fail "$name begins with '$first', not set -eu" ;;
    esac
    while IFS= read -r line; do
        case "$line" in
            *'$(mktemp'*'||'*) ;;
            *) fail "$name does not check its mktemp: $line" ;;
        esac
    done < <(grep -F '$(mktemp' "$script" || true)
done < <(find "$tests_dir" -name '*.sh' -type f | LC_ALL=C sort)
[ "$scripts" -gt 0 ] || fail "no shell tests under $tests_dir"
[ "$failures" -eq 0 ] && echo "$scripts shell tests stop at an error and check their mktemp" || exit 1
