#!/usr/bin/env bash
# One entry point for everything: installs what a Debian machine lacks, builds
# the 32-bit plugin with mingw-w64 and runs it under Wine.
#
#   ./dev.sh test [--clang] [ARGS...]  build and run every test (ctest under Wine;
#                                 --clang: the clang build, in build-clang)
#   ./dev.sh sandbox [ARGS...]    build and run the plugin in the sandbox
#                                 (no ARGS: the default scenario)
#   ./dev.sh dist                 build the release archive brawlrune-<version>.zip
#                                 and SHA256SUMS
#   ./dev.sh dist-twice           build it in two fresh clones of the last commit
#                                 and check that both archives are the same
#   ./dev.sh build [--clang]      install and build only
#   ./dev.sh format-check         check the C++ files against .clang-format
#   ./dev.sh format               reformat the C++ files
#
# BRAWLRUNE_JOBS sets the number of parallel jobs (default: the processors).
set -euo pipefail
cd "$(dirname "$0")"
root=$(pwd)
build="$root/build"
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

# configure_and_build PRESET [TARGET]: the build of a preset of
# CMakePresets.json, in its folder.
configure_and_build() {
    local preset=$1 target=${2:-all}
    cmake --preset "$preset" >/dev/null
    if [ "$preset" != clang ]; then
        cmake --build "$(preset_dir "$preset")" --target "$target" -j "$jobs"
        return
    fi
    # GNU ld notes each constant of the C++ library (a typeinfo name, a digit
    # table) that clang's objects and libstdc++ both hold, padded differently
    # by the two compilers; the text is the same and one copy is kept. Only
    # those notes are left out (parallel links may cut a note into pieces, so
    # every piece is known by the note's ending).
    cmake --build "$(preset_dir "$preset")" --target "$target" -j "$jobs" 2>&1 |
        awk '/ has different size$/ { n++; next }
             { print; fflush() }
             END { if (n) printf "[dev.sh] left out %d ld notes on C++ library constants\n", n > "/dev/stderr" }'
}

preset_dir() {
    case "$1" in
        tests) echo "$root/build" ;;
        clang) echo "$root/build-clang" ;;
        release) echo "$root/build-release" ;;
    esac
}

# One wineserver serves the whole run, started here with its output and that
# of Wine's own services going nowhere: the first test to start it would
# otherwise hand them its output, and ctest would wait for them to end before
# that test counts as ended. It is stopped with what Wine left running.
prepare_wine() {
    # The wrapper makes the prefix on first use; then the server it used ends.
    "$build/wine-run.sh" cmd /c exit 0 </dev/null >/dev/null 2>&1 || true
    WINEPREFIX="$build/wineprefix" timeout 30 wineserver -w >/dev/null 2>&1 || true
    WINEPREFIX="$build/wineprefix" wineserver -p </dev/null >/dev/null 2>&1 || true
    "$build/wine-run.sh" cmd /c exit 0 </dev/null >/dev/null 2>&1 || true
}

stop_wine() {
    WINEPREFIX="$build/wineprefix" wineserver -k >/dev/null 2>&1 || true
    WINEPREFIX="$build/wineprefix" timeout 30 wineserver -w >/dev/null 2>&1 || true
}

# The C++ files git knows of.
cxx_files() {
    git -C "$root" ls-files -- '*.cpp' '*.h'
}

# Choose the build from a leading --clang.
preset=tests
tools=(build googletest wine render)
choose_compiler() {
    if [ "${1:-}" = --clang ]; then
        preset=clang
        build="$root/build-clang"
        tools+=(clang)
    fi
}

command=${1:-}
[ $# -gt 0 ] && shift
case "$command" in
    build)
        choose_compiler "$@"
        need_tools "${tools[@]}"
        configure_and_build "$preset"
        ;;
    test)
        choose_compiler "$@"
        [ "$preset" = clang ] && shift
        need_tools "${tools[@]}"
        configure_and_build "$preset"
        trap stop_wine EXIT
        prepare_wine
        ctest --test-dir "$build" --output-on-failure -j "$jobs" "$@"
        ;;
    sandbox)
        need_tools "${tools[@]}"
        configure_and_build tests >/dev/null
        trap stop_wine EXIT
        prepare_wine
        # Scenario and INI paths are taken from the folder dev.sh was started in.
        (cd "${OLDPWD:-$root}" && "$build/bin/run-sandbox.sh" "$@")
        ;;
    dist)
        need_tools build
        # Every file of the archive carries the time of the last commit.
        if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
            SOURCE_DATE_EPOCH=$(git -C "$root" log -1 --format=%ct)
        fi
        export SOURCE_DATE_EPOCH
        configure_and_build release dist
        rm -f "$root"/brawlrune-*.zip
        cp "$root/build-release"/brawlrune-*.zip "$root/build-release/SHA256SUMS" "$root/"
        log "wrote $(cd "$root" && ls brawlrune-*.zip) and SHA256SUMS:"
        cat "$root/SHA256SUMS"
        ;;
    dist-twice)
        need_tools build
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
    *)
        sed -n '2,18p' "$0" | sed 's/^# \{0,1\}//'
        exit 2
        ;;
esac
