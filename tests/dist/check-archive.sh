#!/bin/sh
# check-archive.sh ARCHIVE UNPACKED_DIR OBJDUMP
# The archive holds exactly the plugin, its settings and the readme, laid out
# for the game folder; the plugin is stripped, exports only main and imports
# only Windows system libraries.
set -u
archive=$1 unpacked=$2 objdump=$3
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

listing=$(unzip -Z1 "$archive" | grep -v '/$' | sort | tr '\n' ' ')
expected="asi/brawlrune.asi asi/brawlrune.ini brawlrune-readme.txt "
[ "$listing" = "$expected" ] || fail "archive holds '$listing', expected '$expected'"

plugin="$unpacked/asi/brawlrune.asi"
[ -f "$plugin" ] || { fail "no asi/brawlrune.asi after unpacking"; exit 1; }

headers=$("$objdump" -p "$plugin")
echo "$headers" | grep -q 'file format pei-i386' || fail "not a PE32 i386 file"
echo "$headers" | grep -q 'Name .* brawlrune\.asi$' || fail "export directory does not name brawlrune.asi"
imports=$(echo "$headers" | sed -n 's/^[[:space:]]*DLL Name: //p' | sort | tr '\n' ' ')
for dll in $imports; do
    case "$dll" in
        KERNEL32.dll|USER32.dll|msvcrt.dll) ;;
        *) fail "imports $dll, which a player's machine may not have" ;;
    esac
done
exports=$(echo "$headers" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' | grep -c '^[[:space:]]*\[ *[0-9]*\] ')
[ "$exports" -eq 1 ] || fail "exports $exports names, expected only main"
echo "$headers" | grep -q '\[   0\] main$' || fail "main is not exported by name"

sections=$("$objdump" -h "$plugin")
echo "$sections" | grep -q '\.debug' && fail "debug sections left in the release DLL"
"$objdump" -t "$plugin" | grep -q 'SYMBOL TABLE:' && \
    [ "$("$objdump" -t "$plugin" | grep -c '^\[')" -gt 0 ] && fail "symbol table left in the release DLL"

grep -q '^\[main\]' "$unpacked/asi/brawlrune.ini" || fail "brawlrune.ini has no [main] section"
size=$(wc -c < "$plugin")
echo "imports: $imports"
echo "stripped plugin size: $size bytes"
[ "$failures" -eq 0 ] && echo "archive ok" || exit 1
