"""Toolbar buttons, popups, particles and the shared background painter."""
import math

from gfx import (P, Pic, across, alpha, backdrop_pic, button_base, circle, curve_pts, ellipse, extent,
                 fill, flower, garland, glow, heart_path, jewel, lingrad, marigold, paint, poly, radgrad,
                 rng, rrect, shade, shine, smooth, span, sparkle, star_path, stroke, text)

BG_W, BG_H = 768, 1280


def background(wall_top, wall_bottom, floor=None, arches=True, garlands=True, motif="flower",
               floor_y=280, seed="bg", extra=None):
    """A warm room: gradient wall, arches, hanging garlands, patterned floor."""
    pic = backdrop_pic()
    c = pic.ctx
    x_lo, y_lo, x_hi, y_hi = extent()
    span(c, 0, BG_H)
    c.set_source(lingrad(0, BG_H, 0, 0, [(0, wall_top), (1, wall_bottom)]))
    c.fill()
    r = rng(seed)
    # soft pattern on the wall; where it reaches the top it goes on above
    rows = list(range(14))
    while floor_y + 60 + 13 * 80 >= BG_H - 80 and floor_y + 60 + rows[-1] * 80 < y_hi + 80:
        rows.append(rows[-1] + 1)
    for row in rows:
        for x in across(50 if row % 2 else 0, 100, 800, pad=20):
            y = floor_y + 60 + row * 80
            if motif == "flower":
                flower(c, x, y, 12, 6, alpha(shade(wall_bottom, 0.35), 0.5), alpha(shade(wall_bottom, 0.5), 0.5), lw=0)
            elif motif == "dots":
                circle(c, x, y, 5)
                fill(c, alpha(shade(wall_bottom, 0.4), 0.6))
            elif motif == "paisley":
                c.save()
                c.translate(x, y)
                c.rotate(0.5)
                c.scale(1, 1.6)
                circle(c, 0, 0, 8)
                c.restore()
                fill(c, alpha(shade(wall_bottom, -0.12), 0.35))
            elif motif == "stars":
                star_path(c, x, y, 9, 4, 5)
                fill(c, alpha(shade(wall_bottom, 0.45), 0.5))
    if arches:
        for x0 in across(-140, 524, 909, pad=240):
            w = 460
            c.move_to(x0 - w / 2, floor_y)
            c.line_to(x0 - w / 2, 860)
            c.curve_to(x0 - w / 2, 1060, x0 - 40, 1100, x0, 1180)
            c.curve_to(x0 + 40, 1100, x0 + w / 2, 1060, x0 + w / 2, 860)
            c.line_to(x0 + w / 2, floor_y)
            c.close_path()
            c.set_source_rgba(*alpha(shade(wall_top, 0.3), 0.35))
            c.fill_preserve()
            c.set_source_rgba(*alpha(P["gold"], 0.7))
            c.set_line_width(10)
            c.stroke()
    if floor is not None:
        span(c, 0, floor_y)
        c.set_source(lingrad(0, floor_y, 0, 0, [(0, floor), (1, shade(floor, -0.2))]))
        c.fill()
        for k in range(9):
            c.move_to(384 + (k - 4) * 60, floor_y)
            c.line_to(384 + (k - 4) * 260, 0)
            if y_lo < 0:
                c.line_to(384 + (k - 4) * (260 + 200 * -y_lo / floor_y), y_lo)
            stroke(c, alpha(shade(floor, -0.25), 0.5), 2)
        span(c, floor_y - 6, floor_y + 6)
        fill(c, P["gold"])
    if garlands:
        cols = [P["marigold"], P["gold"], P["orange"]]
        # the margins' own seed: the middle's strings keep their lengths
        side = rng(seed + " margins")
        for i, x in enumerate(across(20, 110, 768, pad=40)):
            drop = (r if x in range(20, 768, 110) else side).randint(-40, 40)
            pts = [(x, 1280), (x, 1050 + drop)]
            garland(c, pts, 14, cols, 24)
            if y_hi > BG_H:  # the strings hang from above the frame
                garland(c, [(x, 1304), (x, y_hi + 24)], 14, cols[::-1], 24)
            flower(c, pts[1][0], pts[1][1] - 22, 14, 6, P["red"], P["gold"], lw=1.5)
        drape = curve_pts([(-20, 1200), (190, 1120), (384, 1170), (578, 1120), (790, 1200)], 10)
        garland(c, drape, 16, [P["red"], P["marigold"]], 26)
        for dx in [d for d in (-1620, -810, 810, 1620) if d - 50 < x_hi and d + 820 > x_lo and (x_lo < 0 or x_hi > BG_W)]:
            garland(c, [(x + dx, y) for x, y in drape], 16, [P["red"], P["marigold"]], 26)
    if extra:
        extra(c)
    return pic


