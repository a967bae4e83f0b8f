#!/bin/sh
# check-defaults.sh README INI
# The README's settings table (under "## Settings") and the shipped settings
# file give the same defaults: the same keys, each once, and the same value for
# each. A Default cell counts by its leading whole number ("118 (F7)" is 118);
# a cell of "—" stands for a key without a default, which the file must ship
# as 0. Only [main] of the file counts, and there only plain whole numbers.
set -eu
readme=${1:?usage: check-defaults.sh README INI} ini=${2:?}
for input in "$readme" "$ini"; do
    [ -r "$input" ] || { echo "FAIL: cannot read $input"; exit 1; }
done

awk -v readme="$readme" -v ini="$ini" '
function trim(s) { gsub(/^[ \t]+|[ \t]+$/, "", s); return s }
function fail(text) { print "FAIL: " text; failures++ }
{ sub(/\r$/, "") }
# The README: rows of the table whose first cell is a `key`.
FILENAME == readme {
    if ($0 ~ /^## /) { inside = ($0 == "## Settings"); next }
    if (!inside || $0 !~ /^\|/) next
    cells = split($0, cell, "|")
    key = trim(cell[2])
    if (key !~ /^`[A-Za-z0-9]+`$/) next
    key = substr(key, 2, length(key) - 2)
    value = trim(cell[cells - 1])
    if (value == "—") value = "none"
    else if (match(value, /^-?[0-9]+/)) value = substr(value, 1, RLENGTH) + 0
    else value = "\"" value "\""
    if (key in readmeDefault) fail(key " stands more than once in the README'\''s table")
    readmeDefault[key] = value
    readmeOrder[++readmeKeys] = key
    next
}
# The settings file: "key=value" lines of [main].
/^[ \t]*;/ || /^[ \t]*$/ { next }
/^[ \t]*\[/ { section = trim($0); next }
section == "[main]" {
    at = index($0, "=")
    key = trim(at ? substr($0, 1, at - 1) : $0)
    value = at ? trim(substr($0, at + 1)) : ""
    value = value ~ /^-?[0-9]+$/ ? value + 0 : "\"" value "\""
    if (key in shipped) fail(key " stands more than once in [main] of " ini)
    shipped[key] = value
    shippedOrder[++shippedKeys] = key
}
END {
    if (readmeKeys == 0) fail("no settings table under \"## Settings\" in " readme)
    for (i = 1; i <= readmeKeys; i++) {
        key = readmeOrder[i]; value = readmeDefault[key]
        if (!(key in shipped)) fail(key " is in the README'\''s table but not in [main] of " ini)
        else if (value == "none" && shipped[key] != "0")
            fail(key " has no default in the README (—), but " ini " ships " shipped[key])
        else if (value != "none" && value != shipped[key])
            fail(key ": the README'\''s default is " value ", " ini " ships " shipped[key])
    }
    for (i = 1; i <= shippedKeys; i++)
        if (!(shippedOrder[i] in readmeDefault))
            fail(shippedOrder[i] " is in [main] of " ini " but not in the README'\''s table")
    if (failures) exit 1
    print "the README'\''s " readmeKeys " defaults are the shipped ones"
}' "$readme" "$ini"
