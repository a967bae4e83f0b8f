#!/bin/sh
# check-archive.sh ARCHIVE UNPACKED_DIR OBJDUMP
# The archive holds exactly the plugin, its settings, the install check, the
# trace build outside asi/ and the readme, laid out for the game folder; the
# plugin and the trace build are stripped, export only main and import only
# Windows system libraries; the check is a stripped 32-bit console program
# that imports only system libraries too (and the version library).
set -eu
archive=${1:?usage: check-archive.sh ARCHIVE UNPACKED_DIR OBJDUMP} unpacked=${2:?} objdump=${3:?}
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

listing=$(unzip -Z1 "$archive" | grep -v '/$' | sort | tr '\n' ' ')
expected="asi/brawlrune-check.exe asi/brawlrune.asi asi/brawlrune.ini brawlrune-readme.txt \
optional/brawlrune-trace.asi "
[ "$listing" = "$expected" ] || fail "archive holds '$listing', expected '$expected'"

plugin="$unpacked/asi/brawlrune.asi"
[ -f "$plugin" ] || { fail "no asi/brawlrune.asi after unpacking"; exit 1; }

headers=$("$objdump" -p "$plugin")
echo "$headers" | grep -q 'file format pei-i386' || fail "not a PE32 i386 file"
echo "$headers" | grep -q 'Name .* brawlrune\.asi$' || fail "export directory does not name brawlrune.asi"
# system_imports NAME HEADERS [ALSO]: the DLLs it imports, each one a player's
# machine has (ALSO: one more system DLL allowed).
system_imports() {
    imports=$(echo "$2" | sed -n 's/^[[:space:]]*DLL Name: //p' | sort | tr '\n' ' ')
    for dll in $imports; do
        case "$dll" in
            KERNEL32.dll|USER32.dll|msvcrt.dll) ;;
            "${3:-KERNEL32.dll}") ;;
            *) fail "$1 imports $dll, which a player's machine may not have" ;;
        esac
    done
}
system_imports brawlrune.asi "$headers"
plugin_imports=$imports
exports=$(echo "$headers" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' | grep -c '^[[:space:]]*\[ *[0-9]*\] ' || true)
[ "$exports" -eq 1 ] || fail "exports $exports names, expected only main"
echo "$headers" | grep -q '\[   0\] main$' || fail "main is not exported by name"

trace="$unpacked/optional/brawlrune-trace.asi"
if [ -f "$trace" ]; then
    trace_headers=$("$objdump" -p "$trace")
    echo "$trace_headers" | grep -q 'file format pei-i386' || fail "the trace build is not a PE32 i386 file"
    echo "$trace_headers" | grep -q 'Name .* brawlrune-trace\.asi$' ||
        fail "the trace build's export directory does not name brawlrune-trace.asi"
    system_imports brawlrune-trace.asi "$trace_headers"
    echo "trace build imports: $imports"
    trace_exports=$(echo "$trace_headers" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' | grep -c '^[[:space:]]*\[ *[0-9]*\] ' || true)
    [ "$trace_exports" -eq 1 ] || fail "the trace build exports $trace_exports names, expected only main"
    "$objdump" -h "$trace" | grep -q '\.debug' && fail "debug sections left in the trace build"
else
    fail "no optional/brawlrune-trace.asi after unpacking"
fi

sections=$("$objdump" -h "$plugin")
echo "$sections" | grep -q '\.debug' && fail "debug sections left in the release DLL"
"$objdump" -t "$plugin" | grep -q 'SYMBOL TABLE:' && \
    [ "$("$objdump" -t "$plugin" | grep -c '^\[')" -gt 0 ] && fail "symbol table left in the release DLL"

check="$unpacked/asi/brawlrune-check.exe"
if [ -f "$check" ]; then
    check_headers=$("$objdump" -p "$check")
    echo "$check_headers" | grep -q "file format pei-i386" ||
        fail "brawlrune-check.exe is not a PE32 i386 file"
    echo "$check_headers" | grep -q '^Subsystem[[:space:]]*00000003' ||
        fail "brawlrune-check.exe is not a console program"
    # The check reads the plugins' version resources with VERSION.dll.
    system_imports brawlrune-check.exe "$check_headers" VERSION.dll
    "$objdump" -h "$check" | grep -q '\.debug' && fail "debug sections left in brawlrune-check.exe"
    echo "check imports: $imports"
else
    fail "no asi/brawlrune-check.exe after unpacking"
fi

grep -q '^\[main\]' "$unpacked/asi/brawlrune.ini" || fail "brawlrune.ini has no [main] section"
size=$(wc -c < "$plugin")
echo "imports: $plugin_imports"
echo "stripped plugin size: $size bytes"
[ "$failures" -eq 0 ] && echo "archive ok" || exit 1
