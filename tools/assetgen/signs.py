"""The signs that a picture left the game: a saved photo's tray with an arrow going down into it,
a shared one's arrow leaving a box, each on a cream medallion with a gold rim and a few sparkles.

Drawn for a child, without words: they pop up for a moment beside the button that was pressed.
"""
from gfx import P, Pic, circle, fill, poly, radgrad, rrect, shade, sparkle, stroke

SIZE = 150


def medallion(c, x, y, r):
    circle(c, x, y - r * 0.05, r)
    fill(c, (0, 0, 0, 0.2))
    circle(c, x, y, r)
    c.set_source(radgrad(x - r * 0.3, y + r * 0.35, r * 0.1, r * 1.1,
                         [(0, P["ivory"]), (0.7, P["cream"]), (1, shade(P["gold"], 0.3))]))
    c.fill_preserve()
    stroke(c, P["gold"], 7)


def sign(kind):
    pic = Pic(SIZE, SIZE)
    c = pic.ctx
    x = y = SIZE / 2.0
    r = SIZE / 2.0 - 14
    medallion(c, x, y, r)
    ink = P["green"] if kind == "saved" else P["blue"]
    c.save()
    c.translate(x, y)
    if kind == "saved":
        # A tray, and the arrow going down into it.
        c.move_to(-30, -6)
        c.line_to(-30, -26)
        c.line_to(30, -26)
        c.line_to(30, -6)
        stroke(c, ink, 9)
        c.move_to(0, 34)
        c.line_to(0, -2)
        stroke(c, ink, 10)
        poly(c, [(-17, 4), (0, -16), (17, 4)])
        fill(c, ink)
    else:
        # An open box, and the arrow leaving it upwards to the side.
        rrect(c, -30, -30, 44, 44, 8)
        stroke(c, ink, 8)
        c.move_to(-8, -8)
        c.line_to(22, 22)
        stroke(c, ink, 10)
        poly(c, [(6, 30), (32, 32), (30, 6)])
        fill(c, ink)
    c.restore()
    # Sparkles on the rim.
    for sx, sy, sr in ((x + r * 0.8, y + r * 0.8, 13), (x - r * 0.85, y + r * 0.55, 9), (x + r * 0.9, y - r * 0.6, 8)):
        sparkle(c, sx, sy, sr, P["gold"])
    return pic


def register(reg):
    reg["sign_saved.png"] = (sign, ("saved",))
    reg["sign_shared.png"] = (sign, ("shared",))
