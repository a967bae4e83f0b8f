#!/bin/sh
# check-long-path.sh WINE_RUN CHECK_EXE PLUGIN ENGINE WORK_DIR
# The plugin reads its settings from a path of at most 259 characters, and its
# name is 6 characters shorter than the check's. So the check at a path of
# 260 or 265 characters checks, with the values the plugin reads there, and
# at 266 (the plugin at 260) it cannot: it says why and exits with status 2. (Windows programs start a program at such
# a path only by its Unix path; Wine names it Z: and the Unix path.)
set -eu
wine_run=${1:?usage: check-long-path.sh WINE_RUN CHECK_EXE PLUGIN ENGINE WORK_DIR} check=${2:?} plugin=${3:?} engine=${4:?}
work=${5:?no work folder given}
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
rm -rf "$work" && mkdir -p "$work" || exit 1
trap 'rm -rf "$work"' EXIT
for length in 260 265 266; do
    base="$work/$length-" tail="/asi/brawlrune-check.exe"
    pad=$((length - 2 - ${#base} - ${#tail}))
    game="$base$(printf 'x%.0s' $(seq 1 "$pad"))"
    mkdir -p "$game/asi" "$game/Data" && cp "$check" "$plugin" "$game/asi/" && cp "$engine" "$game/" || exit 1
    printf "the game's program\n" >"$game/game.exe"
    printf '[main]\r\nskillGainRate=5\r\n' >"$game/asi/brawlrune.ini"
    status=0
    "$wine_run" "$game$tail" >"$work/report.txt" 2>&1 || status=$?
    report=$(tr -d '\r' <"$work/report.txt")
    printf '%s\n' "--- check at a path of $length characters" "$report"
    case $length in
        266)
            [ "$status" = 2 ] || fail "$length: exit status $status, expected 2"
            printf '%s\n' "$report" | tr '\n' ' ' | tr -s ' ' |
                grep -q "^Brawlrune check: cannot check: the plugin's path has 260 characters, more than the 259 it can read its settings from: Z:" ||
                fail "$length: no reason given"
            printf '%s\n' "$report" | grep -qx 'Move the game into a folder with a shorter path.' ||
                fail "$length: no advice given" ;;
        *)
            [ "$status" = 2 ] && fail "$length: exit status 2: it did not check"
            printf '%s\n' "$report" | grep -q 'cannot check' && fail "$length: cannot check"
            printf '%s\n' "$report" | grep -qx '  ok brawlrune.asi is in this folder (version .*)' ||
                fail "$length: the plugin beside it not found"
            # What the plugin reads there, not what the check's own longer
            # path would give.
            printf '%s\n' "$report" | grep -qx '  skillGainRate  *5' ||
                fail "$length: skillGainRate is not the file's 5" ;;
    esac
done
rm -rf "$work"
[ "$failures" -eq 0 ] && echo "long paths ok" || exit 1
