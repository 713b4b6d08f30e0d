"""Beard salon: background, panel, the six tools, erasers, hairs, foam and cuts.

Hand-held tool pictures carry their working end at the tip point the scene
tests with (picture coordinates, origin at the lower left):
"""
import math

import cairo

from gfx import extent, in_margins, widening
from gfx import (P, Pic, alpha, circle, ellipse, fill, flower, glow, lingrad, paint, poly, radgrad,
                 rng, rrect, shade, shine, smooth, sparkle, stroke, curve_pts, star_path)
import ui

# n: (picture size, tip point); the rubbing tool works with its centre.
TOOLS = {1: ((150, 230), (54, 65)), 2: ((200, 304), (28, 152)), 3: ((120, 290), (47, 263)),
         4: ((140, 330), (35, 304)), 5: ((130, 130), (65, 65)), 6: ((110, 270), (9, 253))}
METAL = P["silver"]


def rot_frame(c, origin, angle_deg):
    c.translate(*origin)
    c.rotate(math.radians(angle_deg))


def scissors(c, opened=True):
    T, H = (30.0, 22.0), (118.0, 190.0)
    ang = math.degrees(math.atan2(H[1] - T[1], H[0] - T[0]))
    pv = 0.42 * math.hypot(H[0] - T[0], H[1] - T[1])
    c.save()
    rot_frame(c, T, ang)
    spread = 11 if opened else 2
    for s in (-1, 1):
        c.save()
        c.translate(pv, 0)
        c.rotate(math.radians(s * spread))
        # blade towards the tip (negative x), handle towards positive x
        smooth(c, [(0, 5 * s), (-pv * 0.55, 8 * s), (-pv - 4, 1 * s), (-pv * 0.55, -1 * s), (0, -3 * s)])
        paint(c, METAL, shade(METAL, -0.5), 2)
        c.move_to(0, 0)
        c.line_to(78, 14 * s)
        stroke(c, shade(P["red"], -0.45), 12)
        c.move_to(0, 0)
        c.line_to(78, 14 * s)
        stroke(c, P["red"], 8)
        circle(c, 96, 22 * s, 21)
        stroke(c, shade(P["red"], -0.45), 12)
        circle(c, 96, 22 * s, 21)
        stroke(c, P["red"], 8)
        c.restore()
    circle(c, pv, 0, 6)
    paint(c, P["gold"], lw=2)
    c.restore()


def trimmer(c, frame=1):
    jit = {1: (0, 0), 2: (1.5, -1.0), 3: (-1.5, 1.0)}[frame]
    c.save()
    c.translate(*jit)
    rot_frame(c, (28, 152), 43)
    rrect(c, 14, -26, 180, 52, 24)
    c.set_source(lingrad(0, 26, 0, -26, [(0, shade(P["teal"], 0.3)), (1, shade(P["teal"], -0.25))]))
    c.fill_preserve()
    c.set_source_rgba(*shade(P["teal"], -0.5))
    c.set_line_width(3)
    c.stroke()
    rrect(c, 60, -12, 60, 24, 10)
    paint(c, shade(P["teal"], -0.3), lw=1.5)
    circle(c, 90, 0, 7)
    paint(c, P["red"] if frame != 2 else P["orange"], lw=1.5)
    # blade comb at the working end
    rrect(c, 2, -34, 16, 68, 4)
    paint(c, METAL, shade(METAL, -0.5), 2)
    for k in range(9):
        y = -30 + k * 7.5
        c.move_to(3, y)
        c.line_to(-6, y)
    stroke(c, shade(METAL, -0.45), 2.6)
    c.restore()
    # buzz lines, moved per frame so the loop reads as vibration
    off = (frame - 1) * 6
    for k in range(2):
        c.move_to(60 + off + k * 20, 60)
        c.curve_to(66 + off + k * 20, 52, 54 + off + k * 20, 46, 60 + off + k * 20, 38)
        stroke(c, alpha(P["teal"], 0.6), 2.5)


