"""Level map: road scene, car with a separate front tyre, sun, cloud, nine level buttons.

Each level button shows its activity, drawn with the same code as the
activity's own pictures, and carries its number.
"""
import math

from gfx import across, backdrop_pic, in_margins, span, widening
from gfx import (P, Pic, alpha, button_base, circle, curve_pts, ellipse, fill, flower, garland,
                 glow, heart_path, lingrad, marigold, paint, poly, radgrad, rrect, shade, shine,
                 smooth, sparkle, star_path, stroke, text)
import bride
import cake
import groom
import groomdress
import hair
import photo
import rings
import tilak
import ui

TYRE = (459, 85)
CAR = (143, 172)


def blit(c, pic, x, y, s=1.0):
    """Paints a finished picture centred at (x, y) of a y-up context."""
    c.save()
    c.translate(x, y)
    c.scale(s, -s)
    c.translate(-pic.w / 2.0, -pic.h / 2.0)
    c.set_source_surface(pic.surface, 0, 0)
    c.paint()
    c.restore()


def scaled(c, at, s, origin, fn, *args):
    c.save()
    c.translate(*at)
    c.scale(s, s)
    c.translate(-origin[0], -origin[1])
    fn(c, *args)
    c.restore()


COLOURS = [P["teal"], P["pink"], P["red"], P["purple"], P["blue"], P["marigold"], P["maroon"],
           P["magenta"], P["green"]]


def level_button(n):
    pic = Pic(400, 400)
    c = pic.ctx
    col = COLOURS[n - 1]
    circle(c, 200, 190, 186)
    fill(c, (0, 0, 0, 0.2))
    for k in range(16):
        a = math.radians(k * 22.5)
        flower(c, 200 + 176 * math.cos(a), 200 + 176 * math.sin(a), 22, 6, P["marigold"] if k % 2 else P["red"],
               P["gold"], lw=1.2)
    circle(c, 200, 200, 168)
    paint(c, P["gold"], shade(P["gold"], -0.5), 4)
    circle(c, 200, 200, 152)
    c.set_source(radgrad(170, 250, 20, 170, [(0, shade(col, 0.65)), (1, shade(col, 0.15))]))
    c.fill()
    c.save()
    circle(c, 200, 200, 150)
    c.clip()
    if n == 1:
        scaled(c, (200, 190), 0.33, (386, 660), groom.draw_whole_head, 9)
    elif n == 2:
        # the bow bun: a finished style that fits the round button whole
        scaled(c, (200, 180), 0.42, (392, 760), hair.blouse_back)
        scaled(c, (200, 180), 0.42, (392, 760), hair.draw_step, 2, 7)
    elif n == 3:
        scaled(c, (200, 40), 0.34, (388, 40), bride.draw_whole, (3, 1, 2, 1, 2, 1))
    elif n == 4:
        scaled(c, (200, 40), 0.34, (390, 20), groomdress.draw_whole, 2, 1, 2, 1)
    elif n == 5:
        scaled(c, (200, 190), 0.6, (170.5, 180), rings.draw_ring, 1, (1, 1, 1))
    elif n == 6:
        scaled(c, (200, 150), 0.42, (402, 560), cake.draw_whole, (2, 1, 1, 1))
    elif n == 7:
        blit(c, tilak.plate(True), 200, 170, 0.5)
        blit(c, tilak.bowl("kanku"), 200 - 46, 172, 0.55)
        blit(c, tilak.bowl("chokha"), 200 + 44, 174, 0.55)
    elif n == 8:
        scaled(c, (150, 190), 0.42, (170.5, 180), rings.draw_ring, 1, (1, 2, 1))
        scaled(c, (250, 190), 0.36, (201.5, 190), rings.draw_ring, 2, (3, 3, 3))
        heart_path(c, 200, 300, 20)
        paint(c, P["red"], lw=2)
    else:
        blit(c, photo.camera(), 200, 150, 0.55)
        blit(c, photo.shutter(), 200 - 68, 150 + 0.55 * 170, 0.55)
    c.restore()
    # number badge
    circle(c, 318, 318, 50)
    paint(c, P["red"], P["gold"], 6)
    text(c, str(n), 318, 300, 58, P["white"], outline=shade(P["red"], -0.5), olw=5)
    return pic


