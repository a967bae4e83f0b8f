#!/bin/sh
# run-inputs.sh SCRATCH PROGRAM FOLDER...: the fuzz target PROGRAM once over
# every file of the folders, its own files in SCRATCH (removed after).
set -eu
scratch=$1 program=$2
shift 2
[ -n "$scratch" ] || exit 2
rm -rf "$scratch"
mkdir -p "$scratch/corpus" "$scratch/tmp"
status=0
TMPDIR="$scratch/tmp" "$program" -runs=0 "$scratch/corpus" "$@" || status=$?
rm -rf "$scratch"
exit "$status"