def icon_button(kind, size=100, colour=None):
    pic = Pic(size, size)
    c = pic.ctx
    x = y = size / 2.0
    r = size / 2.0 - 5
    col = colour or {"menu": P["marigold"], "back": P["green"], "right": P["green"], "home": P["marigold"],
                     "sound0": P["silver"], "sound1": P["teal"], "moreapp": P["purple"], "share": P["blue"],
                     "change": P["pink"], "camera": P["red"], "close": P["red"], "save": P["green"],
                     "privacy": P["teal"]}[kind]
    button_base(c, x, y, r, col)
    w = (1, 1, 1, 1)
    k = r / 40.0
    c.save()
    c.translate(x, y)
    c.scale(k, k)
    if kind == "menu":  # map of levels: a 3 x 3 grid of dots
        for i in range(3):
            for j in range(3):
                rrect(c, -22 + i * 16, -22 + j * 16, 12, 12, 3)
                fill(c, w)
    elif kind in ("back", "right"):
        poly(c, [(-20, -8), (2, -8), (2, -20), (24, 0), (2, 20), (2, 8), (-20, 8)])
        paint(c, w, shade(col, -0.5), 2)
        if kind == "right":
            circle(c, -18, 0, 5)
            fill(c, w)
    elif kind == "home":
        poly(c, [(-22, 2), (0, 22), (22, 2), (16, 2), (16, -20), (-16, -20), (-16, 2)])
        paint(c, w, shade(col, -0.5), 2)
        rrect(c, -6, -20, 12, 16, 2)
        fill(c, col)
    elif kind in ("sound0", "sound1"):
        poly(c, [(-22, -8), (-10, -8), (4, -20), (4, 20), (-10, 8), (-22, 8)])
        paint(c, w, shade(col, -0.5), 2)
        if kind == "sound1":
            for rr in (12, 20):
                c.new_sub_path()
                c.arc(4, 0, rr, -0.8, 0.8)
                stroke(c, w, 4)
        else:
            c.move_to(10, -10)
            c.line_to(26, 10)
            c.move_to(26, -10)
            c.line_to(10, 10)
            stroke(c, P["red"], 5)
    elif kind == "moreapp":
        for i in range(2):
            for j in range(2):
                rrect(c, -20 + i * 22, -20 + j * 22, 18, 18, 5)
                fill(c, w)
    elif kind == "share":
        pts = [(14, 16), (-14, 0), (14, -16)]
        c.move_to(*pts[0])
        c.line_to(*pts[1])
        c.line_to(*pts[2])
        stroke(c, w, 4)
        for p in pts:
            circle(c, p[0], p[1], 7)
            fill(c, w)
    elif kind == "change":
        rrect(c, -22, -16, 44, 32, 5)
        paint(c, w, shade(col, -0.5), 2)
        poly(c, [(-18, -12), (-4, 4), (4, -4), (18, -12)])
        fill(c, P["green"])
        circle(c, 10, 8, 4)
        fill(c, P["gold"])
    elif kind == "camera":
        rrect(c, -24, -16, 48, 32, 7)
        paint(c, w, shade(col, -0.5), 2)
        rrect(c, -10, 12, 20, 9, 3)
        fill(c, w)
        circle(c, 0, 0, 11)
        paint(c, shade(col, -0.3), w, 3)
    elif kind == "close":
        c.move_to(-14, -14)
        c.line_to(14, 14)
        c.move_to(14, -14)
        c.line_to(-14, 14)
        stroke(c, w, 8)
    elif kind == "save":
        c.move_to(0, 20)
        c.line_to(0, -6)
        stroke(c, w, 7)
        poly(c, [(-14, -2), (0, -18), (14, -2)])
        fill(c, w)
        c.move_to(-20, -22)
        c.line_to(20, -22)
        stroke(c, w, 5)
    elif kind == "privacy":
        smooth(c, [(0, 24), (20, 16), (18, -6), (0, -24), (-18, -6), (-20, 16)])
        paint(c, w, shade(col, -0.5), 2)
        c.move_to(-8, 0)
        c.line_to(-2, -8)
        c.line_to(10, 8)
        stroke(c, P["green"], 4)
    c.restore()
    return pic


