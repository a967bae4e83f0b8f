#!/bin/sh
# check-release.sh ARCHIVE UNPACKED_DIR SOURCE_DIR BUILD_DIR
# What makes the archive the same for every build of one commit: entries in
# byte order of their names, no directory entries and no extra fields, mode
# 0644 and the release time (SOURCE_DATE_EPOCH, else the last commit's) on
# every entry and in the plugin's PE header, no source or build folder in the
# plugin; and the player's text files have Windows line ends.
set -eu
archive=${1:?usage: check-release.sh ARCHIVE UNPACKED_DIR SOURCE_DIR BUILD_DIR} unpacked=${2:?} source_dir=${3:?} build_dir=${4:?}
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

epoch=${SOURCE_DATE_EPOCH:-$(git -C "$source_dir" log -1 --format=%ct)}
# Zip times are DOS times: local (the packer works in UTC), odd seconds
# rounded up.
zip_time=$(TZ=UTC date -d "@$((epoch + epoch % 2))" +%Y%m%d.%H%M%S)

names=$(unzip -Z1 "$archive")
sorted=$(printf '%s\n' "$names" | LC_ALL=C sort)
[ "$names" = "$sorted" ] || fail "entries not in byte order of their names: $(echo $names)"
printf '%s\n' "$names" | grep -q '/$' && fail "directory entries in the archive"

entries=$(unzip -Z -T "$archive" | grep '^[-d]')
while read -r mode version os size kind method time name; do
    [ "$mode" = "-rw-r--r--" ] || fail "$name has mode $mode, expected -rw-r--r--"
    [ "$time" = "$zip_time" ] || fail "$name has time $time, expected $zip_time"
    case "$kind" in
        ?[xX]) fail "$name has extra fields" ;;
    esac
done <<END
$entries
END

for plugin in "$unpacked/asi/brawlrune.asi" "$unpacked/optional/brawlrune-trace.asi"; do
    name=$(basename "$plugin")
    pe=$(od -An -tu4 -j60 -N4 "$plugin" | tr -d ' ')
    stamp=$(od -An -tu4 -j$((pe + 8)) -N4 "$plugin" | tr -d ' ')
    [ "$stamp" = "$epoch" ] || fail "$name: PE time stamp $stamp, expected $epoch"
    for dir in "$source_dir" "$build_dir"; do
        grep -a -q -F "$dir" "$plugin" && fail "$name holds the path $dir"
    done
done

cr=$(printf '\r')
for text in asi/brawlrune.ini brawlrune-readme.txt; do
    lines=$(wc -l < "$unpacked/$text")
    crlf=$(grep -c "$cr\$" "$unpacked/$text" || true)
    [ "$lines" -gt 0 ] && [ "$lines" = "$crlf" ] ||
        fail "$text: $crlf of $lines lines end in CR LF"
done

echo "release time $epoch ($zip_time UTC)"
[ "$failures" -eq 0 ] && echo "release files ok" || exit 1
