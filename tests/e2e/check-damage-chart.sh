#!/usr/bin/env bash
# check-damage-chart.sh RUN_SANDBOX
# The damage table of a setting far beyond what a 32-bit value holds ends in
# seconds with a small chart that renders and names its settings file.
set -eu
run_sandbox=${1:?usage: check-damage-chart.sh RUN_SANDBOX}
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
most_seconds=30
most_bytes=1000000

work=$(mktemp -d "${TMPDIR:-/tmp}/brawlrune-chart.XXXXXX") && [ -d "$work" ] || { echo "FAIL: cannot make a temporary folder"; exit 1; }
trap 'rm -rf "$work"' EXIT
printf '[main]\nunarmedDamageAt100Skill=99999999999\n' >"$work/huge.ini"
svg="$work/chart.svg"

start=$(date +%s)
code=0
out=$(cd "$work" && timeout "$most_seconds" "$run_sandbox" --damage-table --ini "$work/huge.ini" \
    --svg "$svg" 2>&1) || code=$?
seconds=$(($(date +%s) - start))
[ $code -eq 0 ] || fail "--damage-table ended with code $code after ${seconds}s: $out"
[ -s "$svg" ] || { fail "no chart at $svg"; exit 1; }
bytes=$(stat -c %s "$svg")
[ "$bytes" -lt $most_bytes ] || fail "the chart has $bytes bytes"
grep -q ">settings: $work/huge.ini</text>" "$svg" || fail "the chart does not name $work/huge.ini"

rsvg-convert --format png --output "$work/chart.png" "$svg" >"$work/rsvg.log" 2>&1 ||
    fail "rsvg-convert cannot render it: $(cat "$work/rsvg.log")"
[ -s "$work/chart.png" ] || fail "rsvg-convert wrote no picture"

[ $failures -eq 0 ] && echo "damage chart of a huge setting: ${seconds}s, $bytes bytes, renders"
exit $((failures > 0))