def level_bg():
    pic = backdrop_pic()
    c = pic.ctx
    span(c, 0, 1280)
    c.set_source(lingrad(0, 1280, 0, 0, [(0, shade(P["sky"], -0.1)), (1, shade(P["sky"], 0.55))]))
    c.fill()
    # far palace
    for x, w, h in ((384, 200, 260), (250, 90, 180), (518, 90, 180)):
        c.rectangle(x - w / 2, 300, w, h)
        fill(c, alpha(P["white"], 0.7))
        ellipse(c, x, 300 + h, w * 0.45, w * 0.5)
        fill(c, alpha(P["white"], 0.7))
    # hills
    for k, (col, y) in enumerate(((shade(P["leaf"], 0.2), 340), (P["leaf"], 260))):
        pts = [(-20, 0)]
        for x in range(-20, 800, 80):
            pts.append((x, y + 40 * math.sin(x / 130.0 + k * 2)))
        pts.append((800, 0))
        smooth(c, pts, tension=0.3)
        fill(c, col)
        if widening():  # the hills roll on beyond the frame
            with in_margins(c) as (x0, y0, x1, y1):
                more = [(x, y + 40 * math.sin(x / 130.0 + k * 2)) for x in range(-20 - 80 * ((20 - x0) // 80 + 2), x1 + 160, 80)]
                smooth(c, [(more[0][0], y0)] + more + [(more[-1][0], y0)], tension=0.3)
                fill(c, col)
    for x in (70, 690, 600):
        rrect(c, x - 8, 200, 16, 80, 4)
        fill(c, P["brown"])
        circle(c, x, 300, 46)
        paint(c, P["green"], lw=2)
        for k in range(3):
            circle(c, x - 20 + k * 20, 310 + (k % 2) * 10, 7)
            fill(c, P["pink"])
    c.rectangle(0, -128, 768, 328)
    if widening():
        span(c, 0, 200)
    fill(c, shade(P["leaf"], -0.2))
    return pic


def road():
    pic = Pic.placed(384, 112, 768, 180)
    c = pic.ctx
    c.rectangle(0, 30, 768, 150)
    fill(c, (0.42, 0.42, 0.48, 1))
    c.rectangle(0, 182, 768, 10)
    fill(c, P["white"])
    c.rectangle(0, 30, 768, 8)
    fill(c, P["white"])
    for x in range(0, 768, 96):
        rrect(c, x + 18, 108, 56, 10, 4)
        fill(c, P["gold"])
    return pic


def car():
    pic = Pic.placed(CAR[0], CAR[1], 760, 300)
    c = pic.ctx
    col = P["red"]
    smooth(c, [(-60, 96), (-64, 180), (40, 196), (110, 270), (330, 276), (420, 196), (540, 176), (560, 110),
               (540, 92)], tension=0.35)
    c.set_source(lingrad(0, 276, 0, 92, [(0, shade(col, 0.25)), (1, shade(col, -0.2))]))
    c.fill_preserve()
    stroke(c, shade(col, -0.5), 4)
    for x0, x1 in ((130, 220), (236, 330)):
        poly(c, [(x0, 200), (x1, 200), (x1 - 12 if x1 > 300 else x1, 258), (x0 + 12, 258)])
        paint(c, shade(P["sky"], 0.3), shade(col, -0.5), 3)
    garland(c, curve_pts([(30, 190), (120, 150), (250, 140), (400, 160), (520, 170)], 8), 12,
            [P["marigold"], P["gold"], P["white"]], 20)
    for x in (110, 300):
        heart_path(c, x, 290, 14)
        paint(c, P["pink"], lw=2)
    ellipse(c, 546, 130, 12, 10)
    fill(c, P["gold"])
    # rear wheel (the front one is the separate tyre)
    circle(c, 60, 85, 56)
    paint(c, (0.15, 0.15, 0.18, 1), lw=3)
    circle(c, 60, 85, 26)
    paint(c, P["silver"], lw=2)
    return pic


def tyre():
    pic = Pic(124, 124)
    c = pic.ctx
    circle(c, 62, 62, 58)
    paint(c, (0.15, 0.15, 0.18, 1), (0.05, 0.05, 0.06, 1), 3)
    circle(c, 62, 62, 28)
    paint(c, P["silver"], lw=2)
    for k in range(5):
        a = math.radians(k * 72)
        c.move_to(62, 62)
        c.line_to(62 + 26 * math.cos(a), 62 + 26 * math.sin(a))
    stroke(c, shade(P["silver"], -0.45), 5)
    circle(c, 62, 62, 8)
    paint(c, P["gold"], lw=1.5)
    return pic


def sun():
    pic = Pic(200, 200)
    c = pic.ctx
    for k in range(12):
        a = math.radians(k * 30)
        poly(c, [(100 + 60 * math.cos(a - 0.2), 100 + 60 * math.sin(a - 0.2)),
                 (100 + 96 * math.cos(a), 100 + 96 * math.sin(a)),
                 (100 + 60 * math.cos(a + 0.2), 100 + 60 * math.sin(a + 0.2))])
        fill(c, P["marigold"])
    circle(c, 100, 100, 62)
    c.set_source(radgrad(84, 116, 8, 66, [(0, (1, 0.95, 0.6, 1)), (1, P["gold"])]))
    c.fill()
    for x in (80, 120):
        circle(c, x, 108, 6)
        fill(c, P["dark"])
    c.new_sub_path()
    c.arc_negative(100, 96, 24, math.radians(-30), math.radians(-150))
    stroke(c, P["dark"], 4)
    return pic


def cloud():
    pic = Pic(260, 140)
    c = pic.ctx
    for x, y, r in ((70, 60, 44), (130, 80, 56), (190, 62, 44), (110, 48, 40), (160, 46, 40)):
        circle(c, x, y - 4, r)
        fill(c, (0.75, 0.85, 0.95, 1))
    for x, y, r in ((70, 62, 42), (130, 82, 54), (190, 64, 42), (110, 50, 38), (160, 48, 38)):
        circle(c, x, y, r)
        fill(c, (1, 1, 1, 1))
    return pic


def register(reg):
    reg["LS_bg.png"] = (level_bg, ())
    reg["LS_road_strips.png"] = (road, ())
    reg["LS_car.png"] = (car, ())
    reg["LS_tayar.png"] = (tyre, ())
    reg["LS_sun.png"] = (sun, ())
    reg["LS_cloud.png"] = (cloud, ())
    for n in range(1, 10):
        reg["LS_level_%d.png" % n] = (level_button, (n,))
