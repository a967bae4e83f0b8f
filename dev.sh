#!/usr/bin/env bash
# One entry point for everything: installs what a Debian machine lacks, builds
# the 32-bit plugin with mingw-w64 and runs it under Wine. ./dev.sh --help
# lists the commands, ./dev.sh COMMAND --help tells one.
set -euo pipefail
cd "$(dirname "$0")"
root=$(pwd)
jobs=${BRAWLRUNE_JOBS:-$(nproc)}

log() { printf '[dev.sh] %s\n' "$*" >&2; }

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# need_tools WHAT...: makes sure the tools for WHAT (build, googletest, wine,
# render, clang, format) are there. Only where apt-get exists, and only when
# something is missing, does it install; elsewhere it names what is missing
# and stops.
need_tools() {
    local missing=() packages=() what
    # require COMMAND DEBIAN_PACKAGE
    require() {
        if ! command -v "$1" >/dev/null 2>&1; then
            missing+=("$1")
            packages+=("$2")
        fi
    }
    for what in "$@"; do
        case "$what" in
            build)
                if ! command -v i686-w64-mingw32-g++-posix >/dev/null 2>&1 &&
                    ! command -v i686-w64-mingw32-g++ >/dev/null 2>&1; then
                    missing+=(i686-w64-mingw32-g++-posix)
                    packages+=(g++-mingw-w64-i686-posix)
                fi
                require i686-w64-mingw32-objdump binutils-mingw-w64-i686
                require cmake cmake
                require make make
                require git git
                require zip zip
                require unzip unzip
                ;;
            googletest)
                # Debian's sources of GoogleTest; elsewhere CMake looks for an
                # installed package and says so when there is none.
                if command -v apt-get >/dev/null 2>&1 && [ ! -f /usr/src/googletest/CMakeLists.txt ]
                then
                    missing+=(/usr/src/googletest)
                    packages+=(googletest)
                fi
                ;;
            wine)
                require wine wine
                # Debian's 32-bit Wine loader comes in a package of its own.
                if command -v apt-get >/dev/null 2>&1 && [ ! -x /usr/lib/wine/wine ]; then
                    missing+=("32-bit Wine")
                    packages+=(wine32:i386)
                fi
                ;;
            render)
                # The tests render the moves picture to check that it draws.
                require rsvg-convert librsvg2-bin
                ;;
            clang)
                require clang clang
                require clang++ clang
                ;;
            fuzz)
                # The native build (build-fuzz): clang with its sanitizer
                # and fuzzer runtimes, and GoogleTest for this machine.
                require clang++ clang
                require cmake cmake
                require make make
                if command -v apt-get >/dev/null 2>&1; then
                    if ! command -v clang++ >/dev/null 2>&1 ||
                        [ ! -f "$(clang++ -print-resource-dir)/lib/linux/libclang_rt.fuzzer-$(uname -m).a" ]
                    then
                        missing+=("clang's fuzzer runtime")
                        packages+=(libclang-rt-14-dev)
                    fi
                    if [ ! -f /usr/include/gtest/gtest.h ]; then
                        missing+=("GoogleTest for this machine")
                        packages+=(libgtest-dev)
                    fi
                fi
                ;;
            tidy)
                require clang-tidy clang-tidy
                require clang++ clang
                ;;
            format)
                if ! command -v clang-format-14 >/dev/null 2>&1; then
                    missing+=(clang-format-14)
                    packages+=(clang-format-14)
                fi
                ;;
        esac
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if ! command -v apt-get >/dev/null 2>&1; then
        log "missing: ${missing[*]}"
        log "install them (Debian package names: ${packages[*]}) and run this again"
        exit 1
    fi
    if printf '%s\n' "${packages[@]}" | grep -q ':i386$' &&
        ! dpkg --print-foreign-architectures | grep -qx i386; then
        log "adding the i386 architecture (Wine runs the 32-bit programs)"
        as_root dpkg --add-architecture i386
    fi
    log "installing ${packages[*]}"
    as_root apt-get update -qq
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq \
        "${packages[@]}" >/dev/null
}

# usage [COMMAND]: the usage of COMMAND, or the list of every command.
usage() {
    case "${1:-}" in
        sandbox)
            cat <<'EOF'