def cream(c):
    smooth(c, [(30, 30), (94, 30), (86, 200), (38, 200)], tension=0.2)
    c.set_source(lingrad(30, 0, 94, 0, [(0, shade(P["pink"], -0.2)), (0.5, shade(P["pink"], 0.35)), (1, shade(P["pink"], -0.2))]))
    c.fill_preserve()
    stroke(c, shade(P["pink"], -0.5), 3)
    rrect(c, 24, 14, 76, 22, 5)
    paint(c, METAL, lw=2)
    for k in range(5):
        c.move_to(30 + k * 15, 16)
        c.line_to(30 + k * 15, 34)
    stroke(c, shade(METAL, -0.4), 1.5)
    flower(c, 62, 120, 18, 6, P["white"], P["gold"], lw=1.2)
    smooth(c, [(42, 198), (82, 198), (70, 230), (52, 232)])
    paint(c, P["white"], shade(P["pink"], -0.4), 2)
    poly(c, [(52, 230), (70, 230), (54, 250), (44, 248)])
    paint(c, P["white"], shade(P["pink"], -0.4), 2)
    # dollop of foam at the nozzle: the working end
    for x, y, r in ((47, 263, 13), (36, 258, 8), (57, 268, 8), (45, 276, 7)):
        circle(c, x, y, r)
        paint(c, P["white"], (0.7, 0.8, 0.9, 1), 1.5)


def razor(c):
    c.save()
    # handle
    c.move_to(104, 18)
    c.line_to(50, 272)
    stroke(c, shade(P["purple"], -0.5), 24)
    c.move_to(104, 18)
    c.line_to(50, 272)
    stroke(c, P["purple"], 18)
    for k in range(6):
        t = 0.15 + k * 0.1
        x, y = 104 + (50 - 104) * t, 18 + (272 - 18) * t
        c.move_to(x - 9, y - 2)
        c.line_to(x + 9, y + 2)
    stroke(c, shade(P["purple"], 0.3), 2)
    c.restore()
    # head, perpendicular to the handle, blade edge through the tip point
    c.save()
    rot_frame(c, (35, 304), -12)
    rrect(c, -48, -30, 96, 26, 8)
    paint(c, METAL, shade(METAL, -0.5), 2.5)
    rrect(c, -52, -6, 104, 8, 3)
    paint(c, P["white"], shade(METAL, -0.55), 2)
    c.restore()


def rubber(c):
    ellipse(c, 65, 60, 56, 46)
    paint(c, P["rose"], shade(P["rose"], -0.45), 3)
    for x, y, r in ((45, 82, 18), (70, 88, 20), (92, 76, 16), (60, 70, 16), (84, 64, 14)):
        circle(c, x, y, r)
        paint(c, P["white"], (0.8, 0.85, 0.9, 1), 1.5)
    for x, y in ((40, 44), (60, 36), (82, 42), (96, 54)):
        circle(c, x, y, 3)
        fill(c, alpha(shade(P["rose"], -0.3), 0.7))


def forceps(c, closed=False):
    B, T = (92.0, 22.0), (9.0, 253.0)
    ang = math.degrees(math.atan2(T[1] - B[1], T[0] - B[0]))
    L = math.hypot(T[0] - B[0], T[1] - B[1])
    c.save()
    rot_frame(c, B, ang)
    gap = 1.5 if closed else 7
    for s in (-1, 1):
        c.move_to(0, 0)
        c.curve_to(L * 0.3, s * 13, L * 0.7, s * 12, L, s * gap)
        stroke(c, shade(METAL, -0.5), 10)
        c.move_to(0, 0)
        c.curve_to(L * 0.3, s * 13, L * 0.7, s * 12, L, s * gap)
        stroke(c, METAL, 6)
    rrect(c, -6, -9, 40, 18, 8)
    paint(c, P["gold"], lw=2)
    for s in (-1, 1):
        rrect(c, L * 0.35, s * 12 - 4, 50, 8, 4)
        paint(c, P["pink"], lw=1.2)
    c.restore()


def use_tool(n, frame=1):
    (w, h), _tip = TOOLS[n]
    pic = Pic(w, h)
    c = pic.ctx
    if n == 1:
        scissors(c, opened=(frame == 1))
    elif n == 2:
        trimmer(c, frame)
    elif n == 3:
        cream(c)
    elif n == 4:
        razor(c)
    elif n == 5:
        rubber(c)
    else:
        forceps(c, closed=(frame == 2))
    return pic


