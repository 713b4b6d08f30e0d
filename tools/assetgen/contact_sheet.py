#!/usr/bin/env python3
"""Contact sheet of every generated picture, one labelled tile each.

    contact_sheet.py --assets assets --out docs/assets.png
"""
import argparse
import os
import sys

import cairo

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from assetgen import read_manifest  # noqa: E402

TILE_W, TILE_H, LABEL = 84, 100, 16
COLS = 20


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--assets", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--manifest", default=os.path.join(HERE, "manifest.txt"))
    a = ap.parse_args()
    names = [n for n in read_manifest(a.manifest) if n.endswith(".png")]
    rows = (len(names) + COLS - 1) // COLS
    sheet = cairo.ImageSurface(cairo.FORMAT_RGB24, COLS * TILE_W, rows * TILE_H)
    c = cairo.Context(sheet)
    c.set_source_rgb(1, 1, 1)
    c.paint()
    c.select_font_face("DejaVu Sans Condensed", cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_NORMAL)
    for i, n in enumerate(names):
        x0, y0 = (i % COLS) * TILE_W, (i // COLS) * TILE_H
        c.rectangle(x0 + 2, y0 + 2, TILE_W - 4, TILE_H - LABEL - 2)
        c.set_source_rgb(0.86, 0.88, 0.92)
        c.fill()
        img = cairo.ImageSurface.create_from_png(os.path.join(a.assets, n))
        bw, bh = TILE_W - 8, TILE_H - LABEL - 8
        s = min(bw / float(img.get_width()), bh / float(img.get_height()))
        c.save()
        c.translate(x0 + (TILE_W - img.get_width() * s) / 2.0, y0 + 4 + (bh - img.get_height() * s) / 2.0)
        c.scale(s, s)
        c.set_source_surface(img, 0, 0)
        c.get_source().set_filter(cairo.FILTER_GOOD)
        c.paint()
        c.restore()
        label = n[:-4]
        size = 9.0
        c.set_font_size(size)
        while c.text_extents(label).width > TILE_W - 4 and size > 5:
            size -= 0.5
            c.set_font_size(size)
        ext = c.text_extents(label)
        c.move_to(x0 + (TILE_W - ext.width) / 2.0 - ext.x_bearing, y0 + TILE_H - 4)
        c.set_source_rgb(0.1, 0.1, 0.15)
        c.show_text(label)
    sheet.write_to_png(a.out)
    print("contact sheet: %d pictures -> %s" % (len(names), a.out))


if __name__ == "__main__":
    main()
