"""Tilak ceremony: hall, veil, plates, bowls, offerings, the close-up board and its marks.

Every board picture is full board size and shares one tilak spot: the
bride's and groom's foreheads (close-ups of forehead, brows and eyes, with
nothing the player chooses elsewhere) and the hands' mark place all lie on it, so a
mark picture drawn once sits right on each close-up it is shown with. The
coin and the coconut are plate items too; their pictures carry them off
centre so that, shown at the board's centre, they lie side by side in the
cupped hands.
"""
import math

from gfx import across, backdrop_pic, in_margins, span, widening
from gfx import (P, Pic, alpha, blush, circle, curve_pts, drop_path, ellipse, fill, flower, garland,
                 jewel, lingrad, marigold, paint, radgrad, resample, rng, rrect, shade, shine, smooth,
                 star_path, stroke)
import bride
import groom
import groomdress
import ui

BOARD = (600, 440)
SPOT = (300, 300)          # tilak spot, board picture coordinates
COIN_OFF = (-72, 12)      # where the coin lies relative to its picture's centre
NUT_OFF = (72, 14)
BOARD_C = (300, 220)


def veil():
    # anchored at (0.5, 0.98) on (386.35, 957.88) and grown to 1.15: draw in bride points
    w, h = 300, 560
    ax, ay = 386.35, 957.88
    pic = Pic.anchored(ax, ay, w, h, 0.5, 0.98)
    c = pic.ctx
    c.translate(ax, ay)
    c.scale(1 / 1.15, 1 / 1.15)
    c.translate(-ax, -ay)
    col = P["red"]
    outer = [(386, 972), (440, 962), (484, 920), (500, 840), (520, 700), (548, 520), (556, 340),
             (520, 336), (498, 520), (478, 700), (470, 790), (450, 830), (386, 846), (322, 830),
             (302, 790), (294, 700), (274, 520), (252, 336), (216, 340), (224, 520), (252, 700),
             (272, 840), (288, 920), (332, 962)]
    smooth(c, outer, tension=0.45)
    c.set_source_rgba(col[0], col[1], col[2], 0.9)
    c.fill_preserve()
    stroke(c, shade(col, -0.45), 2.5)
    edge = curve_pts([(220, 340), (252, 700), (288, 920), (386, 972), (484, 920), (520, 700), (552, 340)], 10)
    c.move_to(*edge[0])
    for p in edge[1:]:
        c.line_to(*p)
    stroke(c, P["gold"], 7)
    for x, y in edge[::4]:
        circle(c, x, y, 2.5)
        fill(c, P["ivory"])
    for x0 in (216, 520):
        for k in range(6):
            circle(c, x0 + 6 + k * 6, 332, 3)
            fill(c, P["gold"])
    r = rng("chunri")
    for _ in range(40):
        x, y = r.uniform(230, 540), r.uniform(380, 940)
        if 300 < x < 476 and y < 850:
            continue
        star_path(c, x, y, 5, 2, 5)
        fill(c, alpha(P["gold"], 0.9))
    return pic


def plate(with_things):
    pic = Pic(600, 420)
    c = pic.ctx
    ellipse(c, 300, 190, 292, 150)
    fill(c, (0, 0, 0, 0.2))
    ellipse(c, 300, 205, 290, 150)
    c.set_source(radgrad(260, 240, 30, 300, [(0, shade(P["gold"], 0.45)), (1, shade(P["gold"], -0.15))]))
    c.fill_preserve()
    stroke(c, shade(P["gold"], -0.5), 4)
    ellipse(c, 300, 210, 240, 118)
    paint(c, shade(P["gold"], 0.2), shade(P["gold"], -0.35), 3)
    for k in range(24):
        a = math.radians(k * 15)
        circle(c, 300 + 266 * math.cos(a), 205 + 136 * math.sin(a), 5)
        paint(c, P["red"] if k % 2 else P["ivory"], lw=1)
    if with_things:
        # diya and flowers around the bowls' places
        x, y = 300, 120
        smooth(c, [(x - 36, y + 10), (x + 36, y + 10), (x + 20, y - 12), (x - 20, y - 12)])
        paint(c, (0.75, 0.42, 0.2, 1), lw=2)
        drop_path(c, x, y + 22, 9, 90)
        fill(c, P["orange"])
        drop_path(c, x, y + 22, 5, 90)
        fill(c, P["gold"])
        for px, py in ((110, 130), (490, 140), (300, 300), (120, 270), (480, 280)):
            marigold(c, px, py, 16)
    else:
        for k in range(8):
            a = math.radians(k * 45)
            flower(c, 300 + 200 * math.cos(a), 210 + 90 * math.sin(a), 14, 6, P["pink"], P["gold"], lw=1)
    return pic


