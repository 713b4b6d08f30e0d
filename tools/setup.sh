#!/usr/bin/env bash
# Installs the Debian packages the build needs (only those missing; apt-get as root, sudo
# otherwise), builds what the command needs, then:
#   tools/setup.sh run [ARGS...]   builds the program and its assets, starts the game (window)
#   tools/setup.sh test            runs every test (CTest)
#   tools/setup.sh build           only builds
#   tools/setup.sh web-build       also builds the page into build/web/ (emcc; docs/web.md)
#   tools/setup.sh web             builds the page and serves it on http://127.0.0.1:8080/
# "test" builds the page too, for the browser tests, and the asan preset's program.
# Warnings are errors in CI and in the presets developers use, never in a user's build:
# MP_WARNINGS_AS_ERRORS=ON (set by .ci/run) turns them on here.
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(
    g++ cmake ninja-build pkg-config make
    libsdl2-dev libsdl2-mixer-dev libpng-dev libnotify-dev
    libgles-dev libegl-dev libegl-mesa0 libgl1-mesa-dri
    openjdk-17-jdk-headless
    libgtest-dev libbenchmark-dev
)

# The page: Debian's emscripten, acorn for its JS optimiser, stb_image for pictures, brotli for
# the precompressed copies.
WEB_PACKAGES=(emscripten node-acorn libstb-dev python3-cairo brotli)

install_missing() { sh tools/install-missing.sh setup "$@"; }

# The page goes into build/web/, with the native build's pictures and sounds; ninja rebuilds
# only what changed.
build_web() {
    cmake --build build/default --target assets scene_facts
    install_missing "${WEB_PACKAGES[@]}"
    NODE_PATH="$(dirname "$(dpkg -L node-acorn | grep -m1 '/acorn$')")"
    export NODE_PATH
    if [ ! -f build/web-obj/build.ninja ] ||
        ! grep -q "^MP_WARNINGS_AS_ERRORS:BOOL=$WERROR\$" build/web-obj/CMakeCache.txt; then
        cmake --preset web -DMP_WARNINGS_AS_ERRORS="$WERROR"
    fi
    cmake --build --preset web
}

# The asan preset's program, for the sanitized monkey test (reliability_monkey_asan): that one
# target, in build/asan/.
build_asan() {
    if [ ! -f build/asan/build.ninja ] ||
        ! grep -q "^MP_WARNINGS_AS_ERRORS:BOOL=$WERROR\$" build/asan/CMakeCache.txt; then
        cmake --preset asan -DMP_WARNINGS_AS_ERRORS="$WERROR"
    fi
    cmake --build build/asan --target mandapora
}

WERROR=${MP_WARNINGS_AS_ERRORS:-OFF}

install_missing "${PACKAGES[@]}"

# The asset generator brings its own list of packages; the browser tests theirs (only for "test").
sh tools/assetgen/install-deps.sh
if [ "${1:-build}" = test ]; then sh tests/web/install-deps.sh; fi

cmake --preset default -DMP_WARNINGS_AS_ERRORS="$WERROR"

case "${1:-build}" in
    run)
        shift
        # Only what playing needs: the program, its library and the pictures and sounds.
        cmake --build build/default --target mandapora assets
        exec ./build/default/mandapora "$@"
        ;;
    test)
        cmake --build build/default
        build_web
        build_asan
        ctest --preset default -j "$(nproc)"
        ;;
    build)
        cmake --build build/default
        ;;
    web-build)
        build_web
        ;;
    web)
        build_web
        echo "setup: the page is at http://127.0.0.1:8080/ (Ctrl-C stops it)"
        # Our own static server: the precompressed files by Accept-Encoding, the right types.
        exec python3 tools/web_server.py --port 8080 build/web
        ;;
    *)
        echo "usage: tools/setup.sh [build|run [ARGS...]|test|web-build|web]" >&2
        exit 2
        ;;
esac
