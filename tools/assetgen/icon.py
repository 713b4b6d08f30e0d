"""The program's icon, at the sizes a desktop and a web page ask for: a garland ring round a heart
on red; also as a scalable SVG (cairo's SVG surface) and as a maskable web icon.

Drawn once in 512 units and scaled; the smallest sizes leave the flowers out, which would only
blur there. The maskable icon fills its whole square (a launcher cuts its own shape out of it)
and keeps the art inside the middle 80 % circle, which every mask leaves.
"""
import math
import re

import cairo

from gfx import P, Pic, circle, heart_path, marigold, paint, radgrad, rrect, shade, sparkle, stroke

SIZES = (16, 24, 32, 48, 64, 128, 192, 256, 512)
MASKABLE_SIZES = (192, 512)
# the art (the sparkle the farthest) reaches 250 units from the middle; a mask keeps 0.4 of the side
MASKABLE_SCALE = 0.4 * 512 / 250.0


def draw(c, size, maskable=False):
    """The icon in 512 units on c (y up, 512 x 512); size picks the detail."""
    red = radgrad(210, 330, 40, 420, [(0, shade(P["red"], 0.15)), (0.7, P["red"]), (1, P["maroon"])])
    if maskable:
        c.rectangle(0, 0, 512, 512)
        c.set_source(red)
        c.fill()
        c.translate(256, 256)
        c.scale(MASKABLE_SCALE, MASKABLE_SCALE)
        c.translate(-256, -256)
    else:
        rrect(c, 16, 16, 480, 480, 112)
        c.set_source(red)
        c.fill_preserve()
        stroke(c, shade(P["maroon"], -0.3), 10 if size >= 48 else 24)
    circle(c, 256, 256, 176)
    stroke(c, P["gold"], 26 if size >= 48 else 40)
    if size >= 48:
        for i in range(10):
            a = math.radians(90 + i * 36)
            marigold(c, 256 + 176 * math.cos(a), 256 + 176 * math.sin(a), 34,
                     P["marigold"] if i % 2 else P["gold"])
    heart_path(c, 256, 236, 118)
    paint(c, P["rose"] if size >= 32 else P["white"], P["white"], 12 if size >= 48 else 28)
    if size >= 64:
        heart_path(c, 226, 270, 34)
        c.set_source_rgba(1, 1, 1, 0.45)
        c.fill()
        sparkle(c, 404, 404, 40, (1, 0.97, 0.8, 1))


def icon(size, maskable=False):
    pic = Pic(size, size, opaque=maskable)
    c = pic.ctx
    c.scale(size / 512.0, size / 512.0)
    draw(c, size, maskable)
    return pic


def svg(path):
    """The 512 icon as SVG. cairo numbers a document's ids from a count kept per process; they are
    renumbered from 1 here, so the file is the same whichever worker drew it."""
    surface = cairo.SVGSurface(path, 512, 512)
    surface.restrict_to_version(cairo.SVG_VERSION_1_1)
    c = cairo.Context(surface)
    c.set_line_join(cairo.LINE_JOIN_ROUND)
    c.set_line_cap(cairo.LINE_CAP_ROUND)
    c.translate(0, 512)
    c.scale(1, -1)
    draw(c, 512)
    surface.finish()
    with open(path, encoding="utf-8") as f:
        text = f.read()
    ids = {}

    def renumber(m):
        key = m.group(0)
        if key not in ids:
            ids[key] = "%s%d" % (m.group(1), len([k for k in ids if k.startswith(m.group(1))]) + 1)
        return ids[key]

    text = re.sub(r"\b(surface|source|image|pattern|linear-pattern|radial-pattern|clip|mask|glyph|"
                  r"filter|path|image-source|clip-path)(\d+)\b", renumber, text)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def register(reg):
    for s in SIZES:
        reg["mandapora-icon-%d.png" % s] = (icon, (s,))
    for s in MASKABLE_SIZES:
        reg["mandapora-icon-maskable-%d.png" % s] = (icon, (s, True))
    reg["mandapora.svg"] = (svg, ())
