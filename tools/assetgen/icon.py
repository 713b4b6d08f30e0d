"""The program's icon, at the sizes a desktop asks for: a garland ring round a heart on red.

Drawn once in 512 units and scaled; the smallest sizes leave the flowers out, which would only
blur there.
"""
import math

from gfx import P, Pic, circle, heart_path, marigold, paint, radgrad, rrect, shade, sparkle, stroke

SIZES = (16, 24, 32, 48, 64, 128, 256, 512)


def icon(size):
    pic = Pic(size, size)
    c = pic.ctx
    c.scale(size / 512.0, size / 512.0)
    rrect(c, 16, 16, 480, 480, 112)
    c.set_source(radgrad(210, 330, 40, 420, [(0, shade(P["red"], 0.15)), (0.7, P["red"]), (1, P["maroon"])]))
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
    return pic


def register(reg):
    for s in SIZES:
        reg["mandapora-icon-%d.png" % s] = (icon, (s,))
