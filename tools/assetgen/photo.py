"""Photo shoot: five backdrops, the table, and the camera scene's pieces.

The camera's display is the mask's shape at the preview's place (338, 191);
the camera stands anchored at its bottom middle on (384, -130).
"""
import math

from gfx import across, backdrop_pic, in_margins, span, widening
from gfx import (P, Pic, alpha, button_base, circle, curve_pts, ellipse, fill, flower, garland,
                 glow, heart_path, lingrad, marigold, paint, poly, radgrad, rng, rrect, shade, shine,
                 smooth, sparkle, star_path, stroke, text)
import ui

DISPLAY = (338, 191)
MASK = (216, 136)
WHEEL = (484, 186)


def backdrop(n):
    pic = backdrop_pic()
    c = pic.ctx
    r = rng("PV_bg_%d" % n)
    if n == 1:  # mandap
        return ui.background(shade(P["red"], 0.35), shade(P["marigold"], 0.5), floor=shade(P["maroon"], 0.1),
                             motif="paisley", floor_y=240, seed="PV1")
    if n == 2:  # garden with a flower arch
        span(c, 0, 1280)
        c.set_source(lingrad(0, 1280, 0, 0, [(0, P["sky"]), (1, shade(P["leaf"], 0.4))]))
        c.fill()
        span(c, 0, 300)
        fill(c, shade(P["leaf"], -0.1))
        for x in range(-40, 800, 90):
            circle(c, x, 330 + r.uniform(-20, 30), 90)
            fill(c, shade(P["green"], r.uniform(-0.2, 0.1)))
        if widening():  # the hedge goes on, with its own seed so the middle keeps its bushes
            side = rng("PV_bg_2 margins")
            with in_margins(c):
                for x in [x for x in across(-40, 90, 800, pad=90) if x not in range(-40, 800, 90)]:
                    circle(c, x, 330 + side.uniform(-20, 30), 90)
                    fill(c, shade(P["green"], side.uniform(-0.2, 0.1)))
        arch = curve_pts([(90, 240), (100, 800), (384, 1060), (668, 800), (678, 240)], 12)
        garland(c, arch, 26, [P["pink"], P["white"], P["rose"]], 36)
    elif n == 3:  # palace at sunset
        span(c, 0, 1280)
        c.set_source(lingrad(0, 1280, 0, 0, [(0, P["purple"]), (0.6, P["orange"]), (1, P["gold"])]))
        c.fill()
        glow(c, 384, 640, 200, (1, 0.9, 0.5, 1), 0.8)
        for x, w, h in ((384, 300, 560), (170, 160, 440), (598, 160, 440)):
            c.rectangle(x - w / 2, 260, w, h)
            fill(c, shade(P["cream"], -0.1))
            ellipse(c, x, 260 + h, w * 0.42, w * 0.5)
            fill(c, shade(P["cream"], -0.05))
            for k in range(3):
                rrect(c, x - w / 2 + 20 + k * (w - 40) / 3.0, 300, (w - 40) / 3.0 - 14, h * 0.5, 30)
                fill(c, alpha(P["marigold"], 0.8))
        span(c, 0, 270)
        fill(c, shade(P["red"], -0.2))
    elif n == 4:  # night with fairy lights
        span(c, 0, 1280)
        c.set_source(lingrad(0, 1280, 0, 0, [(0, P["navy"]), (1, shade(P["purple"], -0.2))]))
        c.fill()
        for k in range(8):
            pts = curve_pts([(-20, 1200 - k * 110), (384, 1120 - k * 110 - 60), (788, 1200 - k * 110)], 12)
            for i, (x, y) in enumerate(pts[::3]):
                glow(c, x, y, 16, [P["gold"], P["pink"], P["sky"]][(i + k) % 3], 0.9)
                circle(c, x, y, 4)
                fill(c, (1, 1, 0.9, 1))
        span(c, 0, 260)
        fill(c, shade(P["navy"], -0.3))
    else:  # lake with floating lanterns
        span(c, 0, 1280)
        c.set_source(lingrad(0, 1280, 0, 0, [(0, shade(P["navy"], 0.2)), (0.55, P["pink"]), (1, P["marigold"])]))
        c.fill()
        span(c, 0, 560)
        c.set_source(lingrad(0, 560, 0, 0, [(0, shade(P["blue"], 0.3)), (1, shade(P["navy"], 0.1))]))
        c.fill()
        glow(c, 384, 620, 160, (1, 0.85, 0.5, 1), 0.9)
        for _ in range(24):
            x, y = r.uniform(20, 748), r.uniform(300, 1200)
            glow(c, x, y, 20, P["orange"], 0.7)
            rrect(c, x - 8, y - 10, 16, 20, 4)
            fill(c, (1, 0.8, 0.4, 1))
    return pic


