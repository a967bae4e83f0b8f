#!/bin/sh
# check-long-path.sh WINE_RUN CHECK_EXE WORK_DIR
# In a folder whose path is longer than the plugin's settings reader takes,
# brawlrune-check.exe cannot check: it says why and exits with status 2.
# (Windows programs start a program at such a path only by its Unix path.)
set -u
wine_run=$1 check=$2 work=$3
long=$(printf 'x%.0s' $(seq 1 200))
asi="$work/game-$long/asi"
rm -rf "$work" && mkdir -p "$asi" && cp "$check" "$asi/" || exit 1
"$wine_run" "$asi/brawlrune-check.exe" >"$work/report.txt" 2>&1
status=$?
report=$(tr -d '\r' <"$work/report.txt")
rm -rf "$work"
printf '%s\n' "$report"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
[ "$status" = 2 ] || fail "exit status $status, expected 2"
printf '%s\n' "$report" | grep -q '^Brawlrune check: cannot check: the path of this program has [0-9]* characters' ||
    fail "no reason given"
printf '%s\n' "$report" | grep -qx 'Move the game into a folder with a shorter path.' || fail "no advice given"
[ "$failures" -eq 0 ] && echo "long path ok" || exit 1
