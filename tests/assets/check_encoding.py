#!/usr/bin/env python3
"""Checks how the generator writes pictures, on a few entries of every kind.

- two runs write the same bytes (quantising must not depend on threads or time);
- each written picture is at least 42 dB (PSNR of premultiplied RGBA over the pixels either
  version draws) from cairo's full-colour drawing of it, and no larger than that drawing's PNG;
- the title's backdrop, flat art, comes out as a palette picture, so the quantiser is really used;
- a short palette (128 colours or fewer) shows no bands: the mean of every 9 x 9 square stays
  within one 8-bit step of the drawing's; a hair picture with soft shading comes out so.

    check_encoding.py --generator tools/assetgen/assetgen.py --manifest tools/assetgen/manifest.txt
"""
import argparse
import os
import struct
import subprocess
import sys
import tempfile

import cairo
import numpy as np

# a backdrop, a figure with soft shading, a small particle, a level button, a band strip, shaded
# hair, a sound
ENTRIES = ["MS_bg.png", "MS_character.png", "petal.png", "LS_level_1.png", "TJ_bg_top.png",
           "HD_HairStep_1_2.png", "Sparkle_2.mp3"]
PALETTE = ["MS_bg.png"]
SHORT_PALETTE = ["HD_HairStep_1_2.png"]


def generate(gen, manifest, out, *extra):
    subprocess.run([sys.executable, gen, "--out", out, "--manifest", manifest, "--jobs", "4",
                    "--only"] + ENTRIES + list(extra), check=True, stdout=subprocess.DEVNULL)


def premultiplied(path):
    s = cairo.ImageSurface.create_from_png(path)
    w, h, stride = s.get_width(), s.get_height(), s.get_stride()
    a = np.frombuffer(bytes(s.get_data()), np.uint8).reshape(h, stride)[:, :w * 4].reshape(h, w, 4).astype(float)
    if s.get_format() == cairo.FORMAT_RGB24:
        a[..., 3] = 255
    return a


def colour_type(path):
    with open(path, "rb") as f:
        head = f.read(33)
    return struct.unpack(">B", head[25:26])[0]


def palette_length(path):
    """Entries in the PLTE chunk, 0 without one."""
    with open(path, "rb") as f:
        data = f.read()
    at = 8
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        if kind == b"PLTE":
            return length // 3
        at += 12 + length
    return 0


def square_means(a, side=9):
    """Mean of the side x side square round each pixel (edges repeated), from an integral image."""
    r = side // 2
    p = np.pad(a, ((r + 1, r), (r + 1, r), (0, 0)), mode="edge")
    p[0, :, :] = 0
    p[:, 0, :] = 0
    c = p.cumsum(0).cumsum(1)
    h, w = a.shape[:2]
    return (c[side:side + h, side:side + w] - c[:h, side:side + w] - c[side:side + h, :w] + c[:h, :w]) / side ** 2


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--generator", required=True)
    ap.add_argument("--manifest", required=True)
    a = ap.parse_args()
    errors = []
    with tempfile.TemporaryDirectory() as tmp:
        one, two, ref = (os.path.join(tmp, d) for d in ("one", "two", "ref"))
        generate(a.generator, a.manifest, one)
        generate(a.generator, a.manifest, two)
        generate(a.generator, a.manifest, ref, "--full-colour")
        for n in ENTRIES:
            with open(os.path.join(one, n), "rb") as f1, open(os.path.join(two, n), "rb") as f2:
                if f1.read() != f2.read():
                    errors.append("%s: two runs wrote different bytes" % n)
            if not n.endswith(".png"):
                continue
            got, want = premultiplied(os.path.join(one, n)), premultiplied(os.path.join(ref, n))
            if got.shape != want.shape:
                errors.append("%s: %s, drawn as %s" % (n, got.shape[:2], want.shape[:2]))
                continue
            drawn = (got[..., 3] > 0) | (want[..., 3] > 0)
            mse = ((got - want) ** 2).mean(axis=2)[drawn].mean() if drawn.any() else 0.0
            db = float("inf") if mse == 0 else 10 * np.log10(255.0 ** 2 / mse)
            if db < 42:
                errors.append("%s: %.2f dB from its drawing, needs 42" % (n, db))
            size, full = os.path.getsize(os.path.join(one, n)), os.path.getsize(os.path.join(ref, n))
            if size > full:
                errors.append("%s: %d bytes, more than the drawing's own %d" % (n, size, full))
            if n in PALETTE and colour_type(os.path.join(one, n)) != 3:
                errors.append("%s: written in colour type %d, not as a palette" % (n, colour_type(os.path.join(one, n))))
            colours = palette_length(os.path.join(one, n))
            if 0 < colours <= 128:
                drift = np.abs(square_means(got) - square_means(want)).max()
                if drift > 1.0:
                    errors.append("%s: %d colours, a 9 x 9 square's mean %.2f steps from the drawing's" % (n, colours, drift))
            elif n in SHORT_PALETTE:
                errors.append("%s: %d palette entries, not a short palette" % (n, colours))
            print("%-20s %8.2f dB %8d bytes (drawing %d)" % (n, min(db, 99), size, full))
    for e in errors:
        print(e)
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