def table():
    pic = Pic.placed(385, 139, 380, 470)
    c = pic.ctx
    smooth(c, [(225, 350), (545, 350), (556, 200), (566, -96), (204, -96), (214, 200)], tension=0.2)
    c.set_source(lingrad(204, 0, 566, 0, [(0, shade(P["red"], -0.25)), (0.5, shade(P["red"], 0.15)), (1, shade(P["red"], -0.25))]))
    c.fill_preserve()
    stroke(c, shade(P["red"], -0.5), 3)
    for x in range(206, 560, 36):
        c.new_sub_path()
        c.arc(x + 18, -70, 18, math.pi, 2 * math.pi)
        fill(c, P["gold"])
    c.move_to(214, 300)
    c.curve_to(320, 272, 450, 272, 556, 300)
    stroke(c, P["gold"], 12)
    ellipse(c, 385, 350, 168, 26)
    paint(c, shade(P["cream"], 0.2), shade(P["gold"], -0.3), 3)
    for x in (236, 534):
        marigold(c, x, 300, 18)
    return pic


def camera():
    pic = Pic.anchored(384, -130, 420, 480, 0.5, 0.0)
    c = pic.ctx
    # tripod
    for x in (230, 384, 538):
        c.move_to(384, 70)
        c.line_to(x, -126)
        stroke(c, shade(P["dark"], 0.2), 18)
        c.move_to(384, 70)
        c.line_to(x, -126)
        stroke(c, shade(P["silver"], -0.2), 10)
    rrect(c, 344, 40, 80, 44, 8)
    paint(c, shade(P["dark"], 0.25), lw=2)
    # body
    rrect(c, 196, 80, 368, 210, 34)
    c.set_source(lingrad(0, 290, 0, 80, [(0, shade(P["pink"], 0.2)), (1, shade(P["magenta"], -0.15))]))
    c.fill_preserve()
    stroke(c, shade(P["magenta"], -0.55), 4)
    rrect(c, 312, 284, 120, 40, 10)
    paint(c, shade(P["magenta"], -0.1), lw=3)
    # display bezel, screen under the live preview
    x, y = DISPLAY
    w, h = MASK
    rrect(c, x - w / 2 - 12, y - h / 2 - 12, w + 24, h + 24, 22)
    paint(c, shade(P["dark"], 0.15), lw=3)
    rrect(c, x - w / 2, y - h / 2, w, h, 14)
    fill(c, (0.1, 0.12, 0.18, 1))
    # grip and dials on the right, around the zoom wheel
    rrect(c, 450, 96, 96, 180, 20)
    paint(c, shade(P["magenta"], -0.3), lw=2)
    text(c, "ZOOM", WHEEL[0], 100, 15, P["white"])
    for yy in (262, 116):
        poly(c, [(WHEEL[0] - 10, yy), (WHEEL[0] + 10, yy), (WHEEL[0], yy + (10 if yy > 200 else -10))])
        fill(c, P["white"])
    flower(c, 226, 110, 12, 6, P["gold"], P["white"], lw=1)
    return pic


def shutter():
    pic = Pic(96, 96)
    c = pic.ctx
    ellipse(c, 48, 30, 42, 16)
    paint(c, P["silver"], lw=2)
    button_base(c, 48, 52, 36, P["red"], ring=P["silver"])
    return pic


