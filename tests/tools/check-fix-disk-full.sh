#!/bin/sh
# check-fix-disk-full.sh WINE_RUN CHECK_EXE PLUGIN ENGINE SHIPPED_INI WORK_DIR
# The check's fix on a drive that fills up at its second step: the game
# folder stands on a small tmpfs filled to its last page, which the undo
# record takes; the fix makes the backup folder, then cannot write the new
# settings file. It must stop, name that file and the full disk, take back
# the folder and the record, and leave every file as it was. Mounting needs
# the system's administrator: elsewhere the test is skipped (status 77), and
# the write hook of the fix's own tests (FixStepFailing) covers the same.
set -eu
wine_run=${1:?usage: check-fix-disk-full.sh WINE_RUN CHECK_EXE PLUGIN ENGINE SHIPPED_INI WORK_DIR}
check=${2:?} plugin=${3:?} engine=${4:?} ini=${5:?} work=${6:?no work folder given}
page=4096
rm -rf "$work" && mkdir -p "$work/disk" || exit 1
# Room for the install, then some to fill.
room=$(($(cat "$check" "$plugin" "$engine" "$ini" | wc -c) + 1024 * 1024))
if ! mount -t tmpfs -o size=$room tmpfs "$work/disk" 2>/dev/null; then
    rm -rf "$work"
    echo "SKIP: no tmpfs can be mounted here"
    exit 77
fi
trap 'umount "$work/disk"; rm -rf "$work"' EXIT
game="$work/disk/game"
mkdir -p "$game/asi" "$game/Data"
cp "$check" "$plugin" "$game/asi/" && cp "$engine" "$game/"
printf "the game's program\n" >"$game/game.exe"
grep -v '^skillGainRate=' "$ini" >"$game/asi/brawlrune.ini"
# The drive filled, then one page given back: room for the record only.
dd if=/dev/zero of="$work/disk/fill" bs=$page 2>/dev/null || true
size=$(stat -c %s "$work/disk/fill")
truncate -s $((size / page * page - page)) "$work/disk/fill"
# Every name, its mode, and of each file its size, time and bytes (a
# folder's own time follows what was made in it and taken back).
tree() {
    (cd "$game" && find . -type d -printf '%p %m\n' | sort &&
        find . -type f -printf '%p %s %m %T@\n' | sort && find . -type f -exec md5sum {} + | sort)
}
tree >"$work/before"

status=0
"$wine_run" "$game/asi/brawlrune-check.exe" --fix >"$work/report.txt" 2>&1 || status=$?
report=$(tr -d '\r' <"$work/report.txt" | tr '\n' ' ' | tr -s ' ')
tr -d '\r' <"$work/report.txt"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
[ "$status" = 3 ] || fail "exit status $status, expected 3"
printf '%s\n' "$report" | grep -q "The fix stopped: the disk is full: there is no room for Z:.*brawlrune-backup.brawlrune.ini.new" ||
    fail "the full disk and the file not named"
printf '%s\n' "$report" | grep -q "Everything it had done is taken back: the files stand as before." ||
    fail "not taken back"
tree >"$work/after"
diff "$work/before" "$work/after" || fail "the files are not as they were"
[ "$failures" -eq 0 ] && echo "a full disk stops the fix and leaves the files as they were" || exit 1
