#!/usr/bin/env bash
# check-docs-tree.sh SOURCE_DIR
# The contributor's guide and the tests' README list the tree as git holds
# it: every top-level folder has its line in the layout list of
# CONTRIBUTING.md ("- `name/` — ..."), every folder of tests/ its row in the
# table of tests/README.md ("| `name/` | ..."), and neither lists a folder
# that is not there.
set -eu
root=${1:?usage: check-docs-tree.sh SOURCE_DIR}
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The folders under PREFIX (empty: the top) that hold files git knows of;
# hidden ones (.ci) are the machinery's, not the tree's.
folders() {
    git -C "$root" ls-files -- "${1:-.}" | sed -n "s|^$1\([^/.][^/]*\)/.*|\1|p" | LC_ALL=C sort -u
}

# The names a document lists: lines of the form PATTERN, NAME the first `x/`.
listed() { sed -n "s/$2/\1/p" "$root/$1" | sed 's|/.*||' | LC_ALL=C sort -u; }

# compare WHAT DOCUMENT TREE LISTED
compare() {
    local name
    for name in $3; do
        grep -qx "$name" <<<"$4" || fail "$2 does not list the folder $1$name/"
    done
    for name in $4; do
        grep -qx "$name" <<<"$3" || fail "$2 lists $1$name/, which the tree does not hold"
    done
}

top=$(folders "")
[ -n "$top" ] || fail "git knows no folders in $root"
compare "" CONTRIBUTING.md "$top" "$(listed CONTRIBUTING.md '^- `\([a-z][a-z0-9-]*\)\/.*` — .*')"
compare tests/ tests/README.md "$(folders tests/)" "$(listed tests/README.md '^| `\([a-z][a-z0-9-]*\)\/` |.*')"

[ "$failures" -eq 0 ] && echo "CONTRIBUTING.md lists $(wc -w <<<"$top") top-level folders, tests/README.md every test folder" || exit 1
