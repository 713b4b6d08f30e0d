#!/bin/sh
# Installs the Debian packages the browser tests need (headless Chromium and the websocket client
# the runner speaks the DevTools protocol with), and only those missing.
# Runs apt-get as root, or through sudo otherwise.
set -e
PKGS="chromium python3 python3-websocket python3-pil"
missing=""
for p in $PKGS; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done
if [ -z "$missing" ]; then
    echo "webtests: all packages present ($PKGS)"
    exit 0
fi
if [ "$(id -u)" -eq 0 ]; then
    SUDO=""
elif command -v sudo >/dev/null 2>&1; then
    SUDO="sudo"
else
    echo "webtests: need root or sudo to install:$missing" >&2
    exit 1
fi
echo "webtests: installing$missing"
export DEBIAN_FRONTEND=noninteractive
# a fresh machine may have no package lists yet
$SUDO apt-get install -y --no-install-recommends $missing || {
    $SUDO apt-get update
    $SUDO apt-get install -y --no-install-recommends $missing
}
