#!/usr/bin/env bash
# start-wine-server.sh WINE_RUN WINEPREFIX KEEP_DESKTOP_EXE KEPT_FILE
# The start of a test run: the Wine runner makes the prefix if need be and
# starts the wineserver, and KEEP_DESKTOP_EXE keeps Wine's desktop open while
# KEPT_FILE exists (the end of the run removes it). The server and Wine's own
# processes must hold none of the output of the program that started them, as
# ctest (or a pipe) would wait for that output to end: their standard files go
# nowhere.
set -eu
wine_run=${1:?usage: start-wine-server.sh WINE_RUN WINEPREFIX KEEP_DESKTOP_EXE KEPT_FILE}
prefix=${2:?no prefix given} keeper=${3:?no desktop keeper given} kept=${4:?no kept file given}
output=$(mktemp "${TMPDIR:-/tmp}/brawlrune-wine.XXXXXX") && [ -f "$output" ] || { echo "FAIL: cannot make a temporary file"; exit 1; }
trap 'rm -f "$output"' EXIT
if ! "$wine_run" cmd /c exit 0 </dev/null >"$output" 2>&1; then
    echo "FAIL: cmd /c exit 0 under Wine: $(cat "$output")"
    exit 1
fi
: >"$kept"
"$wine_run" "$keeper" "Z:$kept" </dev/null >/dev/null 2>&1 &
failures=0 seen=0
for process in /proc/[0-9]*; do
    tr '\0' '\n' <"$process/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$prefix" || continue
    name=$(cat "$process/comm" 2>/dev/null) || continue
    seen=$((seen + 1))
    for fd in 0 1 2; do
        file=$(readlink "$process/fd/$fd" 2>/dev/null) || continue
        if [ "$file" != /dev/null ]; then
            echo "FAIL: $name (process ${process#/proc/}) has $file as its file $fd, not /dev/null"
            failures=$((failures + 1))
        fi
    done
done
[ "$seen" -gt 0 ] || { echo "FAIL: no wineserver runs for $prefix"; exit 1; }
[ "$failures" -eq 0 ] && echo "$seen processes of Wine (the server among them) hold no output of a test" || exit 1