def bowl(fill_kind):
    pic = Pic(170, 140)
    c = pic.ctx
    ellipse(c, 85, 24, 70, 14)
    fill(c, (0, 0, 0, 0.2))
    smooth(c, [(14, 76), (156, 76), (140, 36), (85, 22), (30, 36)])
    c.set_source(lingrad(0, 0, 170, 0, [(0, shade(P["gold"], -0.2)), (0.4, shade(P["gold"], 0.4)), (1, shade(P["gold"], -0.25))]))
    c.fill_preserve()
    stroke(c, shade(P["gold"], -0.5), 3)
    ellipse(c, 85, 78, 72, 20)
    paint(c, shade(P["gold"], 0.2), shade(P["gold"], -0.45), 3)
    if fill_kind == "kanku":
        smooth(c, [(24, 80), (146, 80), (120, 104), (85, 118), (50, 104)])
        paint(c, (0.85, 0.08, 0.12, 1), shade((0.85, 0.08, 0.12, 1), -0.4), 2)
        for x, y in ((60, 96), (90, 108), (110, 92)):
            circle(c, x, y, 3)
            fill(c, (1, 0.4, 0.4, 0.8))
    else:
        smooth(c, [(24, 80), (146, 80), (120, 102), (85, 114), (50, 102)])
        paint(c, (0.98, 0.97, 0.9, 1), (0.75, 0.72, 0.6, 1), 2)
        for k in range(26):
            x = 40 + (k * 37) % 90
            y = 86 + (k * 13) % 24
            ellipse(c, x, y, 4, 2, (k * 40) % 180)
            fill(c, (0.85, 0.82, 0.7, 1))
    return pic


def coin_art(c, x, y, r=40):
    circle(c, x, y - 4, r)
    fill(c, (0, 0, 0, 0.2))
    circle(c, x, y, r)
    c.set_source(radgrad(x - r * 0.3, y + r * 0.3, 3, r * 1.1, [(0, shade(P["gold"], 0.6)), (1, shade(P["gold"], -0.2))]))
    c.fill_preserve()
    stroke(c, shade(P["gold"], -0.5), 3)
    circle(c, x, y, r * 0.75)
    stroke(c, shade(P["gold"], -0.3), 2)
    flower(c, x, y, r * 0.5, 8, shade(P["gold"], 0.3), P["deepgold"], lw=1.5)


def coconut_art(c, x, y, boy=False):
    r = 60
    ellipse(c, x, y, r, r * 0.9)
    c.set_source(radgrad(x - 20, y + 20, 5, r * 1.2, [(0, (0.62, 0.4, 0.22, 1)), (1, (0.36, 0.22, 0.1, 1))]))
    c.fill_preserve()
    stroke(c, (0.25, 0.14, 0.06, 1), 3)
    for k in range(10):
        a = math.radians(60 + k * 6)
        c.move_to(x + math.cos(a) * 20, y + r * 0.6)
        c.line_to(x + math.cos(a) * 40 - 10, y + r * 0.6 + 30 + k % 3 * 4)
    stroke(c, (0.45, 0.3, 0.15, 1), 3)
    cloth = P["gold"] if boy else P["red"]
    smooth(c, [(x - r, y - 6), (x + r, y - 6), (x + r * 0.85, y - r * 0.85), (x, y - r * 1.05), (x - r * 0.85, y - r * 0.85)])
    paint(c, cloth, lw=2.5)
    c.move_to(x - r * 0.95, y - 10)
    c.curve_to(x - 20, y + 4, x + 20, y + 4, x + r * 0.95, y - 10)
    stroke(c, P["maroon"] if boy else P["gold"], 6)
    if boy:
        ctx_x = x
        c.move_to(ctx_x, y + 22)
        c.line_to(ctx_x, y + 46)
        stroke(c, P["red"], 7)
    else:
        circle(c, x, y + 30, 7)
        paint(c, P["red"], lw=1)


