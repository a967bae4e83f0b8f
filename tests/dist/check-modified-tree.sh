#!/bin/sh
# check-modified-tree.sh CMAKE PACK_SCRIPT BUILD_DIR ZIP SCRATCH_DIR
# The archive bears the release name only when packed from a tree that is its
# last commit; any other tree packs as -modified, SHA256SUMS naming that, and
# an earlier archive of either name is gone. Each case is a fresh one-commit
# repository changed as the case says.
set -eu
cmake=${1:?usage: check-modified-tree.sh CMAKE PACK_SCRIPT BUILD_DIR ZIP SCRATCH_DIR} pack=${2:?} build=${3:?} zip=${4:?}
scratch=${5:?no scratch folder given}
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
rm -rf "$scratch" && mkdir -p "$scratch" || exit 1
# git looks for no repository above the scratch folder (the project's own).
GIT_CEILING_DIRECTORIES=$(dirname "$scratch")
export GIT_CEILING_DIRECTORIES
release=brawlrune-0.0.0.zip modified=brawlrune-0.0.0-modified.zip

# packs CASE EXPECTED_ARCHIVE CHANGE [BUILD_DIR]
packs() {
    repo="$scratch/$1"
    mkdir -p "$repo/out"
    (
        cd "$repo" && git init -q . && printf 'out/\n*.log\n' >.gitignore && echo one >kept.txt &&
            git add . && git -c user.name=t -c user.email=t@example.com commit -q -m one
    ) || { fail "$1: cannot make its repository"; return; }
    (cd "$repo" && eval "$3") || { fail "$1: cannot make its change"; return; }
    : >"$repo/out/$release"
    : >"$repo/out/$modified"
    SOURCE_DATE_EPOCH=1700000000 "$cmake" -DBUILD_DIR="${4:-$build}" -DSOURCE_DIR="$repo" \
        -DARCHIVE="$repo/out/$release" -DMODIFIED_ARCHIVE="$repo/out/$modified" -DZIP="$zip" \
        -P "$pack" >"$scratch/$1.txt" 2>&1 || { fail "$1: packing failed: $(cat "$scratch/$1.txt")"; return; }
    archives=$(cd "$repo/out" && ls *.zip | tr '\n' ' ')
    [ "$archives" = "$2 " ] || fail "$1: packed '$archives', expected '$2'"
    (cd "$repo/out" && sha256sum -c --quiet SHA256SUMS >/dev/null 2>&1) ||
        fail "$1: SHA256SUMS does not hold the sum of what was packed: $(cat "$repo/out/SHA256SUMS")"
    grep -q " $2\$" "$repo/out/SHA256SUMS" || fail "$1: SHA256SUMS does not name $2"
    if [ "$2" = "$modified" ]; then
        grep -q "which is not the release" "$scratch/$1.txt" || fail "$1: packed without a word of why"
    fi
}

packs committed "$release" ":"
packs ignored_files "$release" "echo x >notes.log && echo x >out/other"
packs build_folder_in_the_tree "$release" "ln -s '$build' build" "$scratch/build_folder_in_the_tree/build"
packs changed_file "$modified" "echo two >kept.txt"
packs staged_change "$modified" "echo two >kept.txt && git add kept.txt"
packs deleted_file "$modified" "rm kept.txt"
packs new_file "$modified" "echo x >new.cpp"
packs no_git_checkout "$modified" "rm -rf .git"
[ "$failures" -eq 0 ] && echo "modified trees marked" || exit 1
