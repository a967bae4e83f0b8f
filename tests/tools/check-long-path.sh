#!/bin/sh
# check-long-path.sh WINE_RUN CHECK_EXE WORK_DIR
# The plugin reads its settings from beside its own path, which is 6
# characters shorter than the check's ("brawlrune.asi", "brawlrune-check.exe").
# With the plugin's path at 259 characters, the most its settings reader
# takes, the check runs and reads the settings there; at 260 it cannot check: it says why and exits with
# status 2. (Windows programs start a program at such a path only by its Unix
# path.)
set -u
wine_run=$1 check=$2 work=$3
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# run_at PLUGIN_PATH_LENGTH: the check's exit status, its report in $work/report.txt.
run_at() {
    # C:\ ... \game-xxx\asi\brawlrune.asi, the folder as Windows names it.
    root=$("$wine_run" winepath -w "$work" 2>/dev/null | tr -d '\r')
    fixed=$((${#root} + 1 + 5 + 1 + 3 + 1 + 13))
    long=$(printf 'x%.0s' $(seq 1 $(($1 - fixed))))
    asi="$work/game-$long/asi"
    mkdir -p "$asi" && cp "$check" "$asi/" || exit 1
    printf '[main]\r\nskillGainRate=7\r\n' >"$asi/brawlrune.ini"
    "$wine_run" "$asi/brawlrune-check.exe" >"$work/report.txt" 2>&1
    status=$?
    rm -rf "$work/game-$long"
    return $status
}

rm -rf "$work" && mkdir -p "$work" || exit 1
run_at 260
status=$?
report=$(tr -d '\r' <"$work/report.txt")
printf '%s\n' "$report"
[ "$status" = 2 ] || fail "plugin path of 260: exit status $status, expected 2"
printf '%s\n' "$report" |
    grep -q '^Brawlrune check: cannot check: the path of the plugin here has 260 characters' ||
    fail "plugin path of 260: no reason given"
printf '%s\n' "$report" | grep -qx 'Move the game into a folder with a shorter path.' ||
    fail "plugin path of 260: no advice given"

run_at 259
status=$?
report=$(tr -d '\r' <"$work/report.txt")
[ "$status" = 1 ] || { printf '%s\n' "$report"; fail "plugin path of 259: exit status $status, expected 1"; }
printf '%s\n' "$report" | grep -q '^Settings  .*\\asi\\brawlrune.ini$' ||
    { printf '%s\n' "$report"; fail "plugin path of 259: its settings not checked"; }
printf '%s\n' "$report" | grep -q '^  skillGainRate  *7$' ||
    { printf '%s\n' "$report"; fail "plugin path of 259: skillGainRate not read as 7"; }
rm -rf "$work"
[ "$failures" -eq 0 ] && echo "long path ok" || exit 1