usage: ./dev.sh sandbox [ARG...]
Builds the plugin (in build, the build's output hidden) and runs it in the
sandbox, with no ARG on the default scenario. Every ARG goes to the sandbox
as it is: ./dev.sh sandbox --help prints the sandbox's own usage. For a bug
report's trace, ./dev.sh sandbox --replay TRACE --why uppercut names the
rule that held the uppercut back at each blow (--why alone: every move).
EOF
            ;;
        test)
            cat <<'EOF'
usage: ./dev.sh test [--clang | --native] [CTEST-OPTION...] [-- CTEST-ARG...]
Builds and runs every test under Wine: ctest --preset tests (in build), or
with --clang the clang build, ctest --preset clang (in build-clang). With
--native: the tests of the readers that need no engine, built for this
machine under AddressSanitizer and UndefinedBehaviorSanitizer, and the fuzz
targets once over their seeds and findings (in build-fuzz).
CTEST-OPTION, handed to ctest:
  -R REGEX, -E REGEX    only the tests whose names match, or do not match
  -L REGEX, -LE REGEX   the same by label
  --repeat MODE:N       e.g. --repeat until-fail:20
  -N                    list the tests, run none
  -V, -VV               print the tests' output (-VV: and ctest's own)
  --rerun-failed        only the tests that failed last time
  --stop-on-failure     stop at the first failure
Everything after -- goes to ctest as it is.
EOF
            ;;
        build)
            cat <<'EOF'
usage: ./dev.sh build [--clang]
Installs what is missing and builds the tests preset (in build), or with
--clang the clang preset (in build-clang); runs nothing.
EOF
            ;;
        fuzz)
            cat <<'EOF'
usage: ./dev.sh fuzz [TARGET...] [--seconds N]
Builds the fuzz targets for this machine with clang, under AddressSanitizer
and UndefinedBehaviorSanitizer (in build-fuzz), and runs each TARGET (every
one when none is named) for N seconds (default 60), from its seeds
(tests/fuzz/seeds/TARGET, the files of the repository it reads, and the
findings kept in tests/fuzz/findings/TARGET) and the corpus of earlier runs
(build-fuzz/corpus/TARGET). Prints for each target its executions, the
coverage reached and the outcome; on a finding it keeps the input, prints
the command that reproduces it and exits with status 1.
Targets:
EOF
            fuzz_targets | while read -r name; do
                printf '  %-12s %s\n' "$name" "$(fuzz_target_summary "$name")"
            done
            ;;
        dist)
            cat <<'EOF'
usage: ./dev.sh dist
Builds the release archive brawlrune-<version>.zip and SHA256SUMS (release
preset, in build-release) and copies both here. From a tree with changes not
committed (or files git does not know of and does not ignore) the archive is
brawlrune-<version>-modified.zip instead, so that it cannot pass for the release.
EOF
            ;;
        dist-twice)
            cat <<'EOF'
usage: ./dev.sh dist-twice
Packs the last commit in two fresh clones and checks that both archives are
the same bytes, and that their plugins have the code of the tests build.
EOF
            ;;
        format-check)
            cat <<'EOF'
usage: ./dev.sh format-check
Checks every C++ file git knows of against .clang-format (clang-format 14).
EOF
            ;;
        tidy)
            cat <<'EOF'
usage: ./dev.sh tidy
Runs clang-tidy (Debian's, with .clang-tidy) over the plugin, the rules, the
engine and platform layers, the recorder, the tools and the sandbox, as the
clang preset compiles them (configured in build-clang, nothing built). Exit
status 1 on any finding; a finding that stays is suppressed at its line with
// NOLINT(check): and why.
EOF
            ;;
        format)
            cat <<'EOF'
usage: ./dev.sh format
Reformats every C++ file git knows of as .clang-format says (clang-format 14).
EOF
            ;;
        *)
            cat <<'EOF'
usage: ./dev.sh COMMAND [ARG...]
  sandbox [ARG...]     build and run the plugin in the sandbox (no ARG: the
                       default scenario); every ARG goes to the sandbox
  test [--clang | --native] [CTEST-OPTION...] [-- CTEST-ARG...]
                       build and run every test under Wine (--clang: the
                       clang build; --native: the native tests under the
                       sanitizers; ./dev.sh test --help lists the options)
  build [--clang]      install what is missing and build only
  fuzz [TARGET...] [--seconds N]
                       build the native fuzz targets and run each for N
                       seconds (./dev.sh fuzz --help lists the targets)
  dist                 build the release archive brawlrune-<version>.zip and
                       SHA256SUMS
  dist-twice           pack the last commit in two fresh clones and compare
  format-check         check the C++ files against .clang-format
  tidy                 run clang-tidy over the product, tools and sandbox
  format               reformat the C++ files
  help [COMMAND]       this text, or one command's usage (also -h, --help,
                       and ./dev.sh COMMAND --help)
