#!/bin/sh
# check-unpacked.sh WINE_RUN UNPACKED_DIR (WINE_RUN empty: run it as it is)
# The stripped brawlrune-check.exe of the archive runs as unpacked: beside the
# shipped settings its one finding is the engine, which the archive lacks.
set -u
wine_run=$1 unpacked=$2
report=$(${wine_run:+"$wine_run"} "$unpacked/asi/brawlrune-check.exe" | tr -d '\r')
printf '%s\n' "$report"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
printf '%s\n' "$report" | grep -qx '  ! There is no ScriptDragon.dll in the game folder .*' ||
    fail "no finding of the missing engine"
printf '%s\n' "$report" | grep -qx '1 finding needs your attention (marked !).' ||
    fail "other findings than the missing engine"
[ "$failures" -eq 0 ] && echo "check ok" || exit 1
