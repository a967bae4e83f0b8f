#!/usr/bin/env bash
# One entry point for everything: installs what a fresh Debian machine lacks,
# builds the 32-bit plugin with mingw-w64 and runs it under Wine.
#
#   ./dev.sh test                 build and run every test (ctest under Wine)
#   ./dev.sh sandbox [ARGS...]    build and run the plugin in the sandbox
#                                 (no ARGS: the default scenario)
#   ./dev.sh dist                 build the release archive brawlrune-<version>.zip
#   ./dev.sh build                install and build only
set -euo pipefail
cd "$(dirname "$0")"
root=$(pwd)
build="$root/build"

log() { printf '[dev.sh] %s\n' "$*" >&2; }

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

install_tools() {
    local packages=()
    dpkg --print-foreign-architectures | grep -qx i386 || {
        log "adding the i386 architecture (Wine runs the 32-bit programs)"
        as_root dpkg --add-architecture i386
    }
    command -v i686-w64-mingw32-g++-posix >/dev/null || packages+=(g++-mingw-w64-i686-posix)
    command -v i686-w64-mingw32-objdump >/dev/null || packages+=(binutils-mingw-w64-i686)
    command -v cmake >/dev/null || packages+=(cmake)
    command -v make >/dev/null || packages+=(make)
    command -v zip >/dev/null || packages+=(zip)
    command -v unzip >/dev/null || packages+=(unzip)
    command -v rsvg-convert >/dev/null || packages+=(librsvg2-bin)
    [ -f /usr/src/googletest/CMakeLists.txt ] || packages+=(googletest)
    command -v wine >/dev/null || packages+=(wine)
    dpkg -s wine32:i386 >/dev/null 2>&1 || packages+=(wine32:i386)
    if [ ${#packages[@]} -gt 0 ]; then
        log "installing ${packages[*]}"
        as_root apt-get update -qq
        as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq \
            "${packages[@]}" >/dev/null
    fi
}

# configure_and_build [DIR [BUILD_TYPE]]: the test build by default.
configure_and_build() {
    local dir=${1:-$build} type=${2:-RelWithDebInfo}
    cmake -S "$root" -B "$dir" -G "Unix Makefiles" \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-i686-mingw.cmake" \
        -DCMAKE_BUILD_TYPE="$type" >/dev/null
    cmake --build "$dir" -j "$(nproc)"
}

# Leaves no wineserver behind: it ends by itself once its last program has;
# only one that still lingers after that is stopped.
stop_wine() {
    WINEPREFIX="$build/wineprefix" timeout 30 wineserver -w >/dev/null 2>&1 ||
        WINEPREFIX="$build/wineprefix" wineserver -k >/dev/null 2>&1 || true
}

prepare_wine() {
    # The wrapper makes the prefix on first use; running it once here keeps
    # that out of the first test's time.
    "$build/wine-run.sh" cmd /c exit 0 >/dev/null 2>&1 || true
}

command=${1:-}
[ $# -gt 0 ] && shift
case "$command" in
    build)
        install_tools
        configure_and_build
        ;;
    test)
        install_tools
        configure_and_build
        trap stop_wine EXIT
        prepare_wine
        ctest --test-dir "$build" --output-on-failure -j "$(nproc)" "$@"
        ;;
    sandbox)
        install_tools
        configure_and_build >/dev/null
        trap stop_wine EXIT
        prepare_wine
        # Scenario and INI paths are taken from the folder dev.sh was started in.
        (cd "${OLDPWD:-$root}" && "$build/bin/run-sandbox.sh" "$@")
        ;;
    dist)
        install_tools
        cmake -S "$root" -B "$root/build-release" -G "Unix Makefiles" \
            -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-i686-mingw.cmake" \
            -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
        cmake --build "$root/build-release" --target dist -j "$(nproc)"
        cp "$root/build-release"/brawlrune-*.zip "$root/"
        log "wrote $(cd "$root" && ls brawlrune-*.zip)"
        ;;
    *)
        sed -n '2,10p' "$0" | sed 's/^# \{0,1\}//'
        exit 2
        ;;
esac
