"""Cake decoration: the plain cake and the layers that stack on it.

All layers are drawn on the same three tiers (scene points of the cake
scene), so pattern, icing, decoration and topper land on the cake wherever
their layout positions put them.
"""
import math

from gfx import across, backdrop_pic, in_margins, span, widening
from gfx import (P, VARIANTS, Pic, placed_part, alpha, bead_line, circle, curve_pts, drop_path, ellipse, fill,
                 flower, glow, heart_path, jewel, lingrad, marigold, paint, poly, radgrad, rrect,
                 shade, shine, smooth, sparkle, star_path, stroke, text)
import ui

CX = 402
# tiers: (bottom y, top y, half width)
TIERS = [(300, 470, 210), (470, 620, 160), (620, 760, 115)]
POS = {"cake": (402, 557), "pattern": (409, 669), "topColor": (409, 720), "decoration": (405, 672),
       "top": (427, 879)}
SIZE = {"cake": (460, 600), "pattern": (460, 760), "topColor": (460, 680), "decoration": (460, 770),
        "top": (200, 250)}
FONDANT = (1.0, 0.97, 0.92, 1)
FIVE = [(P["pink"], P["gold"]), (P["teal"], P["ivory"]), (P["marigold"], P["red"]),
        (P["purple"], P["gold"]), (P["red"], P["gold"])]


def tier_side(c, i, inset=0):
    y0, y1, hw = TIERS[i]
    hw -= inset
    c.move_to(CX - hw, y1)
    c.line_to(CX - hw, y0 + 14)
    c.curve_to(CX - hw, y0 - 10, CX + hw, y0 - 10, CX + hw, y0 + 14)
    c.line_to(CX + hw, y1)
    c.curve_to(CX + hw, y1 - 22, CX - hw, y1 - 22, CX - hw, y1)
    c.close_path()


def tier_top(c, i):
    y0, y1, hw = TIERS[i]
    ellipse(c, CX, y1, hw, 22)


def draw_cake(c):
    ellipse(c, CX, 292, 240, 30)
    paint(c, P["gold"], lw=3)
    ellipse(c, CX, 300, 226, 22)
    paint(c, shade(P["gold"], 0.3), lw=2)
    for i in range(3):
        tier_side(c, i)
        c.set_source(lingrad(CX - 220, 0, CX + 220, 0, [(0, shade(FONDANT, -0.12)), (0.4, FONDANT), (1, shade(FONDANT, -0.15))]))
        c.fill_preserve()
        stroke(c, shade(FONDANT, -0.35), 3)
        tier_top(c, i)
        paint(c, shade(FONDANT, 0.4), shade(FONDANT, -0.3), 2.5)


def draw_pattern(c, n):
    col, col2 = FIVE[(n - 1) % 5]
    for i in range(3):
        y0, y1, hw = TIERS[i]
        c.save()
        tier_side(c, i)
        c.clip()
        if n == 1:  # stripes
            for x in range(CX - hw, CX + hw, 28):
                c.rectangle(x, y0 - 20, 13, y1 - y0 + 20)
            fill(c, alpha(col, 0.85))
        elif n == 2:  # polka dots
            for row, y in enumerate(range(y0 + 20, y1 - 10, 34)):
                for x in range(CX - hw + (row % 2) * 17, CX + hw, 34):
                    circle(c, x, y, 8)
            fill(c, col)
        elif n == 3:  # chevrons
            for y in range(y0, y1 + 20, 30):
                pts = []
                for k, x in enumerate(range(CX - hw - 20, CX + hw + 30, 25)):
                    pts.append((x, y + (12 if k % 2 else 0)))
                c.move_to(*pts[0])
                for p in pts[1:]:
                    c.line_to(*p)
                stroke(c, col, 8)
        elif n == 4:  # lace scallops
            for y in range(y0 + 24, y1, 40):
                for x in range(CX - hw, CX + hw + 30, 30):
                    c.new_sub_path()
                    c.arc(x, y, 15, math.pi, 2 * math.pi)
                    stroke(c, col, 4)
                    circle(c, x, y - 6, 3)
                    fill(c, col2)
        else:  # henna paisleys
            for y in range(y0 + 36, y1, 56):
                for x in range(CX - hw + 20, CX + hw, 52):
                    drop_path(c, x, y, 11, 120)
                    paint(c, col, lw=1.5)
                    circle(c, x, y, 4)
                    fill(c, col2)
        c.restore()
        # a ribbon band at the bottom of each tier
        c.move_to(CX - hw, y0 + 16)
        c.curve_to(CX - hw, y0 - 6, CX + hw, y0 - 6, CX + hw, y0 + 16)
        stroke(c, col2 if col2 != P["ivory"] else col, 10)