def draw_tool_at(c, n, x, y, box):
    """Tool n fitted into a box centred at (x, y)."""
    (w, h), _ = TOOLS[n]
    s = min(box[0] / float(w), box[1] / float(h))
    c.save()
    c.translate(x, y)
    c.scale(s, s)
    c.translate(-w / 2.0, -h / 2.0)
    {1: scissors, 2: trimmer, 3: cream, 4: razor, 5: rubber, 6: forceps}[n](c)
    c.restore()


def panel_tool(n):
    pic = Pic(180, 200)
    c = pic.ctx
    glow(c, 90, 100, 92, (1, 1, 0.85, 1), 0.8)
    draw_tool_at(c, n, 90, 100, (150, 180) if n != 5 else (120, 120))
    return pic


def eraser(n, radius):
    """Soft round eraser whose middle sits on the tool's tip, not on the picture's centre."""
    (w, h), (tx, ty) = TOOLS[n]
    dx, dy = tx - w / 2.0, ty - h / 2.0
    pw, ph = 2 * (abs(dx) + radius) + 4, 2 * (abs(dy) + radius) + 4
    pic = Pic(pw, ph)
    c = pic.ctx
    x, y = pw / 2.0 + dx, ph / 2.0 + dy
    c.set_source(radgrad(x, y, radius * 0.55, radius, [(0, (1, 1, 1, 1)), (1, (1, 1, 1, 0))]))
    circle(c, x, y, radius)
    c.fill()
    return pic


def beard_hair():
    pic = Pic(36, 130)
    c = pic.ctx
    c.move_to(18, 126)
    c.curve_to(30, 96, 6, 70, 20, 44)
    c.curve_to(30, 24, 12, 12, 16, 4)
    stroke(c, (0.22, 0.14, 0.1, 1), 5)
    c.move_to(18, 126)
    c.curve_to(30, 96, 6, 70, 20, 44)
    stroke(c, (0.45, 0.32, 0.24, 1), 1.6)
    return pic


def eyebrow_hair():
    pic = Pic(14, 44)
    c = pic.ctx
    c.move_to(12.6, 4.4)
    c.curve_to(12, 18, 4, 26, 3, 41)
    stroke(c, (0.16, 0.1, 0.07, 1), 3.2)
    return pic


def foam():
    """One dab of lather. Big enough that the dabs close up into one lather over the beard and
    cover the two razor cuts, which lie at its upper edge."""
    pic = Pic(116, 108)
    c = pic.ctx
    cx, cy = 58, 54
    blobs = [(0, 0, 38)] + [(math.cos(math.radians(a)) * 30, math.sin(math.radians(a)) * 28, 22)
                            for a in range(0, 360, 45)]
    for dx, dy, r in blobs:
        circle(c, cx + dx, cy + dy - 2, r + 2)
        fill(c, (0.75, 0.85, 0.95, 1))
    for dx, dy, r in blobs:
        circle(c, cx + dx, cy + dy, r)
        fill(c, (1, 1, 1, 1))
    for x, y in ((42, 70), (74, 50), (36, 40), (66, 78)):
        circle(c, x, y, 4)
        stroke(c, (0.7, 0.85, 1, 1), 1.5)
    return pic


def razor_cut():
    # A small nick in the middle of its picture (the picture's size is the rubbing tool's target):
    # turned any way it stays under the lather.
    pic = Pic(70, 36)
    c = pic.ctx
    smooth(c, [(23, 19), (35, 24), (47, 18), (35, 13)])
    paint(c, (0.85, 0.1, 0.15, 1), (0.6, 0.05, 0.1, 1), 1.4)
    for x, y in ((31, 12), (40, 12)):
        circle(c, x, y, 2.5)
        fill(c, (0.85, 0.1, 0.15, 1))
    return pic


