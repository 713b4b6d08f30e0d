#!/usr/bin/env bash
# Installs the Debian packages a command needs (only those missing; apt-get as root, sudo
# otherwise), builds what it needs, then:
#   tools/setup.sh run [ARGS...]   builds the program and its assets, starts the game (window)
#   tools/setup.sh test            runs every test (CTest)
#   tools/setup.sh build           only builds, the tests and benchmarks too
#   tools/setup.sh deb             builds the Debian package build/default/mandapora_*.deb
#   tools/setup.sh web-build       also builds the page into build/web/ (emcc; docs/web.md)
#   tools/setup.sh web             builds the page and serves it on http://127.0.0.1:8080/
# "run" installs only what playing needs (no JDK, GoogleTest or Google Benchmark: the build
# leaves out what they make). "test" builds the page too, for the browser tests, and the asan
# preset's program.
# Warnings are errors in CI and in the presets developers use, never in a user's build:
# MP_WARNINGS_AS_ERRORS=ON (set by .ci/run) turns them on here.
set -euo pipefail
cd "$(dirname "$0")/.."

# Building and playing: the compiler and build tools, SDL2 and its mixer, libpng, libnotify for
# the saved-photo notices, GLES through EGL with Mesa's drivers.
PACKAGES=(
    g++ cmake ninja-build pkg-config make
    libsdl2-dev libsdl2-mixer-dev libpng-dev libnotify-dev
    libgles-dev libegl-dev libegl-mesa0 libgl1-mesa-dri
)

# The tests and benchmarks: a JDK for the JNI contract test, GoogleTest, Google Benchmark; the
# packaging tests' tools (dpkg-shlibdeps and file for cpack, lintian, appstreamcli,
# desktop-file-validate).
TEST_PACKAGES=(
    openjdk-17-jdk-headless libgtest-dev libbenchmark-dev
    dpkg-dev file lintian appstream desktop-file-utils
)

# The Debian package: cpack's dependency list comes from dpkg-shlibdeps, which needs file.
DEB_PACKAGES=(dpkg-dev file)

# The page: Debian's emscripten, acorn for its JS optimiser, stb_image for pictures, the JDK's
# jni.h for the bridge's types, brotli for the precompressed copies.
WEB_PACKAGES=(emscripten node-acorn libstb-dev python3-cairo openjdk-17-jdk-headless brotli)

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
COMMAND=${1:-build}
case "$COMMAND" in
    run | test | build | deb | web-build | web) ;;
    *)
        echo "usage: tools/setup.sh [build|run [ARGS...]|test|deb|web-build|web]" >&2
        exit 2
        ;;
esac

# Playing builds the JVM backend and the tests only if their packages happen to be there (AUTO);
# the developers' commands want them, and fail when they cannot be built (ON).
case "$COMMAND" in
    test | build)
        install_missing "${PACKAGES[@]}" "${TEST_PACKAGES[@]}"
        OPTIONAL=ON
        ;;
    *)
        install_missing "${PACKAGES[@]}"
        OPTIONAL=AUTO
        ;;
esac

# The asset generator brings its own list of packages; the browser and window tests theirs (only
# for "test").
sh tools/assetgen/install-deps.sh
if [ "$COMMAND" = test ]; then
    sh tests/web/install-deps.sh
    sh tests/desktop/install-deps.sh
fi

cmake --preset default -DMP_WARNINGS_AS_ERRORS="$WERROR" -DMP_JVM="$OPTIONAL" -DMP_TESTS="$OPTIONAL"

case "$COMMAND" in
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
    deb)
        install_missing "${DEB_PACKAGES[@]}"
        cmake --build build/default --target mandapora assets
        (cd build/default && cpack -G DEB)
        ls build/default/mandapora_*.deb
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
esac