BRAWLRUNE_JOBS sets the number of parallel jobs (default: the processors).
EOF
            ;;
    esac
}

# The fuzz targets: one file each in tests/fuzz/targets, whose first line
# says what it reads.
fuzz_targets() {
    local file
    for file in "$root"/tests/fuzz/targets/*.cpp; do basename "$file" .cpp; done
}
fuzz_target_summary() {
    sed -n '1s|^// *||p' "$root/tests/fuzz/targets/$1.cpp"
}

# refuse MESSAGE: a command line that dev.sh does not take. Exit status 2.
refuse() {
    log "$*"
    if [ -n "$command" ] && [ "$command" != help ]; then
        log "./dev.sh $command --help tells what it takes"
    else
        log "./dev.sh --help lists the commands"
    fi
    exit 2
}

is_command() {
    case "$1" in
        sandbox | test | build | fuzz | dist | dist-twice | format-check | format | tidy | help) return 0 ;;
    esac
    return 1
}

command=""
if [ $# -eq 0 ]; then
    usage >&2
    refuse "no command given"
fi
case "$1" in
    -h | --help) command=help ;;
    *)
        is_command "$1" || refuse "unknown command '$1'"
        command=$1
        ;;
esac
shift

# Each command's own words; what it hands on goes to ctest_args or sandbox_args.
preset=tests
ctest_args=()
sandbox_args=()
case "$command" in
    help)
        if [ $# -gt 0 ] && [ "$1" != -h ] && [ "$1" != --help ]; then
            is_command "$1" || refuse "help: unknown command '$1'"
        fi
        [ $# -le 1 ] || refuse "help: one command at most, not also '$2'"
        usage "${1:-}"
        exit 0
        ;;
    sandbox)
        sandbox_args=("$@")
        ;;
    test)
        while [ $# -gt 0 ]; do
            case "$1" in
                -h | --help)
                    usage test
                    exit 0
                    ;;
                --clang) preset=clang ;;
                --native) preset=native ;;
                -R | -E | -L | -LE | --repeat)
                    [ $# -ge 2 ] || refuse "test: $1 needs a value"
                    ctest_args+=("$1" "$2")
                    shift
                    ;;
                -N | -V | -VV | --rerun-failed | --stop-on-failure) ctest_args+=("$1") ;;
                --)
                    shift
                    ctest_args+=("$@")
                    break
                    ;;
                -j* | --parallel*) refuse "test: unknown option '$1' (BRAWLRUNE_JOBS=N sets the jobs)" ;;
                -*) refuse "test: unknown option '$1'" ;;
                *) refuse "test: unexpected word '$1' (the tests it names: -R '$1')" ;;
            esac
            shift
        done
        ;;
    fuzz)
        fuzz_names=()
        fuzz_seconds=60
        while [ $# -gt 0 ]; do
            case "$1" in
                -h | --help)
                    usage fuzz
                    exit 0
                    ;;
                --seconds)
                    [ $# -ge 2 ] || refuse "fuzz: --seconds needs a number"
                    case "$2" in
                        '' | *[!0-9]* | 0) refuse "fuzz: --seconds takes a whole number of seconds above 0, not '$2'" ;;
                    esac
                    fuzz_seconds=$2
                    shift
                    ;;
                -*) refuse "fuzz: unknown option '$1'" ;;
                *)
                    [ -f "$root/tests/fuzz/targets/$1.cpp" ] ||
                        refuse "fuzz: no target '$1' (the targets: $(fuzz_targets | tr '\n' ' '))"
                    fuzz_names+=("$1")
                    ;;
            esac
            shift
        done
        ;;
    build)
        while [ $# -gt 0 ]; do
            case "$1" in
                -h | --help)
                    usage build
                    exit 0
                    ;;
                --clang) preset=clang ;;
                -*) refuse "build: unknown option '$1'" ;;
                *) refuse "build: unexpected word '$1'" ;;
            esac
            shift
        done
        ;;
    *)
        case "${1:-}" in
            -h | --help)
                usage "$command"
                exit 0
                ;;
        esac
        [ $# -eq 0 ] || refuse "$command: takes no arguments, not '$1'"
        ;;
esac

# BRAWLRUNE_DEV_DRY_RUN=1: the command line read, what would run is printed
# and nothing runs.
if [ -n "${BRAWLRUNE_DEV_DRY_RUN:-}" ]; then
    case "$command" in
        test) words=(test --preset "$preset" ${ctest_args[@]+"${ctest_args[@]}"}) ;;
        build) words=(build --preset "$preset") ;;
        sandbox) words=(sandbox ${sandbox_args[@]+"${sandbox_args[@]}"}) ;;
        fuzz) words=(fuzz --seconds "$fuzz_seconds" ${fuzz_names[@]+"${fuzz_names[@]}"}) ;;
        *) words=("$command") ;;
    esac
    printf '%q' "${words[0]}"
    for word in "${words[@]:1}"; do printf ' %q' "$word"; done
    printf '\n'
    exit 0
fi

preset_dir() {
    case "$1" in
        tests) echo "$root/build" ;;
        clang) echo "$root/build-clang" ;;
        release) echo "$root/build-release" ;;
        native) echo "$root/build-fuzz" ;;
    esac
}
build=$(preset_dir "$preset")
tools=(build googletest wine render)
[ "$preset" = clang ] && tools+=(clang)
[ "$preset" = native ] && tools=(fuzz)

# configure_and_build PRESET [hidden]: the build of a preset of
# CMakePresets.json, in its folder; hidden: without the build's own output.
configure_and_build() {
    local preset=$1 hidden=${2:-} dir first=""
    dir=$(preset_dir "$preset")
    if [ ! -f "$dir/CMakeCache.txt" ]; then
        first="; first time: a few minutes"
        log "configuring $(basename "$dir") (cmake --preset $preset)"
    fi
    cmake --preset "$preset" >/dev/null
    log "building $(basename "$dir") ($jobs jobs$first${hidden:+; its output hidden})"
    if [ -n "$hidden" ]; then
        build_preset "$preset" >/dev/null
    else
        build_preset "$preset"
    fi
}

build_preset() {
    if [ "$1" != clang ]; then
        cmake --build --preset "$1" -j "$jobs"
        return
    fi
    # GNU ld notes each constant of the C++ library (a typeinfo name, a digit
    # table) that clang's objects and libstdc++ both hold, padded differently
    # by the two compilers; the text is the same and one copy is kept. Only
    # those notes are left out (parallel links may cut a note into pieces, so
    # every piece is known by the note's ending).
    cmake --build --preset "$1" -j "$jobs" 2>&1 |
        awk '/ has different size$/ { n++; next }
             { print; fflush() }
             END { if (n) printf "[dev.sh] left out %d ld notes on C++ library constants\n", n > "/dev/stderr" }'
}

# The native build of the readers under the sanitizers, build-fuzz: its own
# small CMake project, tests/fuzz/native.
configure_and_build_native() {
    local dir=$root/build-fuzz first=""
    if [ ! -f "$dir/CMakeCache.txt" ]; then
        first="; first time: a minute"
        log "configuring build-fuzz (cmake -S tests/fuzz/native, clang)"
    fi
    cmake -S "$root/tests/fuzz/native" -B "$dir" -DCMAKE_CXX_COMPILER=clang++ >/dev/null
    log "building build-fuzz ($jobs jobs$first; its output hidden)"
    cmake --build "$dir" -j "$jobs" >"$dir/build.log" 2>&1 || {
        cat "$dir/build.log" >&2
        exit 1
    }
}

# fuzz_one NAME SECONDS: runs the target NAME; prints its line of the summary
# and returns 1 on a finding.
fuzz_one() {
    local name=$1 seconds=$2 dir=$root/build-fuzz
    local corpus=$dir/corpus/$name out=$dir/run/$name
    local seeds=() seed status runs coverage finding
    # The run before stays beside, with any input it kept, for one more run.
    rm -rf "$out.before"
    [ ! -d "$out" ] || mv "$out" "$out.before"
    mkdir -p "$corpus" "$out/tmp"
    # The files of the repository the reader reads, as they are today.
    case "$name" in
        settings | sandbox-ini) cp "$root/dist/brawlrune.ini" "$corpus/shipped-brawlrune.ini" ;;
        scenario) cp "$root"/sandbox/scenarios/*.brawl "$corpus/" ;;
    esac
    for seed in "$root/tests/fuzz/seeds/$name" "$root/tests/fuzz/findings/$name"; do
        [ -d "$seed" ] && seeds+=("$seed")
    done
    status=0
    TMPDIR="$out/tmp" "$dir/fuzz-$name" -max_total_time="$seconds" -timeout=10 \
        -print_final_stats=1 -artifact_prefix="$out/" "$corpus" ${seeds[@]+"${seeds[@]}"} \
        >"$out/log.txt" 2>&1 || status=$?
    rm -rf "$out/tmp"
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$out/log.txt" | tail -n 1)
    coverage=$(grep -o 'cov: [0-9]*' "$out/log.txt" | tail -n 1 | cut -d' ' -f2)
    if [ "$status" -eq 0 ]; then
        printf '%-12s %10s executions  coverage %5s  clean for %s s\n' \
            "$name" "${runs:-?}" "${coverage:-?}" "$seconds"
        return 0
    fi
    finding=$(ls "$out"/crash-* "$out"/leak-* "$out"/timeout-* "$out"/oom-* 2>/dev/null | head -n 1)
    printf '%-12s %10s executions  coverage %5s  FINDING\n' "$name" "${runs:-?}" "${coverage:-?}"
    grep -m 1 -E '^==[0-9]+==ERROR|runtime error|broken rule|ALARM|out-of-memory' "$out/log.txt" |
        sed 's/^/    /' || true
    if [ -n "$finding" ]; then
        printf '    input kept: %s\n' "$finding"
        # Its files in the run's folder: a program stopped by a finding
        # leaves them.
        printf '    reproduce:  TMPDIR=%s %s %s\n' "$out" "$dir/fuzz-$name" "$finding"
    fi
    printf '    the whole log: %s\n' "$out/log.txt"
    return 1
}

# The Wine prefix is made on first use, by the build's Wine runner.
wine_first_time() {
    [ -f "$build/wineprefix/.brawlrune-ready" ] || echo "; first time: Wine makes its prefix, about 20 seconds"
}

# The C++ files git knows of.
cxx_files() {
    git -C "$root" ls-files -- '*.cpp' '*.h'
}

case "$command" in
    build)
        need_tools "${tools[@]}"
        configure_and_build "$preset"
        ;;
    test)
        need_tools "${tools[@]}"
        if [ "$preset" = native ]; then
            configure_and_build_native
            log "running the native tests (ctest in build-fuzz, $jobs jobs)"
            cd "$build"
            exec ctest --output-on-failure -j "$jobs" ${ctest_args[@]+"${ctest_args[@]}"}
        fi
        configure_and_build "$preset"
        log "running the tests (ctest --preset $preset, $jobs jobs$(wine_first_time))"
        ctest --preset "$preset" -j "$jobs" ${ctest_args[@]+"${ctest_args[@]}"}
        ;;
    sandbox)
        need_tools "${tools[@]}"
        configure_and_build tests hidden
        first=$(wine_first_time)
        [ -z "$first" ] || log "starting Wine${first}"
        # Scenario and INI paths are taken from the folder dev.sh was started in.
        cd "${OLDPWD:-$root}"
        exec "$build/bin/run-sandbox.sh" ${sandbox_args[@]+"${sandbox_args[@]}"}
        ;;
    fuzz)
        need_tools fuzz
        configure_and_build_native
        [ ${#fuzz_names[@]} -gt 0 ] || mapfile -t fuzz_names < <(fuzz_targets)
        log "fuzzing ${fuzz_names[*]}, ${fuzz_seconds} s each"
        findings=0
        for name in "${fuzz_names[@]}"; do
            fuzz_one "$name" "$fuzz_seconds" || findings=$((findings + 1))
        done
        if [ "$findings" -gt 0 ]; then
            log "$findings of ${#fuzz_names[@]} targets found a fault (CONTRIBUTING.md: a finding as a test)"
            exit 1
        fi
        log "every target ran clean"
        ;;
    dist)
        need_tools build
        # Every file of the archive carries the time of the last commit.
        if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
            SOURCE_DATE_EPOCH=$(git -C "$root" log -1 --format=%ct)
        fi
        export SOURCE_DATE_EPOCH
        configure_and_build release
        rm -f "$root"/brawlrune-*.zip
        cp "$root/build-release"/brawlrune-*.zip "$root/build-release/SHA256SUMS" "$root/"
        archive=$(cd "$root" && ls brawlrune-*.zip)
        log "wrote $archive and SHA256SUMS:"
        cat "$root/SHA256SUMS"
        case "$archive" in
            *-modified.zip)
                log "the tree has changes that are not committed: $archive is not the release" \
                    "(the release is packed from a clean checkout of its commit)"
                ;;
        esac
        ;;
    dist-twice)
        need_tools build googletest
        scratch=$(mktemp -d "${TMPDIR:-/tmp}/brawlrune-dist.XXXXXX")
        trap 'rm -rf "$scratch"' EXIT
        commit=$(git -C "$root" rev-parse HEAD)
        for clone in first/brawlrune second/elsewhere-named; do
            git clone -q --no-checkout "$root" "$scratch/$clone"
            git -C "$scratch/$clone" checkout -q "$commit"
            log "packing $commit in $scratch/$clone"
            BRAWLRUNE_JOBS=$jobs "$scratch/$clone/dev.sh" dist >/dev/null
        done
        first="$scratch/first/brawlrune" second="$scratch/second/elsewhere-named"
        if ! cmp "$first/SHA256SUMS" "$second/SHA256SUMS" >/dev/null; then
            log "the two archives differ:"
            cat "$first/SHA256SUMS" "$second/SHA256SUMS" >&2
            exit 1
        fi
        cmp "$first"/brawlrune-*.zip "$second"/brawlrune-*.zip
        log "both clones packed the same archive:"
        cat "$first/SHA256SUMS"
        # What ships is what the tests run: the tests build of the same commit
        # has the archive's plugins' code.
        log "building the tested plugins of $commit in $scratch/first/brawlrune (tests preset)"
        (cd "$first" && cmake --preset tests >/dev/null &&
            cmake --build --preset tests -j "$jobs" --target brawlrune brawlrune_trace >/dev/null)
        bash "$first/tests/dist/check-shipped-code.sh" "$(ls "$first"/brawlrune-*.zip)" \
            "$first/build/bin" "$(command -v i686-w64-mingw32-objcopy)"
        ;;
    tidy)
        need_tools build tidy
        cmake --preset clang >/dev/null
        # The C++ files the clang preset compiles, of the product, the text helpers, the tools,
        # the recorder and the sandbox (the tests are not analysed).
        mapfile -t sources < <(sed -n 's/^ *"file": "\(.*\)",\{0,1\}$/\1/p' \
            "$root/build-clang/compile_commands.json" |
            grep -E "^$root/(plugin|rules|engine|platform|recorder|text|tools|sandbox)/" | LC_ALL=C sort -u)
        [ ${#sources[@]} -gt 0 ] || { log "no sources in build-clang/compile_commands.json"; exit 1; }
        log "clang-tidy over ${#sources[@]} files ($jobs at a time)"
        findings=$(mktemp "${TMPDIR:-/tmp}/brawlrune-tidy.XXXXXX")
        trap 'rm -f "$findings"' EXIT
        status=0
        printf '%s\n' "${sources[@]}" |
            xargs -P "$jobs" -n 4 clang-tidy -p "$root/build-clang" --quiet \
                --extra-arg=-Wsign-conversion >"$findings" 2>/dev/null || status=$?
        # A header's finding comes once for each file that includes it.
        if [ "$status" -ne 0 ] || grep -q ': \(warning\|error\): ' "$findings"; then
            awk '/: (warning|error): / { keep = !seen[$0]++ } keep' "$findings"
            log "clang-tidy has findings; fix each, or suppress it at its line:" \
                "// NOLINT(check): why"
            exit 1
        fi
        log "clang-tidy finds nothing in ${#sources[@]} files"
        ;;
    format-check|format)
        need_tools format
        cd "$root"
        if [ "$command" = format ]; then
            cxx_files | xargs clang-format-14 -i
            exit 0
        fi
        unformatted=0
        while read -r file; do
            if ! clang-format-14 --dry-run --Werror "$file" >/dev/null 2>&1; then
                echo "$file"
                unformatted=$((unformatted + 1))
            fi
        done < <(cxx_files)
        if [ "$unformatted" -gt 0 ]; then
            log "$unformatted files are not formatted as .clang-format says (./dev.sh format;" \
                "clang-format-14 --dry-run FILE shows where)"
            exit 1
        fi
        log "every C++ file is formatted as .clang-format says"
        ;;
esac