def panel():
    pic = Pic(720, 330)
    c = pic.ctx
    rrect(c, 4, -40, 712, 360, 60)
    c.set_source(lingrad(0, 330, 0, 0, [(0, shade(P["pink"], 0.3)), (1, shade(P["maroon"], 0.1))]))
    c.fill_preserve()
    stroke(c, P["gold"], 8)
    rrect(c, 24, -20, 672, 324, 44)
    stroke(c, alpha(P["gold"], 0.6), 3)
    ellipse(c, 360, 200, 150, 100)
    c.set_source(radgrad(360, 200, 20, 150, [(0, (1, 1, 1, 0.5)), (1, (1, 1, 1, 0.05))]))
    c.fill()
    for x in (90, 630):
        flower(c, x, 200, 34, 8, P["marigold"], P["gold"], lw=2)
        flower(c, x, 110, 22, 6, P["rose"], P["gold"], lw=1.5)
    return pic


def salon_bg():
    def extra(c):
        # mirror behind the groom
        ellipse(c, 384, 760, 330, 390)
        paint(c, P["gold"], shade(P["gold"], -0.4), 6)
        ellipse(c, 384, 760, 300, 360)
        c.set_source(lingrad(0, 1120, 0, 400, [(0, shade(P["sky"], 0.4)), (1, shade(P["sky"], -0.1))]))
        c.fill()
        for k in range(3):
            c.move_to(200 + k * 40, 1000)
            c.line_to(300 + k * 40, 880)
            stroke(c, (1, 1, 1, 0.5), 10)
        # shelves with bottles
        for y in (980, 760):
            for x in (20, 700):
                c.rectangle(x - 10, y - 6, 70, 12)
                fill(c, shade(P["brown"], 0.2))
                for k, col in enumerate((P["teal"], P["pink"], P["marigold"])):
                    rrect(c, x - 6 + k * 22, y + 6, 16, 40 - k * 6, 5)
                    paint(c, col, lw=1.5)
        # barber cape on the groom's shoulders
        smooth(c, [(-60, -160), (-40, 200), (80, 280), (250, 330), (386, 338), (522, 330), (690, 280),
                   (810, 200), (830, -160)], close=False)
        c.line_to(830, -200)
        c.line_to(-60, -200)
        c.close_path()
        paint(c, (0.92, 0.96, 1, 1), (0.55, 0.65, 0.8, 1), 4)
        if widening():  # the cape reaches the bottom however tall the window
            with in_margins(c) as (x0, y0, x1, y1):
                c.rectangle(-58, y0, 886, -196 - y0)
                fill(c, (0.92, 0.96, 1, 1))
        for k in range(-6, 7):
            c.move_to(386 + k * 60, 330 - abs(k) * 9)
            c.line_to(386 + k * 90, -150)
            if widening():
                c.line_to(386 + k * 90 + k * 30 * (-150 - extent()[1]) / 480.0, extent()[1])
            stroke(c, alpha(P["sky"], 0.6), 8)
        ellipse(c, 386, 336, 90, 20)
        paint(c, P["white"], (0.55, 0.65, 0.8, 1), 3)
    return ui.background(shade(P["teal"], 0.55), shade(P["teal"], 0.25), floor=None, arches=False,
                         garlands=False, motif="dots", seed="BS_Bg", extra=extra)


def register(reg):
    reg["BS_Bg.png"] = (salon_bg, ())
    reg["BS_RazorInjury.png"] = (razor_cut, ())
    reg["BS_Beard_Hair.png"] = (beard_hair, ())
    reg["BS_EyeBrowHair.png"] = (eyebrow_hair, ())
    reg["BS_Foam.png"] = (foam, ())
    reg["BS_Panel.png"] = (panel, ())
    for n in range(1, 7):
        reg["BS_PanelTool_%d.png" % n] = (panel_tool, (n,))
        reg["BS_UseTool_%d_1.png" % n] = (use_tool, (n, 1))
    reg["BS_UseTool_1_2.png"] = (use_tool, (1, 2))
    reg["BS_UseTool_2_2.png"] = (use_tool, (2, 2))
    reg["BS_UseTool_2_3.png"] = (use_tool, (2, 3))
    reg["BS_UseTool_6_2.png"] = (use_tool, (6, 2))
    reg["BS_UseTool_2_Brush.png"] = (eraser, (2, 38))
    reg["BS_UseTool_4_Brush.png"] = (eraser, (4, 44))
