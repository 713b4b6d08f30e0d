"""Ring exchange: the room and the four hands.

The groom's hands are anchored at their left edge, the bride's at their
right edge. Each hand is drawn in the scene points where it stands when the
ring reaches it, so the fingers meet the ring there.
"""
import math

import cairo

from gfx import (P, Pic, alpha, circle, curve_pts, ellipse, fill, flower, garland, glow, lingrad,
                 paint, rrect, shade, smooth, sparkle, stroke)
import bride
import groom
import ui

HENNA = bride.HENNA


def hand(c, origin, angle, fingers, thumb, palm=(130, 150), arm=None, skin=None, line=None,
         sleeve=None, bangles=False, henna=False):
    """A hand in a local frame: knuckles at origin, fingers along +x.

    fingers: (y offset, length) per finger; thumb: (y, length, angle); arm: end of the
    forearm in scene points.
    """
    skin = skin or bride.SKIN
    line = line or bride.SKIN_LINE
    ox, oy = origin
    a = math.radians(angle)
    ca, sa = math.cos(a), math.sin(a)

    def to(x, y):
        return ox + x * ca - y * sa, oy + x * sa + y * ca
    pl, pw = palm
    wrist = to(-pl, 0)
    if arm:
        for lw, col in ((pw * 0.62 + 5, line), (pw * 0.62, skin)):
            c.move_to(*wrist)
            c.line_to(*arm)
            stroke(c, col, lw)
        if sleeve:
            c.set_line_cap(cairo.LINE_CAP_BUTT)
            t = 0.45
            sx, sy = wrist[0] + (arm[0] - wrist[0]) * t, wrist[1] + (arm[1] - wrist[1]) * t
            for lw, col in ((pw * 0.95 + 6, shade(sleeve, -0.5)), (pw * 0.95, sleeve)):
                c.move_to(sx, sy)
                c.line_to(*arm)
                stroke(c, col, lw)
            c.move_to(sx, sy)
            c.line_to(sx + (arm[0] - sx) * 0.06, sy + (arm[1] - sy) * 0.06)
            stroke(c, P["gold"], pw * 0.98)
            c.set_line_cap(cairo.LINE_CAP_ROUND)
        if bangles:
            for k in range(3):
                t = 0.1 + k * 0.07
                bx, by = wrist[0] + (arm[0] - wrist[0]) * t, wrist[1] + (arm[1] - wrist[1]) * t
                ang = math.degrees(math.atan2(arm[1] - wrist[1], arm[0] - wrist[0])) + 90
                ellipse(c, bx, by, pw * 0.36, 7, ang)
                paint(c, [P["red"], P["gold"], P["green"]][k], lw=2)
    # fingers
    for fy, fl in fingers:
        p0, p1 = to(0, fy), to(fl, fy)
        for lw, col in ((31, line), (26, skin)):
            c.move_to(*p0)
            c.line_to(*p1)
            stroke(c, col, lw)
        nx, ny = to(fl - 8, fy)
        ellipse(c, nx, ny, 7, 5.5, angle)
        fill(c, shade(skin, 0.25))
        if henna:
            for t in (0.35, 0.7):
                hx, hy = to(fl * t, fy)
                circle(c, hx, hy, 3)
                fill(c, HENNA)
    ty, tl, ta = thumb
    t0 = to(-pl * 0.6, ty)
    ta_r = a + math.radians(ta)
    t1 = (t0[0] + tl * math.cos(ta_r), t0[1] + tl * math.sin(ta_r))
    for lw, col in ((33, line), (28, skin)):
        c.move_to(*t0)
        c.line_to(*t1)
        stroke(c, col, lw)
    # palm
    cx, cy = to(-pl / 2.0, (fingers[0][0] + fingers[-1][0]) / 2.0)
    ellipse(c, cx, cy, pl * 0.62, pw * 0.5, angle)
    paint(c, skin, line, 3)
    if henna:
        circle(c, cx, cy, 14)
        stroke(c, HENNA, 3)
        for k in range(8):
            q = math.radians(k * 45)
            circle(c, cx + 24 * math.cos(q), cy + 24 * math.sin(q), 3)
            fill(c, HENNA)


GROOM = dict(skin=groom.SKIN, line=groom.SKIN_LINE, sleeve=P["maroon"])
BRIDE = dict(skin=bride.SKIN, line=bride.SKIN_LINE, sleeve=P["red"], bangles=True, henna=True)


def boy_hand_1():
    # after the ring tap: left edge at (211, 632); the ring ends at (428, 532)
    pic = Pic.anchored(211, 632, 560, 340, 0.0, 0.5)
    hand(pic.ctx, (500, 575), 180, [(78, 150), (43, 178), (8, 186), (-28, 170)], (-60, 96, 40),
         palm=(130, 150), arm=(771, 790), **GROOM)
    return pic


def girl_hand_1():
    # after the ring tap: right edge at (450, 441); she holds the ring at (428, 532)
    pic = Pic.anchored(450, 441, 520, 320, 1.0, 0.5)
    hand(pic.ctx, (338, 466), 32, [(0, 108), (-26, 60), (-50, 52), (-72, 44)], (-30, 150, 14),
         palm=(110, 130), arm=(-70, 330), **BRIDE)
    return pic


def boy_hand_2():
    # before the tap: left edge at (542, 510); he holds the ring at (551, 534)
    pic = Pic.anchored(542, 510, 480, 300, 0.0, 0.5)
    hand(pic.ctx, (652, 540), 182, [(0, 104), (-28, 60), (-54, 54), (-78, 46)], (40, 110, -58),
         palm=(118, 136), arm=(1022, 420), **GROOM)
    return pic


def girl_hand_2():
    # drawn in its own frame (anchor at the right edge's middle, origin there);
    # turned 10 degrees in the scene, the ring finger meets (351, 534)
    pic = Pic.anchored(0, 0, 520, 400, 1.0, 0.5)
    hand(pic.ctx, (-300, 0), 0, [(140, 140), (106, 160), (71, 160), (36, 132)], (150, 100, 40),
         palm=(130, 150), arm=(-520, -40), **BRIDE)
    return pic


def room():
    def extra(c):
        glow(c, 384, 560, 420, (1, 0.95, 0.85, 1), 0.7)
        for x, y in ((100, 900), (660, 860), (380, 1100), (200, 240), (600, 200)):
            sparkle(c, x, y, 16, (1, 1, 0.85, 0.9))
    return ui.background(shade(P["pink"], 0.45), shade(P["rose"], 0.55), floor=shade(P["maroon"], 0.2),
                         motif="flower", floor_y=160, seed="RC_Bg", extra=extra)


def register(reg):
    reg["RC_Bg.png"] = (room, ())
    reg["RC_Boy_Hand_1.png"] = (boy_hand_1, ())
    reg["RC_Boy_Hand_2.png"] = (boy_hand_2, ())
    reg["RC_Girl_Hand_1.png"] = (girl_hand_1, ())
    reg["RC_Girl_Hand_2.png"] = (girl_hand_2, ())