def drips(c, i, col):
    y0, y1, hw = TIERS[i]
    tier_top(c, i)
    paint(c, shade(col, 0.15), shade(col, -0.35), 2.5)
    pts = [(CX - hw - 2, y1)]
    n = int(hw / 18)
    for k in range(n + 1):
        x = CX - hw + k * (2 * hw) / n
        yy = y1 - 20 - abs(math.sin(k * 1.7)) * 36 - (18 if k % 3 == 0 else 0)
        pts.append((x - 8, y1 - 18))
        pts.append((x, yy))
    pts.append((CX + hw + 2, y1))
    smooth(c, pts, tension=0.4)
    paint(c, col, shade(col, -0.35), 2)
    shine(c, CX - hw * 0.4, y1 + 8, hw * 0.3, 5, 0.35, 0)


def draw_top_colour(c, n):
    col = [shade(P["pink"], 0.3), (0.45, 0.26, 0.16, 1), (0.55, 0.88, 0.72, 1), P["gold"],
           (0.55, 0.72, 0.98, 1)][(n - 1) % 5]
    for i in range(3):
        drips(c, i, col)


def draw_decoration(c, n):
    for i in range(3):
        y0, y1, hw = TIERS[i]
        ym = (y0 + y1) / 2.0
        if n == 1:  # roses at the tier edges
            for x in (CX - hw + 12, CX + hw - 12):
                flower(c, x, y1 - 8, 20, 6, P["red"], P["gold"], lw=1.5)
            flower(c, CX, ym, 22, 8, P["pink"], P["gold"], lw=1.5)
        elif n == 2:  # pearl swags
            for k in range(4):
                x0 = CX - hw + k * hw / 2.0
                pts = curve_pts([(x0, y1 - 16), (x0 + hw / 4.0, y1 - 48), (x0 + hw / 2.0, y1 - 16)], 6)
                bead_line(c, pts, 4.5, P["ivory"], 10)
        elif n == 3:  # hearts
            for x in range(CX - hw + 30, CX + hw - 10, 60):
                heart_path(c, x, ym, 14)
                paint(c, P["red"], lw=1.5)
        elif n == 4:  # gold leaf and jewels
            for x in range(CX - hw + 24, CX + hw - 10, 48):
                ellipse(c, x, ym, 12, 20, 30)
                paint(c, P["gold"], lw=1.5)
                jewel(c, x + 14, ym - 20, 5, P["teal"])
        else:  # marigold garland
            pts = curve_pts([(CX - hw, y1 - 20), (CX, y1 - 60), (CX + hw, y1 - 20)], 10)
            for k, (x, y) in enumerate(pts[::4]):
                marigold(c, x, y, 12, [P["marigold"], P["orange"]][k % 2])


def draw_top(c, n):
    x, y = CX, 760
    if n == 1:  # two hearts
        heart_path(c, x - 26, y + 90, 40)
        paint(c, P["red"], lw=3)
        heart_path(c, x + 30, y + 110, 34)
        paint(c, P["pink"], lw=3)
    elif n == 2:  # kalash with leaves and a coconut
        ellipse(c, x, y + 50, 50, 46)
        paint(c, P["gold"], lw=3)
        rrect(c, x - 26, y + 84, 52, 26, 8)
        paint(c, P["gold"], lw=2.5)
        for a in (-50, -20, 20, 50):
            ellipse(c, x + a * 0.7, y + 124, 10, 34, a)
            paint(c, P["leaf"], lw=2)
        ellipse(c, x, y + 140, 26, 22)
        paint(c, P["brown"], lw=2)
        circle(c, x, y + 50, 12)
        paint(c, P["red"], lw=2)
    elif n == 3:  # bouquet
        for k, (dx, dy, col) in enumerate(((-40, 60, P["pink"]), (40, 60, P["rose"]), (0, 90, P["red"]),
                                            (-24, 120, P["marigold"]), (26, 122, P["white"]))):
            flower(c, x + dx, y + dy, 30, 6, col, P["gold"], rot=k * 12, lw=2)
    elif n == 4:  # crown
        poly(c, [(x - 60, y + 20), (x - 70, y + 120), (x - 35, y + 80), (x, y + 140), (x + 35, y + 80),
                 (x + 70, y + 120), (x + 60, y + 20)])
        paint(c, P["gold"], lw=3)
        for dx in (-35, 0, 35):
            jewel(c, x + dx, y + 50, 8, P["red"] if dx else P["teal"])
    else:  # bride and groom figurines as two little domes
        for dx, col in ((-34, P["red"]), (34, P["maroon"])):
            smooth(c, [(x + dx - 30, y + 10), (x + dx + 30, y + 10), (x + dx + 20, y + 90), (x + dx - 20, y + 90)])
            paint(c, col, lw=2.5)
            circle(c, x + dx, y + 112, 22)
            paint(c, P["skin"], lw=2)
            ellipse(c, x + dx, y + 128, 24, 12)
            paint(c, P["hair"] if dx < 0 else P["marigold"], lw=2)
        heart_path(c, x, y + 170, 14)
        paint(c, P["pink"], lw=2)


