#!/bin/sh
# check-unpacked.sh WINE_RUN UNPACKED_DIR (WINE_RUN empty: run it as it is)
# The stripped brawlrune-check.exe of the archive runs as unpacked: beside the
# shipped settings its one finding is that it stands in no game folder, as the
# archive holds no engine.
set -eu
wine_run=$1 unpacked=${2:?usage: check-unpacked.sh WINE_RUN UNPACKED_DIR}
report=$(${wine_run:+"$wine_run"} "$unpacked/asi/brawlrune-check.exe" | tr -d '\r')
printf '%s\n' "$report"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
printf '%s\n' "$report" | grep -q '^  ! This is not a game folder: no folder from here upwards holds a game' ||
    fail "no finding of the missing game folder"
printf '%s\n' "$report" | grep -qx '1 finding needs your attention (marked !).' ||
    fail "other findings than the missing game folder"
[ "$failures" -eq 0 ] && echo "check ok" || exit 1
