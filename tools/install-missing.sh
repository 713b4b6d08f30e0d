#!/bin/sh
# Installs the Debian packages named, only those missing: apt-get as root, through sudo otherwise.
# Usage: tools/install-missing.sh WHO PACKAGE...   (WHO names the caller in the messages)
set -e
who=$1
shift
missing=""
for p in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done
[ -z "$missing" ] && exit 0
if [ "$(id -u)" -eq 0 ]; then
    SUDO=""
elif command -v sudo >/dev/null 2>&1; then
    SUDO="sudo"
else
    echo "$who: need root or sudo to install:$missing" >&2
    exit 1
fi
echo "$who: installing$missing"
export DEBIAN_FRONTEND=noninteractive
# A fresh machine may have no package lists yet, or stale ones.
$SUDO apt-get install -y -q --no-install-recommends $missing </dev/null || {
    $SUDO apt-get update -q
    $SUDO apt-get install -y -q --no-install-recommends $missing </dev/null
}