def zoom_wheel(frame):
    pic = Pic.placed(WHEEL[0], WHEEL[1], 96, 160)
    c = pic.ctx
    x0, x1 = WHEEL[0] - 32, WHEEL[0] + 32
    rrect(c, x0, WHEEL[1] - 64, 64, 128, 26)
    c.set_source(lingrad(x0, 0, x1, 0, [(0, shade(P["dark"], 0.1)), (0.5, shade(P["silver"], 0.1)), (1, shade(P["dark"], 0.1))]))
    c.fill_preserve()
    stroke(c, (0.1, 0.1, 0.12, 1), 3)
    off = (frame - 1) * 6
    for k in range(-6, 7):
        y = WHEEL[1] + k * 18 + off
        if abs(y - WHEEL[1]) > 58:
            continue
        w = 30 * math.cos((y - WHEEL[1]) / 64.0 * math.pi / 2)
        c.move_to(WHEEL[0] - w, y)
        c.line_to(WHEEL[0] + w, y)
        stroke(c, (0.15, 0.15, 0.18, 1), 3.5)
    return pic


def mask():
    pic = Pic(*MASK)
    rrect(pic.ctx, 0, 0, MASK[0], MASK[1], 14)
    fill(pic.ctx, (1, 1, 1, 1))
    return pic


def focus():
    pic = Pic(160, 160)
    c = pic.ctx
    for sx in (-1, 1):
        for sy in (-1, 1):
            x, y = 80 + sx * 66, 80 + sy * 66
            c.move_to(x, y - sy * 30)
            c.line_to(x, y)
            c.line_to(x - sx * 30, y)
            stroke(c, (0, 0, 0, 0.35), 9)
            c.move_to(x, y - sy * 30)
            c.line_to(x, y)
            c.line_to(x - sx * 30, y)
            stroke(c, P["gold"], 5)
    c.move_to(80, 66)
    c.line_to(80, 94)
    c.move_to(66, 80)
    c.line_to(94, 80)
    stroke(c, P["white"], 3)
    return pic


def black_part():
    pic = Pic.placed(384, 512, 768, 1280)
    c = pic.ctx
    c.rectangle(0, -128, 768, 1280)
    rrect(c, 34, -40, 700, 1130, 60)
    c.set_fill_rule(1)
    c.set_source_rgba(0, 0, 0, 0.55)
    c.fill()
    c.set_fill_rule(0)
    for sx, sy in ((-1, -1), (-1, 1), (1, -1), (1, 1)):
        x = 384 + sx * 330
        y = 525 + sy * 540
        c.move_to(x, y - sy * 60)
        c.line_to(x, y)
        c.line_to(x - sx * 60, y)
        stroke(c, (1, 1, 1, 0.85), 6)
    circle(c, 90, 1040, 12)
    fill(c, (1, 0.15, 0.15, 0.9))
    return pic


def photo_frame():
    pic = Pic(840, 1100)
    c = pic.ctx
    rrect(c, 4, 4, 832, 1092, 40)
    rrect(c, 48, 50, 744, 1000, 10)
    c.set_fill_rule(1)
    c.set_source(lingrad(0, 1100, 0, 0, [(0, shade(P["gold"], 0.35)), (1, shade(P["gold"], -0.2))]))
    c.fill()
    c.set_fill_rule(0)
    rrect(c, 48, 50, 744, 1000, 10)
    stroke(c, shade(P["gold"], -0.5), 4)
    rrect(c, 4, 4, 832, 1092, 40)
    stroke(c, shade(P["gold"], -0.5), 5)
    for x in range(70, 800, 50):
        flower(c, x, 26, 14, 6, P["red"], P["ivory"], lw=1)
        flower(c, x, 1074, 14, 6, P["red"], P["ivory"], lw=1)
    for y in range(80, 1040, 50):
        flower(c, 26, y, 12, 6, P["pink"], P["ivory"], lw=1)
        flower(c, 814, y, 12, 6, P["pink"], P["ivory"], lw=1)
    for x, y in ((30, 30), (810, 30), (30, 1070), (810, 1070)):
        marigold(c, x, y, 30)
    return pic


def register(reg):
    for n in range(1, 6):
        reg["PV_bg_%d.png" % n] = (backdrop, (n,))
    reg["PV_tablae.png"] = (table, ())
    reg["PSV_CameraWithStand.png"] = (camera, ())
    reg["PSV_Camera_button.png"] = (shutter, ())
    for k in (1, 2, 3):
        reg["PSV_Zoom_scrolling_0%d.png" % k] = (zoom_wheel, (k,))
    reg["PSV_whiteMaskPart.png"] = (mask, ())
    reg["PSV_Focus.png"] = (focus, ())
    reg["PSV_BlackPart.png"] = (black_part, ())
    reg["PSV_Frame.png"] = (photo_frame, ())
