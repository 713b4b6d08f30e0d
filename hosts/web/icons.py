#!/usr/bin/env python3
"""The page's icons, drawn with cairo like the game's own pictures: two gold wedding rings on a
marigold disc with a red rim. A maskable variant keeps the rings inside the safe circle.

    icons.py OUTDIR    writes icon-192.png, icon-512.png, icon-maskable-512.png
"""
import math
import os
import sys

import cairo


def draw(size, maskable):
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, size, size)
    c = cairo.Context(surface)
    c.scale(size / 512.0, size / 512.0)
    if maskable:
        c.set_source_rgb(0.70, 0.15, 0.18)
        c.paint()
        c.translate(256, 256)
        c.scale(0.78, 0.78)
        c.translate(-256, -256)
    # Rim and disc.
    c.arc(256, 256, 250, 0, 2 * math.pi)
    c.set_source_rgb(0.70, 0.15, 0.18)
    c.fill()
    c.arc(256, 256, 222, 0, 2 * math.pi)
    grad = cairo.RadialGradient(220, 200, 20, 256, 256, 222)
    grad.add_color_stop_rgb(0, 1.0, 0.80, 0.30)
    grad.add_color_stop_rgb(1, 0.98, 0.55, 0.10)
    c.set_source(grad)
    c.fill()
    # Petals round the edge.
    c.set_source_rgba(1.0, 0.93, 0.55, 0.8)
    for i in range(16):
        a = i * math.pi / 8
        c.arc(256 + 190 * math.cos(a), 256 + 190 * math.sin(a), 16, 0, 2 * math.pi)
        c.fill()
    # Two rings, interlocked.
    for cx, tint in ((205, (1.0, 0.85, 0.25)), (307, (1.0, 0.78, 0.18))):
        c.set_line_width(30)
        c.arc(cx, 280, 78, 0, 2 * math.pi)
        c.set_source_rgb(0.55, 0.32, 0.05)
        c.stroke_preserve()
        c.set_line_width(20)
        c.set_source_rgb(*tint)
        c.stroke()
    # A stone on the right ring.
    c.move_to(307, 168)
    c.line_to(335, 196)
    c.line_to(307, 224)
    c.line_to(279, 196)
    c.close_path()
    c.set_source_rgb(0.85, 0.95, 1.0)
    c.fill_preserve()
    c.set_line_width(5)
    c.set_source_rgb(0.35, 0.55, 0.75)
    c.stroke()
    return surface


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    draw(192, False).write_to_png(os.path.join(out, 'icon-192.png'))
    draw(512, False).write_to_png(os.path.join(out, 'icon-512.png'))
    draw(512, True).write_to_png(os.path.join(out, 'icon-maskable-512.png'))


if __name__ == '__main__':
    main()
