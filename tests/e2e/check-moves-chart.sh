#!/usr/bin/env bash
# check-moves-chart.sh RUN_SANDBOX COMMITTED_SVG
# The sandbox writes the picture of where a blow counts to an absolute path,
# says so under that path, the picture renders, and the committed copy is the
# one the sandbox draws now.
set -eu
run_sandbox=${1:?usage: check-moves-chart.sh RUN_SANDBOX COMMITTED_SVG} committed=${2:?no committed picture given}
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

work=$(mktemp -d "${TMPDIR:-/tmp}/brawlrune-moves.XXXXXX") && [ -d "$work" ] || { echo "FAIL: cannot make a temporary folder"; exit 1; }
trap 'rm -rf "$work"' EXIT
svg="$work/moves.svg"

code=0
out=$(cd "$work" && "$run_sandbox" --moves-svg "$svg" 2>&1) || code=$?
out=${out//$'\r'/}
[ $code -eq 0 ] || fail "--moves-svg ended with code $code: $out"
[ "$out" = "moves chart written to $svg" ] || fail "expected 'moves chart written to $svg', got: $out"
[ -s "$svg" ] || { fail "no picture at $svg"; exit 1; }

rsvg-convert --format png --output "$work/moves.png" "$svg" >"$work/rsvg.log" 2>&1 ||
    fail "rsvg-convert cannot render it: $(cat "$work/rsvg.log")"
[ -s "$work/moves.png" ] || fail "rsvg-convert wrote no picture"

cmp -s "$svg" "$committed" ||
    fail "$committed differs from what the sandbox draws now;" \
        "redraw it: ./dev.sh sandbox --moves-svg docs/moves.svg"

[ $failures -eq 0 ] && echo "moves chart: written, renders, and the committed copy is current"
exit $((failures > 0))
