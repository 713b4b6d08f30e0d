#!/usr/bin/env bash
# Plays the whole game headless and keeps a screenshot of every screen in docs/screens/.
# Usage: tools/screens.sh [build-dir]   (after a build; needs headless GL)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/default}
out=docs/screens
mkdir -p "$out"
script=$(mktemp)
data=$(mktemp -d)
trap 'rm -rf "$script" "$data"' EXIT
# Each "# screen: NAME" line of the playthrough becomes a screenshot at that moment.
sed -E "s|^# screen: (.*)$|shot $out/\1.png|" tests/scripts/chain_full_playthrough.txt > "$script"
# 3:5, the game's own shape: the frame fills the window, no bands.
"$build/mandapora" --headless --script "$script" --assets assets --data-dir "$data" --seed 1 --size 600x1000 > /dev/null
# Small copies: the README shows them as thumbnails.
for f in "$out"/*.png; do
    if command -v convert > /dev/null && convert -version > /dev/null 2>&1; then
        convert "$f" -resize 384x640 -strip PNG8:"$f"
    fi
done
ls "$out"
