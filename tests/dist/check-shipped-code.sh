#!/usr/bin/env bash
# check-shipped-code.sh ARCHIVE TESTED_BIN_DIR OBJCOPY
# The plugins of the archive are the machine code the tests ran: the code and
# data sections of asi/brawlrune.asi and optional/brawlrune-trace.asi are
# those of TESTED_BIN_DIR's brawlrune.asi and brawlrune-trace.asi, byte for
# byte (stripping removes only symbols and debug sections).
set -eu
archive=${1:?usage: check-shipped-code.sh ARCHIVE TESTED_BIN_DIR OBJCOPY}
tested=${2:?no folder of the tested plugins given}
objcopy=${3:?no objcopy given}
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
work=$(mktemp -d "${TMPDIR:-/tmp}/brawlrune-shipped.XXXXXX") && [ -d "$work" ] ||
    { echo "FAIL: cannot make a temporary folder"; exit 1; }
trap 'rm -rf "$work"' EXIT

for entry in asi/brawlrune.asi optional/brawlrune-trace.asi; do
    name=${entry#*/}
    [ -f "$tested/$name" ] || { fail "no tested $tested/$name"; continue; }
    unzip -p "$archive" "$entry" >"$work/shipped-$name" || { fail "no $entry in $archive"; continue; }
    for section in .text .rdata .data; do
        for which in shipped tested; do
            file="$work/$which-$name"
            [ "$which" = tested ] && file="$tested/$name"
            "$objcopy" -O binary --only-section="$section" "$file" "$work/$which$section"
        done
        [ -s "$work/tested$section" ] || fail "$name: the tested build has no $section"
        cmp -s "$work/shipped$section" "$work/tested$section" ||
            fail "$name: $section of $entry ($(wc -c <"$work/shipped$section") bytes) is not" \
                "the tested build's ($(wc -c <"$work/tested$section") bytes)"
    done
done
[ "$failures" -eq 0 ] && echo "the archive's plugins are the tested machine code" || exit 1
