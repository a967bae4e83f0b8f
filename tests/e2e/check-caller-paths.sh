#!/usr/bin/env bash
# check-caller-paths.sh RUN_SANDBOX
# The sandbox, started from bash, names files as its caller named them:
# absolute Linux paths (one with a space among them) and relative ones, in
# errors and in what it reports written, read or made.
set -eu
run_sandbox=${1:?usage: check-caller-paths.sh RUN_SANDBOX}
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

work=$(mktemp -d "${TMPDIR:-/tmp}/brawlrune-paths.XXXXXX") && [ -d "$work" ] || { echo "FAIL: cannot make a temporary folder"; exit 1; }
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/with space"
printf 'player\n  skill 40\n  helath 3\n' >"$work/bad.brawl"
cp "$work/bad.brawl" "$work/with space/bad.brawl"
printf 'ini missing.ini\n' >"$work/ini.brawl"
printf '[main]\nskillGainRate=7\n' >"$work/good.ini"
# A scenario that expects nothing: what the plugin does is no concern here.
printf 'passes 2\nplayer\n  skill 40\n' >"$work/plain.brawl"
plain="$work/plain.brawl"
build=$(cd "$(dirname "$run_sandbox")/.." && pwd)
wine_work="Z:${work//\//\\}"
unknown=': unknown statement "helath"; an actor takes value'

# name | expected exit code | a line the output must hold (its start) | arguments...
cases=(
    "absolute scenario|2|$work/bad.brawl:3$unknown|$work/bad.brawl"
    "absolute scenario with a space|2|$work/with space/bad.brawl:3$unknown|$work/with space/bad.brawl"
    "relative scenario|2|bad.brawl:3$unknown|bad.brawl"
    "missing scenario|3|$work/none.brawl: cannot open the scenario file: no such file|$work/none.brawl"
    "the scenario's INI file|2|$work/ini.brawl:1: cannot copy the INI file $work/missing.ini|$work/ini.brawl"
    "missing --ini|3|$work/none.ini: cannot open the INI file: no such file|$plain|--ini|$work/none.ini"
    "relative missing --ini|3|none.ini: cannot open the INI file: no such file|$plain|--ini|none.ini"
    "--ini read|0|settings: from $work/good.ini (--ini), beside the plugin|$plain|--ini|$work/good.ini"
    "damage chart|0|chart written to $work/damage.svg|--damage-table|--svg|$work/damage.svg"
    "damage chart by default|0|chart written to $build/damage-table.svg|--damage-table"
    "damage chart nowhere|3|$work/none/damage.svg: cannot write the chart: no such folder $work/none/|--damage-table|--svg|$work/none/damage.svg"
    "moves chart|0|moves chart written to $work/moves.svg|--moves-svg|$work/moves.svg"
    "relative moves chart|0|moves chart written to relative.svg|--moves-svg|relative.svg"
    "game folder|0|host: game folder $work/game/|$plain|--game|$work/game"
    "game folder not made|3|host: cannot make the game folder $work/none/game/|$plain|--game|$work/none/game"
    "missing plugin|3|host: cannot copy $work/none.asi to |$plain|--plugin|$work/none.asi"
)
# Four runs at a time; each case's output and exit code go to files of its own.
for i in "${!cases[@]}"; do
    IFS='|' read -r -a field <<<"${cases[$i]}"
    (
        cd "$work"
        status=0
        "$run_sandbox" "${field[@]:3}" >"$work/out.$i" 2>&1 || status=$?
        echo "$status" >"$work/code.$i"
    ) &
    [ $((i % 4)) -eq 3 ] && wait
done
wait
for i in "${!cases[@]}"; do
    IFS='|' read -r -a field <<<"${cases[$i]}"
    name=${field[0]} code=${field[1]} line=${field[2]}
    out=$(tr -d '\r' <"$work/out.$i")
    got=$(cat "$work/code.$i")
    [ "$got" -eq "$code" ] || fail "$name: exit code $got, expected $code"
    found=no
    while IFS= read -r text; do [[ "$text" == "$line"* ]] && found=yes; done <<<"$out"
    [ $found = yes ] || fail "$name: no line starting '$line' in:"$'\n'"$out"
    case "$out" in
        *"$wine_work"*) fail "$name: names a file the Wine way ($wine_work...) in:"$'\n'"$out" ;;
    esac
done
[ -s "$work/damage.svg" ] || fail "damage chart: nothing written to $work/damage.svg"
[ -e "$work/damage-table.svg" ] && fail "damage chart by default: written into the current folder"
[ -s "$work/moves.svg" ] || fail "moves chart: nothing written to $work/moves.svg"
[ -s "$work/relative.svg" ] || fail "relative moves chart: nothing written to $work/relative.svg"

[ $failures -eq 0 ] && echo "caller paths: ${#cases[@]} cases named as given"
exit $((failures > 0))
