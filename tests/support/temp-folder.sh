#!/usr/bin/env bash
# temp-folder.sh list|compare WINE_RUN LISTING
# The Wine prefix's temporary folder (%TEMP%) is left as the run found it:
# "list" at the start writes what it holds to LISTING, "compare" at the end
# finds the same names there. A host ends before its folder is removed, so
# the comparison waits a little for the last one.
set -eu
mode=${1:?usage: temp-folder.sh list|compare WINE_RUN LISTING}
wine_run=${2:?no Wine runner given}
listing=${3:?no listing file given}
most_seconds=20

windows_temp=$("$wine_run" cmd /c echo %TEMP% </dev/null | tr -d '\r')
temp=$("$wine_run" winepath -u "$windows_temp" </dev/null 2>/dev/null | tr -d '\r')
temp=${temp%/}
[ -n "$temp" ] && [ -d "$temp" ] || { echo "FAIL: no temporary folder '$windows_temp' ('$temp')"; exit 1; }

names() { (cd "$temp" && LC_ALL=C ls -A); }

case "$mode" in
    list)
        names >"$listing"
        echo "$temp holds $(wc -l <"$listing") names at the start"
        ;;
    compare)
        [ -f "$listing" ] || { echo "FAIL: no listing $listing of the start"; exit 1; }
        waited=0
        while [ "$(names)" != "$(cat "$listing")" ] && [ "$waited" -lt $((most_seconds * 2)) ]; do
            sleep 0.5
            waited=$((waited + 1))
        done
        left=$(names | LC_ALL=C comm -13 "$listing" -)
        gone=$(names | LC_ALL=C comm -23 "$listing" -)
        if [ -n "$left" ] || [ -n "$gone" ]; then
            echo "FAIL: $temp is not as the run found it ${most_seconds}s after the last test"
            for name in $left; do
                echo "left behind: $name"
                [ ! -d "$temp/$name" ] || (cd "$temp/$name" && find . -type f | sed 's/^/    holds /')
            done
            [ -z "$gone" ] || printf 'gone: %s\n' $gone
            echo "Wine's programs of this prefix running now, and their error output:"
            for process in /proc/[0-9]*; do
                tr '\0' '\n' <"$process/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX" ||
                    continue
                echo "    $(tr '\0' ' ' <"$process/cmdline" 2>/dev/null)->" \
                    "$(readlink "$process/fd/2" 2>/dev/null || true)"
            done
            exit 1
        fi
        echo "$temp holds what it held at the start"
        ;;
    *)
        echo "FAIL: unknown mode '$mode' (list or compare)"
        exit 1
        ;;
esac