def star_particle():
    pic = Pic(64, 64)
    c = pic.ctx
    glow(c, 32, 32, 30, (1, 1, 1, 1), 0.5)
    star_path(c, 32, 32, 28, 11, 5)
    fill(c, (1, 1, 1, 1))
    return pic


def petal_particle():
    pic = Pic(64, 64)
    c = pic.ctx
    c.save()
    c.translate(32, 32)
    c.rotate(0.6)
    smooth(c, [(0, 26), (14, 10), (12, -14), (0, -26), (-12, -14), (-14, 10)])
    c.restore()
    c.set_source(radgrad(28, 36, 2, 30, [(0, (1, 1, 1, 1)), (1, (1, 0.78, 0.86, 1))]))
    c.fill()
    return pic


def completion_particle():
    pic = Pic(48, 48)
    c = pic.ctx
    glow(c, 24, 24, 23, (1, 0.95, 0.7, 1), 0.7)
    sparkle(c, 24, 24, 20, (1, 1, 1, 1))
    return pic


def panel(w, h, fillc=None, border=None, corner=40):
    """Cream popup panel with a gold border and flowers in the corners."""
    pic = Pic(w, h)
    c = pic.ctx
    fillc = fillc or P["cream"]
    border = border or P["gold"]
    rrect(c, 6, 2, w - 12, h - 8, corner)
    fill(c, (0, 0, 0, 0.2))
    rrect(c, 6, 8, w - 12, h - 14, corner)
    paint(c, border, shade(border, -0.45), 3)
    rrect(c, 20, 22, w - 40, h - 42, corner - 12)
    c.set_source(lingrad(0, h, 0, 0, [(0, shade(fillc, 0.3)), (1, fillc)]))
    c.fill_preserve()
    stroke(c, shade(border, -0.2), 2)
    rrect(c, 32, 34, w - 64, h - 66, corner - 18)
    c.set_dash([10, 8])
    stroke(c, alpha(P["pink"], 0.8), 3)
    c.set_dash([])
    for x, y in ((30, 28), (w - 30, 28), (30, h - 34), (w - 30, h - 34)):
        flower(c, x, y, 22, 6, P["pink"], P["gold"], lw=1.5)
    return pic, c


def exit_popup():
    pic, c = panel(415, 300)
    text(c, "Leave the", 207.5, 218, 38, P["maroon"], outline=P["white"], olw=5)
    text(c, "wedding?", 207.5, 170, 38, P["maroon"], outline=P["white"], olw=5)
    return pic


def pill_button(w, h, col, label):
    pic = Pic(w, h)
    c = pic.ctx
    rrect(c, 4, 2, w - 8, h - 6, h / 2.0 - 4)
    fill(c, (0, 0, 0, 0.2))
    rrect(c, 4, 6, w - 8, h - 10, h / 2.0 - 4)
    paint(c, P["gold"], lw=3)
    rrect(c, 11, 13, w - 22, h - 24, h / 2.0 - 10)
    c.set_source(lingrad(0, h, 0, 0, [(0, shade(col, 0.3)), (1, shade(col, -0.15))]))
    c.fill()
    shine(c, w / 2.0, h * 0.7, w * 0.32, h * 0.12, 0.3, 0)
    text(c, label, w / 2.0, h / 2.0 - 13, 38, P["white"], outline=shade(col, -0.5), olw=5)
    return pic


def register(reg):
    icons = {"setting_Menu.png": "menu", "setting_Back.png": "back", "setting_Right.png": "right",
             "setting_Home.png": "home", "setting_Sound_0.png": "sound0", "setting_Sound_1.png": "sound1",
             "setting_MoreApp.png": "moreapp", "setting_Share.png": "share",
             "setting_change.png": "change", "setting_CameraView.png": "camera",
             "setting_Close.png": "close", "setting_Save.png": "save",
             "vornixPrivacyPolicy.png": "privacy"}
    for n, k in icons.items():
        reg[n] = (icon_button, (k,))
    reg["star1.png"] = (star_particle, ())
    reg["petal.png"] = (petal_particle, ())
    reg["ToolCompletion.png"] = (completion_particle, ())
    reg["SelectionPopup.png"] = (lambda: panel(620, 940)[0], ())
    reg["Exit_Popup.png"] = (exit_popup, ())
    reg["Exit_Popup_No.png"] = (pill_button, (150, 96, P["green"], "No"))
    reg["Exit_Popup_Yes.png"] = (pill_button, (150, 96, P["red"], "Yes"))