def coin():
    pic = Pic(240, 200)
    coin_art(pic.ctx, 120 + COIN_OFF[0], 100 + COIN_OFF[1])
    return pic


def shrifal(boy):
    pic = Pic(260, 240)
    coconut_art(pic.ctx, 130 + NUT_OFF[0], 120 + NUT_OFF[1], boy)
    return pic


def board():
    pic = Pic(*BOARD)
    c = pic.ctx
    rrect(c, 10, 10, 580, 420, 30)
    c.set_source(radgrad(300, 240, 30, 360, [(0, (1, 0.98, 0.9, 1)), (1, shade(P["peach"], 0.2))]))
    c.fill()
    for k in range(16):
        a = math.radians(k * 22.5)
        flower(c, 300 + 170 * math.cos(a), 220 + 150 * math.sin(a), 22, 6, alpha(P["rose"], 0.5),
               alpha(P["gold"], 0.5), lw=0)
    return pic


def frame():
    pic = Pic(*BOARD)
    c = pic.ctx
    rrect(c, 4, 4, 592, 432, 34)
    rrect(c, 32, 32, 536, 376, 18)
    c.set_fill_rule(1)  # even-odd: a ring
    c.set_source(lingrad(0, 440, 0, 0, [(0, shade(P["gold"], 0.35)), (1, shade(P["gold"], -0.2))]))
    c.fill()
    c.set_fill_rule(0)
    rrect(c, 4, 4, 592, 432, 34)
    stroke(c, shade(P["gold"], -0.5), 4)
    rrect(c, 32, 32, 536, 376, 18)
    stroke(c, shade(P["gold"], -0.5), 3)
    for x in range(60, 560, 40):
        circle(c, x, 18, 4)
        fill(c, P["red"])
        circle(c, x, 422, 4)
        fill(c, P["red"])
    for x, y in ((24, 24), (576, 24), (24, 416), (576, 416)):
        flower(c, x, y, 26, 6, P["pink"], P["gold"], lw=1.5)
    return pic


def inner_clip(c):
    rrect(c, 20, 20, 560, 400, 24)
    c.clip()


# The faces are drawn close up, forehead to eyes: the headwear they wear at the ceremony (her
# veil, his turban), brows and eyes, and nothing a player chooses elsewhere (hair, beard, jewels),
# so the close-up never disagrees with the figures below it. The tilak spot is bare skin.
EYE_Y = 112
EYE_DX = 122


def closeup_eye(c, x, y, boy, side):
    w, h = (64, 30) if boy else (62, 32)
    c.move_to(x - w, y)
    c.curve_to(x - w * 0.5, y + h * 1.5, x + w * 0.5, y + h * 1.5, x + w, y)
    c.curve_to(x + w * 0.5, y - h * 1.2, x - w * 0.5, y - h * 1.2, x - w, y)
    c.close_path()
    c.save()
    c.clip_preserve()
    fill(c, (1, 1, 1, 1))
    circle(c, x, y + 2, 27)
    c.set_source(radgrad(x, y, 4, 27, [(0, (0.55, 0.32, 0.16, 1)), (1, (0.3, 0.16, 0.08, 1))]))
    c.fill()
    circle(c, x, y + 2, 13)
    fill(c, (0.08, 0.04, 0.03, 1))
    circle(c, x + 8, y + 11, 6)
    fill(c, (1, 1, 1, 0.95))
    c.restore()
    # upper lid line, thicker for the bride's kajal, with her lashes and wing
    c.move_to(x - w, y)
    c.curve_to(x - w * 0.5, y + h * 1.5, x + w * 0.5, y + h * 1.5, x + w, y)
    stroke(c, (0.12, 0.06, 0.05, 1), 9 if boy else 11)
    c.move_to(x - w * 0.8, y - h * 0.5)
    c.curve_to(x - w * 0.4, y - h * 1.0, x + w * 0.4, y - h * 1.0, x + w * 0.8, y - h * 0.5)
    stroke(c, (0.12, 0.06, 0.05, 0.6), 3)
    if not boy:
        out = side
        c.move_to(x + out * w, y + 1)
        c.line_to(x + out * (w + 20), y + 16)
        stroke(c, (0.12, 0.06, 0.05, 1), 7)
        for k in range(4):
            t = 0.3 + k * 0.15
            lx = x + out * w * t
            c.move_to(lx, y + h * 1.1)
            c.line_to(lx + out * 8, y + h * 1.1 + 14)
            stroke(c, (0.12, 0.06, 0.05, 1), 3.5)


