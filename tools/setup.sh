#!/usr/bin/env bash
# Installs the Debian packages the build needs (only those missing; apt-get as root, sudo
# otherwise), builds what the command needs, then:
#   tools/setup.sh run [ARGS...]   builds the program and its assets, starts the game (window)
#   tools/setup.sh test            runs every test (CTest)
#   tools/setup.sh build           only builds
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(
    g++ cmake ninja-build pkg-config make
    libsdl2-dev libsdl2-mixer-dev libpng-dev libnotify-dev
    libgles-dev libegl-dev libegl-mesa0 libgl1-mesa-dri
    openjdk-17-jdk-headless
    libgtest-dev libbenchmark-dev
)

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

missing=()
for p in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
if [ "${#missing[@]}" -gt 0 ]; then
    echo "setup: installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    as_root apt-get update -q
    as_root apt-get install -y -q --no-install-recommends "${missing[@]}" </dev/null
fi

# The asset generator brings its own list of packages.
if [ -f tools/assetgen/install-deps.sh ]; then
    bash tools/assetgen/install-deps.sh </dev/null
fi

cmake --preset default

case "${1:-build}" in
    run)
        shift
        # Only what playing needs: the program, its library and the pictures and sounds.
        cmake --build build/default --target mandapora assets
        exec ./build/default/mandapora "$@"
        ;;
    test)
        cmake --build build/default
        ctest --preset default -j "$(nproc)"
        ;;
    build)
        cmake --build build/default
        ;;
    *)
        echo "usage: tools/setup.sh [build|run [ARGS...]|test]" >&2
        exit 2
        ;;
esac