def part(name, fn, *args):
    return placed_part(POS, SIZE, name, fn, *args)


def draw_whole(c, items=(1, 1, 1, 1)):
    draw_cake(c)
    draw_pattern(c, items[0])
    draw_top_colour(c, items[1])
    draw_decoration(c, items[2])
    draw_top(c, items[3])


def tool_icon(n):
    pic = Pic(200, 200)
    c = pic.ctx
    ui_col = [P["pink"], P["teal"], P["purple"], P["marigold"]][n - 1]
    from gfx import button_base
    button_base(c, 100, 100, 92, ui_col)
    c.save()
    c.translate(100, 92)
    c.scale(0.3, 0.3)
    c.translate(-CX, -560)
    draw_cake(c)
    if n == 1:
        draw_pattern(c, 2)
    elif n == 2:
        draw_top_colour(c, 1)
    elif n == 3:
        draw_decoration(c, 1)
    else:
        c.restore()
        c.save()
        c.translate(100, 70)
        c.scale(0.55, 0.55)
        c.translate(-CX, -850)
        draw_top(c, 1)
    c.restore()
    return pic


def arrow(direction):
    pic = Pic(100, 130)
    c = pic.ctx
    s = 1 if direction > 0 else -1
    c.save()
    c.translate(50, 65)
    c.scale(s, 1)
    poly(c, [(-34, 40), (30, 0), (-34, -40), (-18, 0)])
    paint(c, P["gold"], shade(P["gold"], -0.5), 4)
    shine(c, -10, 14, 12, 6, 0.4)
    c.restore()
    return pic


def panel():
    pic = Pic(768, 560)
    c = pic.ctx
    rrect(c, 4, 0, 760, 556, 60)
    c.set_source(lingrad(0, 556, 0, 0, [(0, shade(P["marigold"], 0.45)), (1, shade(P["red"], 0.1))]))
    c.fill_preserve()
    stroke(c, P["gold"], 8)
    for x in range(30, 768, 46):
        flower(c, x, 528, 12, 6, P["white"], P["gold"], lw=1)
    return pic


def cake_bg():
    def extra(c):
        span(c, 0, 330)
        fill(c, shade(P["cream"], -0.05))
        for x in across(0, 64, 768, pad=32):
            c.new_sub_path()
            c.arc(x + 32, 330, 32, math.pi, 2 * math.pi)
        fill(c, P["rose"])
    return ui.background(shade(P["marigold"], 0.55), shade(P["cream"], 0.2), floor=None, arches=True,
                         motif="stars", seed="CD_bg", extra=extra)


def register(reg):
    reg["CD_bg.png"] = (cake_bg, ())
    reg["CD_cake.png"] = (part, ("cake", draw_cake))
    reg["CD_panel.png"] = (panel, ())
    reg["CD_prev.png"] = (arrow, (-1,))
    reg["CD_next.png"] = (arrow, (1,))
    for n in range(1, 5):
        reg["CD_tool_%d.png" % n] = (tool_icon, (n,))
    for n in range(1, 6):
        reg["CD_pattern_%d.png" % n] = (part, ("pattern", draw_pattern, n))
        reg["CD_topColor_%d.png" % n] = (part, ("topColor", draw_top_colour, n))
        reg["CD_decoration_%d.png" % n] = (part, ("decoration", draw_decoration, n))
        reg["CD_top_%d.png" % n] = (part, ("top", draw_top, n))