def closeup_face(c, boy):
    skin = groom.SKIN if boy else bride.SKIN
    line = groom.SKIN_LINE if boy else bride.SKIN_LINE
    # the face fills the board; its temples curve away at the sides
    c.rectangle(0, 0, BOARD[0], BOARD[1])
    fill(c, shade(P["peach"], 0.2))
    smooth(c, [(-60, -40), (-40, 260), (10, 470), (300, 520), (590, 470), (640, 260), (660, -40)], close=True)
    c.set_source(radgrad(300, 250, 40, 380, [(0, shade(skin, 0.12)), (1, skin)]))
    c.fill_preserve()
    stroke(c, line, 5)
    blush(c, (110, 490), 40, 60, (1, 0.45, 0.5), 0.3)
    for s in (-1, 1):
        x = 300 + s * EYE_DX
        closeup_eye(c, x, EYE_Y, boy, s)
        # brows: his thick and straight, hers fine and arched
        c.move_to(x - s * 70, EYE_Y + (70 if boy else 66))
        c.curve_to(x - s * 30, EYE_Y + (92 if boy else 100), x + s * 30, EYE_Y + (92 if boy else 100),
                   x + s * 78, EYE_Y + (74 if boy else 64))
        stroke(c, (0.2, 0.12, 0.08, 1) if boy else (0.2, 0.11, 0.07, 1), 26 if boy else 12)
    # the bridge of the nose between the eyes
    c.move_to(282, 20)
    c.curve_to(286, 60, 286, 90, 280, 120)
    stroke(c, alpha(line, 0.5), 5)


def headwear(c, mid_y, colour, band, beads, folds):
    """What covers the head above the forehead: cloth down to a gold band with ivory beads."""
    edge = [(-20, mid_y - 50), (120, mid_y - 16), (300, mid_y), (480, mid_y - 16), (620, mid_y - 50)]
    smooth(c, edge + [(620, 460), (-20, 460)])
    c.set_source(lingrad(0, 440, 0, 340, [(0, shade(colour, 0.1)), (1, colour)]))
    c.fill()
    folds(c)
    pts = curve_pts(edge, 12)
    for col, lw, dy in ((alpha((0.3, 0.05, 0.03, 1), 0.35), band + 4, -band * 0.3), (P["gold"], band, 0)):
        c.move_to(pts[0][0], pts[0][1] + dy)
        for x, y in pts[1:]:
            c.line_to(x, y + dy)
        stroke(c, col, lw)
    for x, y in resample(pts, beads * 5):
        circle(c, x, y, beads)
        fill(c, P["ivory"])


def veil_stars(c):
    r = rng("closeup veil")
    for _ in range(18):
        star_path(c, r.uniform(10, 590), r.uniform(405, 440), 7, 3, 5)
        fill(c, alpha(P["gold"], 0.9))


def turban_wraps(c):
    for k in range(3):
        c.move_to(-20, 380 + k * 26)
        c.curve_to(200, 430 + k * 20, 400, 430 + k * 20, 620, 370 + k * 26)
        stroke(c, alpha(P["red"], 0.55), 8)


def girl_closeup():
    pic = Pic(*BOARD)
    c = pic.ctx
    inner_clip(c)
    closeup_face(c, False)
    # the veil over her head, its gold border on her hairline
    headwear(c, 388, shade(P["red"], -0.05), 26, 4.5, veil_stars)
    return pic


