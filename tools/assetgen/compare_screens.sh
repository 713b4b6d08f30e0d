#!/usr/bin/env bash
# Shoots every screen of the playthrough with two asset folders and prints how far apart each
# pair is (PSNR of the shots' RGB, and the worst 32-pixel square), e.g. before and after a change
# to how pictures are written.
# Usage: tools/assetgen/compare_screens.sh ASSETS_A ASSETS_B OUT_DIR [build-dir] [WxH]
set -euo pipefail
cd "$(dirname "$0")/../.."
a=$1 b=$2 out=$3 build=${4:-build/default} size=${5:-600x1000}
for side in a b; do
    dir=$out/$side
    mkdir -p "$dir"
    script=$(mktemp) data=$(mktemp -d)
    sed -E "s|^# screen: (.*)$|shot $dir/\1.png|" tests/scripts/chain_full_playthrough.txt > "$script"
    SDL_AUDIODRIVER=dummy "$build/mandapora" --headless --script "$script" --assets "${!side}" \
        --data-dir "$data" --seed 1 --size "$size" > /dev/null 2> "$out/$side.log"
    rm -rf "$script" "$data"
done
/usr/bin/python3 - "$out/a" "$out/b" <<'PY'
import os, sys
import numpy as np
from PIL import Image
a, b = sys.argv[1:3]
def db(mse):
    return float("inf") if mse == 0 else 10 * np.log10(255.0 ** 2 / mse)
print("%-28s %9s %12s %8s" % ("screen", "PSNR dB", "worst 32px", "max diff"))
for n in sorted(os.listdir(a)):
    x = np.asarray(Image.open(os.path.join(a, n)).convert("RGB"), float)
    y = np.asarray(Image.open(os.path.join(b, n)).convert("RGB"), float)
    err = ((x - y) ** 2).mean(axis=2)
    h, w = err.shape
    worst = max(err[r:r + 32, c:c + 32].mean() for r in range(0, h, 32) for c in range(0, w, 32))
    print("%-28s %9.2f %12.2f %8d" % (n, min(db(err.mean()), 99), min(db(worst), 99), np.abs(x - y).max()))
PY
