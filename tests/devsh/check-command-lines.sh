#!/usr/bin/env bash
# check-command-lines.sh DEV_SH
# What dev.sh makes of each command line, read only (BRAWLRUNE_DEV_DRY_RUN):
# a word it does not take ends it with status 2 and a message that names the
# word; --help prints the usage, status 0; an accepted line prints what would
# run. Each case: STATUS | TEXT | WORDS, where TEXT is a part of the message
# (status 2), of the usage (--help), or the whole line of what would run.
set -eu
dev_sh=${1:?usage: check-command-lines.sh DEV_SH}
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
scratch=$(mktemp -d "${TMPDIR:-/tmp}/brawlrune-devsh.XXXXXX") && [ -d "$scratch" ] || { echo "FAIL: cannot make a temporary folder"; exit 1; }
trap 'rm -rf "$scratch"' EXIT
messages="$scratch/messages"
# Should a line run after all, the tools it would start fail at once.
mkdir "$scratch/bin"
for tool in cmake ctest apt-get sudo clang-format-14 clang-tidy wine wineserver; do
    printf '#!/bin/sh\necho "ran %s" >&2\nexit 99\n' "$tool" >"$scratch/bin/$tool"
    chmod +x "$scratch/bin/$tool"
done
PATH="$scratch/bin:$PATH"

while IFS='|' read -r status text words; do
    status=${status// /} text=${text#"${text%%[! ]*}"} text=${text%"${text##*[! ]}"}
    case "$status" in '' | '#'*) continue ;; esac
    eval "set -- $words"
    got=0
    out=$(BRAWLRUNE_DEV_DRY_RUN=1 timeout 10 "$dev_sh" "$@" 2>"$messages") || got=$?
    err=$(cat "$messages")
    case_name="./dev.sh$words"
    [ "$got" = "$status" ] || fail "$case_name: status $got, expected $status (out: $out; err: $err)"
    case "$status" in
        2)
            [[ "$err" == *"$text"* ]] || fail "$case_name: the message '$err' does not say \"$text\""
            [ -z "$out" ] || fail "$case_name: printed '$out' on its output"
            ;;
        0)
            if [[ "$text" == usage:* ]]; then
                [[ "$out" == "$text"* ]] || fail "$case_name: the usage does not begin \"$text\": $out"
                if printf '%s\n' "$out" | grep -Eq '^(#|set |cd |[a-z_]+=)'; then
                    fail "$case_name: a line of the script in the usage: $out"
                fi
            else
                [ "$out" = "$text" ] || fail "$case_name: would run '$out', expected '$text'"
            fi
            ;;
    esac
done <<'END'
# Words no command takes.
2 | unknown command 'bogus'                  | bogus
2 | unknown command ''                       | ''
2 | unknown command '--clang'                | --clang test
2 | no command given                         |
2 | test: unknown option '--clnag'           | test --clnag
2 | test: unknown option '--clnag'           | test -R Key --clnag
2 | test: unknown option '-x'                | test --clang -x
2 | test: unexpected word 'KeyTest'          | test KeyTest
2 | test: -R needs a value                   | test -R
2 | test: --repeat needs a value             | test --repeat
2 | test: unknown option '-j4'               | test -j4
2 | build: unknown option '--foo'            | build --foo
2 | build: unexpected word 'extra'           | build --clang extra
2 | dist: takes no arguments, not 'extra'    | dist extra
2 | dist-twice: takes no arguments, not '-v' | dist-twice -v
2 | format-check: takes no arguments, not 'extra' | format-check extra
2 | format: takes no arguments, not 'src'    | format src
2 | tidy: takes no arguments, not 'rules'   | tidy rules
2 | help: unknown command 'bogus'            | help bogus
2 | help: unknown command ''                 | help ''
2 | help: one command at most, not also 'x'  | help test x
# Usage, everywhere.
0 | usage: ./dev.sh COMMAND                  | --help
0 | usage: ./dev.sh COMMAND                  | -h
0 | usage: ./dev.sh COMMAND                  | help
0 | usage: ./dev.sh test [--clang           | help test
0 | usage: ./dev.sh test [--clang           | test --help
0 | usage: ./dev.sh test [--clang           | test --clang -R Key -h
0 | usage: ./dev.sh build [--clang]          | build --help
0 | usage: ./dev.sh sandbox [ARG...]         | help sandbox
0 | usage: ./dev.sh dist                     | dist --help
0 | usage: ./dev.sh dist-twice               | dist-twice -h
0 | usage: ./dev.sh format-check             | format-check --help
0 | usage: ./dev.sh format                   | format -h
2 | fuzz: no target 'bogus'                  | fuzz bogus
2 | fuzz: --seconds takes a whole number     | fuzz --seconds 1.5
2 | fuzz: --seconds takes a whole number     | fuzz engine --seconds 0
2 | fuzz: --seconds needs a number           | fuzz --seconds
2 | fuzz: unknown option '--secs'            | fuzz --secs 5
0 | usage: ./dev.sh fuzz                     | fuzz --help
0 | usage: ./dev.sh tidy                     | tidy --help
# What runs.
0 | test --preset tests                      | test
0 | test --preset clang                      | test --clang
0 | test --preset clang -R Key -E Slow       | test -R Key --clang -E Slow
0 | test --preset tests -L rules -LE e2e -N -V -VV | test -L rules -LE e2e -N -V -VV
0 | test --preset tests --repeat until-fail:3 --rerun-failed --stop-on-failure | test --repeat until-fail:3 --rerun-failed --stop-on-failure
0 | test --preset tests -R a\ b.c            | test -R 'a b.c'
0 | test --preset clang --timeout 5 --clnag  | test --clang -- --timeout 5 --clnag
0 | test --preset native -R PeImage          | test --native -R PeImage
0 | fuzz --seconds 60                        | fuzz
0 | fuzz --seconds 5 trace engine            | fuzz trace --seconds 5 engine
0 | build --preset tests                     | build
0 | build --preset clang                     | build --clang
0 | sandbox                                  | sandbox
0 | sandbox --help                           | sandbox --help
0 | sandbox --ini my\ settings.ini --bogus -- | sandbox --ini 'my settings.ini' --bogus --
0 | dist                                     | dist
0 | dist-twice                               | dist-twice
0 | format-check                             | format-check
0 | tidy                                     | tidy
END
[ "$failures" -eq 0 ] && echo "every command line read as meant" || exit 1