def boy_closeup():
    pic = Pic(*BOARD)
    c = pic.ctx
    inner_clip(c)
    closeup_face(c, True)
    # the turban's lower wraps and its beaded band, the brooch just above
    headwear(c, 378, P["marigold"], 30, 6, turban_wraps)
    drop_path(c, 300, 430, 34, 90)
    paint(c, P["gold"], shade(P["gold"], -0.4), 3)
    jewel(c, 300, 432, 18, P["red"])
    return pic


def hands_closeup(boy):
    pic = Pic(*BOARD)
    c = pic.ctx
    inner_clip(c)
    skin = groom.SKIN if boy else bride.SKIN
    line = groom.SKIN_LINE if boy else bride.SKIN_LINE
    sleeve = P["maroon"] if boy else P["red"]
    for s in (-1, 1):
        x = 300 + s * 72
        # forearm and sleeve
        smooth(c, [(x - 60, -20), (x + 60, -20), (x + 50, 180), (x - 50, 180)], tension=0.2)
        paint(c, skin, line, 3)
        rrect(c, x - 72, -40, 144, 110, 20)
        paint(c, sleeve, lw=3)
        ctxr = P["gold"]
        c.move_to(x - 70, 70)
        c.line_to(x + 70, 70)
        stroke(c, ctxr, 10)
        # fingers
        for f in range(4):
            fx = x + s * (-54 + f * 26) * -1
            fx = x - 52 + f * 30 if s < 0 else x + 52 - f * 30
            rrect(c, fx - 12, 250, 24, 118 - abs(f - 1.5) * 12, 12)
            paint(c, skin, line, 2.5)
        # cupped palm
        ellipse(c, x, 250, 82, 64)
        paint(c, skin, line, 3)
        ellipse(c, x - s * 66, 280, 18, 44, s * 30)
        paint(c, skin, line, 2.5)
        if not boy:
            # henna on the palm and bangles
            circle(c, x, 250, 16)
            stroke(c, bride.HENNA, 3)
            for k in range(10):
                a = math.radians(k * 36)
                circle(c, x + 28 * math.cos(a), 250 + 22 * math.sin(a), 3)
                fill(c, bride.HENNA)
            for k in range(3):
                ellipse(c, x, 96 + k * 16, 62, 10)
                paint(c, [P["red"], P["gold"], P["green"]][k], lw=2)
        else:
            ellipse(c, x, 110, 60, 10)
            paint(c, P["gold"], lw=2)
    return pic


def mark(kind):
    pic = Pic(*BOARD)
    c = pic.ctx
    x, y = SPOT
    red = (0.85, 0.06, 0.1, 1)
    if kind == "girl_tilak":
        circle(c, x, y, 17)
        paint(c, red, shade(red, -0.4), 2.5)
        shine(c, x - 5, y + 5, 6, 4, 0.5)
    elif kind == "boy_tilak":
        rrect(c, x - 9, y - 46, 18, 92, 9)
        paint(c, red, shade(red, -0.4), 2.5)
    else:
        pts = [(-12, 6), (9, 12), (0, -9), (15, -6), (-9, -15), (-18, -6)] if kind == "girl_chokha" else \
              [(-3, 27), (4, 9), (-4, -9), (3, -27), (8, 39)]
        for k, (dx, dy) in enumerate(pts):
            ellipse(c, x + dx, y + dy, 6.5, 3.4, (k * 50) % 180)
            paint(c, (1, 0.98, 0.9, 1), (0.6, 0.55, 0.4, 1), 1.2)
    return pic


def scarf():
    pic = Pic(260, 160)
    c = pic.ctx
    col = P["red"]
    for k in range(3):
        rrect(c, 20 + k * 6, 30 + k * 30, 220 - k * 12, 54, 20)
        paint(c, shade(col, -0.1 * k + 0.05), shade(col, -0.45), 2.5)
        c.move_to(30 + k * 6, 40 + k * 30)
        c.line_to(230 - k * 6, 40 + k * 30)
        stroke(c, P["gold"], 5)
    for x in range(40, 230, 30):
        star_path(c, x, 130, 6, 2.5, 5)
        fill(c, P["gold"])
    for k in range(6):
        c.move_to(30 + k * 8, 30)
        c.line_to(26 + k * 8, 12)
        stroke(c, P["gold"], 3)
    return pic


def tilak_bg():
    def extra(c):
        # mandap: pillars and a canopy hung with marigolds
        for x in (70, 698):
            rrect(c, x - 30, 200, 60, 860, 12)
            c.set_source(lingrad(x - 30, 0, x + 30, 0, [(0, shade(P["gold"], -0.25)), (0.5, shade(P["gold"], 0.35)), (1, shade(P["gold"], -0.25))]))
            c.fill()
            for y in range(260, 1040, 80):
                flower(c, x, y, 16, 6, P["red"], P["ivory"], lw=1)
        smooth(c, [(0, 1280), (768, 1280), (768, 1040), (600, 980), (384, 1020), (168, 980), (0, 1040)], tension=0.3)
        paint(c, P["red"], shade(P["red"], -0.4), 4)
        edge = curve_pts([(0, 1040), (168, 980), (384, 1020), (600, 980), (768, 1040)], 12)
        garland(c, edge, 14, [P["marigold"], P["gold"]], 22)
        for x in range(40, 768, 90):
            garland(c, [(x, 1000), (x, 880)], 11, [P["marigold"], P["red"]], 18)
        if widening():  # the mandap goes on: its canopy repeats, a pillar either side
            with in_margins(c) as (x0, y0, x1, y1):
                for x in (-70, 838):
                    rrect(c, x - 30, 200, 60, 860, 12)
                    c.set_source(lingrad(x - 30, 0, x + 30, 0, [(0, shade(P["gold"], -0.25)), (0.5, shade(P["gold"], 0.35)), (1, shade(P["gold"], -0.25))]))
                    c.fill()
                    for y in range(260, 1040, 80):
                        flower(c, x, y, 16, 6, P["red"], P["ivory"], lw=1)
                c.rectangle(x0, 1270, x1 - x0, y1 - 1270)
                fill(c, P["red"])
                for dx in (-768, 768):
                    smooth(c, [(dx, 1290), (768 + dx, 1290), (768 + dx, 1040), (600 + dx, 980), (384 + dx, 1020),
                               (168 + dx, 980), (dx, 1040)], tension=0.3)
                    paint(c, P["red"], shade(P["red"], -0.4), 4)
                    garland(c, [(x + dx, y) for x, y in edge], 14, [P["marigold"], P["gold"]], 22)
                    for x in range(40, 768, 90):
                        garland(c, [(x + dx, 1000), (x + dx, 880)], 11, [P["marigold"], P["red"]], 18)
    return ui.background(shade(P["marigold"], 0.5), shade(P["rose"], 0.5), floor=shade(P["red"], 0.15),
                         arches=False, garlands=False, motif="paisley", floor_y=220, seed="TJ_bg", extra=extra)


def register(reg):
    reg["TJ_bg.png"] = (tilak_bg, ())
    reg["TJ_chunri.png"] = (veil, ())
    reg["TJP_panel_plate.png"] = (plate, (False,))
    reg["TJP_panel_plate_all.png"] = (plate, (True,))
    reg["TJP_panel_chunari.png"] = (scarf, ())
    reg["TJP_panel_kanku.png"] = (bowl, ("kanku",))
    reg["TJP_panel_chokha.png"] = (bowl, ("chokha",))
    reg["TJP_panel_coin.png"] = (coin, ())
    reg["TJP_panel_shrifal_girl.png"] = (shrifal, (False,))
    reg["TJP_panel_shrifal_boy.png"] = (shrifal, (True,))
    reg["TJP_board.png"] = (board, ())
    reg["TJP_fram.png"] = (frame, ())
    reg["TJP_girl_1.png"] = (girl_closeup, ())
    reg["TJP_boy_1.png"] = (boy_closeup, ())
    reg["TJP_girl_hand.png"] = (hands_closeup, (False,))
    reg["TJP_boy_hand.png"] = (hands_closeup, (True,))
    for k in ("girl_tilak", "girl_chokha", "boy_tilak", "boy_chokha"):
        reg["TJP_use_%s.png" % k] = (mark, (k,))
