"""Hair design: the bride seen from behind, five hairstyles built step by step.

Every step picture shows the whole head of hair at (376, 717); each style's
pictures add one visible change, and its last picture is the finished style
with the jewel in it (it is shown on the jewel sprite at the hair's place).
"""
import math

from gfx import (P, Pic, alpha, bead_line, circle, curve_pts, drop_path, ellipse, fill, flower,
                 glow, jewel, lingrad, marigold, paint, poly, radgrad, resample, rng, rrect, shade,
                 shine, smooth, sparkle, star_path, stroke)
import ui

HAIR = (0.2, 0.12, 0.08, 1)
HAIR_HI = shade(HAIR, 0.3)
HAIR_LINE = shade(HAIR, -0.55)
SKIN = P["skin"]
HEAD = (378, 800)
NAPE = (378, 660)
POS = (376, 717)
SIZE = (520, 860)
LAST = {1: 7, 2: 7, 3: 5, 4: 11, 5: 11}

# stroke guides: picture size and check points (picture coordinates, y up)
GUIDES = {
    1: ((520, 220), [(41, 110), (128, 110), (215, 110), (305, 110), (480, 110)]),
    2: ((330, 300), [(49, 49), (37, 123), (76, 202), (178, 260), (297, 271)]),
    3: ((370, 310), [(346, 142), (178, 36), (56, 131), (78, 240), (269, 285)]),
}


def fill_hair(c, lw=3):
    c.set_source(radgrad(HEAD[0] - 40, HEAD[1] + 80, 20, 330, [(0, shade(HAIR, 0.22)), (1, HAIR)]))
    c.fill_preserve()
    stroke(c, HAIR_LINE, lw)


def cap(c, lines="down"):
    """Smooth hair hugging the head."""
    ellipse(c, HEAD[0], HEAD[1], 146, 168)
    fill_hair(c)
    ctop = (HEAD[0], HEAD[1] + 160)
    for k in range(-5, 6):
        if lines == "down":
            c.move_to(HEAD[0] + k * 8, HEAD[1] + 150)
            c.curve_to(HEAD[0] + k * 26, HEAD[1] + 60, HEAD[0] + k * 26, HEAD[1] - 60, NAPE[0] + k * 6, NAPE[1] + 10)
        elif lines == "up":
            c.move_to(HEAD[0] + k * 26, HEAD[1] - 150)
            c.curve_to(HEAD[0] + k * 30, HEAD[1] - 40, HEAD[0] + k * 22, HEAD[1] + 80, ctop[0] + k * 3, ctop[1] - 8)
        elif lines == "side":
            c.move_to(HEAD[0] - 130 + k * 4, HEAD[1] + 60 + k * 22)
            c.curve_to(HEAD[0] - 40, HEAD[1] + 40 + k * 20, HEAD[0] + 40, HEAD[1] - 40 + k * 14, 470, 700 + k * 3)
        elif lines == "part":
            s = 1 if k >= 0 else -1
            c.move_to(HEAD[0] + s * 2, HEAD[1] + 160)
            c.curve_to(HEAD[0] + k * 24, HEAD[1] + 120, HEAD[0] + k * 30, HEAD[1] - 40, HEAD[0] + s * 80 + k * 4, NAPE[1] + 20)
        stroke(c, alpha(HAIR_HI, 0.7), 2.5)
    if lines == "part":
        c.move_to(HEAD[0], HEAD[1] + 168)
        c.line_to(HEAD[0], NAPE[1])
        stroke(c, alpha(SKIN, 0.8), 3)


def long_hair(c, bottom=330, messy=0.0, seed="hair", width=1.0):
    """Hair falling down the back from the head to `bottom`."""
    r = rng(seed)
    w = width
    pts = [(HEAD[0], 975), (HEAD[0] + 120, 940), (HEAD[0] + 152 * w, 820), (HEAD[0] + 160 * w, 650),
           (HEAD[0] + 150 * w, 480), (HEAD[0] + 140 * w, bottom + 20)]
    # wavy bottom edge
    n = 8
    for i in range(n + 1):
        x = HEAD[0] + 140 * w - i * (280 * w) / n
        y = bottom + (14 if i % 2 else -8) + r.uniform(-20, 20) * messy
        pts.append((x, y))
    pts += [(HEAD[0] - 150 * w, 480), (HEAD[0] - 160 * w, 650), (HEAD[0] - 152 * w, 820), (HEAD[0] - 120, 940)]
    if messy:
        pts = [(x + r.uniform(-14, 14) * messy, y + r.uniform(-10, 10) * messy) for x, y in pts]
    smooth(c, pts)
    fill_hair(c)
    for k in range(-6, 7):
        x0 = HEAD[0] + k * 10
        c.move_to(x0, 960)
        wob = r.uniform(-30, 30) * messy
        c.curve_to(HEAD[0] + k * 24 + wob, 780, HEAD[0] + k * 22 - wob, 560, HEAD[0] + k * 20 * w + wob, bottom + 30)
        stroke(c, alpha(HAIR_HI, 0.55), 2.5)
    if messy:
        for _ in range(int(40 * messy)):
            x = r.uniform(HEAD[0] - 160, HEAD[0] + 160)
            y = r.uniform(bottom + 40, 970)
            a = r.uniform(0, 2 * math.pi)
            L = r.uniform(30, 70)
            c.move_to(x, y)
            c.curve_to(x + math.cos(a) * L * 0.5 + 10, y + math.sin(a) * L * 0.5, x + math.cos(a) * L - 10,
                       y + math.sin(a) * L, x + math.cos(a) * L * 1.2, y + math.sin(a) * L * 1.2)
            stroke(c, HAIR, 3)


def braid(c, pts, width, frac=1.0, tail=True, colour=None):
    """A three-strand braid along a path; frac < 1 braids only its top part."""
    col = colour or HAIR
    path = curve_pts(pts, 16)
    marks = resample(path, width * 0.62)
    cut = max(1, int(len(marks) * frac))
    if tail and frac < 1.0:
        # the unbraided rest hangs loose
        rest = marks[cut - 1:]
        c.move_to(*rest[0])
        for p in rest[1:]:
            c.line_to(*p)
        stroke(c, HAIR_LINE, width * 0.95)
        c.move_to(*rest[0])
        for p in rest[1:]:
            c.line_to(*p)
        stroke(c, col, width * 0.8)
    for i, (x, y) in enumerate(marks[:cut]):
        j = min(i + 1, len(marks) - 1)
        a = math.degrees(math.atan2(marks[j][1] - y, marks[j][0] - x)) if j != i else -90
        taper = 1.0 - 0.35 * i / max(1, len(marks))
        ellipse(c, x, y, width * 0.55 * taper, width * 0.33 * taper, a + (35 if i % 2 else -35))
        c.set_source_rgba(*shade(col, 0.12 if i % 2 else 0.0))
        c.fill_preserve()
        stroke(c, HAIR_LINE, 2.2)
    return marks[cut - 1]


def twist(c, pts, width):
    path = curve_pts(pts, 14)
    c.move_to(*path[0])
    for p in path[1:]:
        c.line_to(*p)
    stroke(c, HAIR_LINE, width + 3)
    c.move_to(*path[0])
    for p in path[1:]:
        c.line_to(*p)
    stroke(c, shade(HAIR, 0.1), width)
    for x, y in resample(path, width * 0.7)[1:]:
        c.move_to(x - width * 0.4, y - width * 0.3)
        c.line_to(x + width * 0.4, y + width * 0.3)
        stroke(c, HAIR_HI, 2)


def gajra(c, pts, r=9, step=None):
    for i, (x, y) in enumerate(resample(curve_pts(pts, 12), step or r * 1.7)):
        flower(c, x, y, r, 5, P["white"], P["gold"], rot=i * 23, lw=1)


def jewel_art(c, x, y, s=1.0):
    """The hair jewel: a gold flower with a ruby and pearl drops."""
    c.save()
    c.translate(x, y)
    c.scale(s, s)
    glow(c, 0, 0, 70, (1, 0.95, 0.6, 1), 0.6)
    for k in range(3):
        a = math.radians(-90 + (k - 1) * 28)
        bead_line(c, [(0, -20), (math.cos(a) * 54, math.sin(a) * 54 - 10)], 3.2, P["ivory"], 7)
        drop_path(c, math.cos(a) * 58, math.sin(a) * 58 - 12, 6, -90)
        paint(c, P["red"], lw=1.2)
    for k in range(6):
        a = math.radians(30 + k * 60)
        ellipse(c, math.cos(a) * 24, math.sin(a) * 24, 14, 8, math.degrees(a))
        paint(c, P["green"], lw=1.2)
    flower(c, 0, 0, 40, 8, P["gold"], P["deepgold"], lw=2)
    jewel(c, 0, 0, 13, P["red"])
    for k in range(8):
        a = math.radians(k * 45 + 22)
        circle(c, math.cos(a) * 30, math.sin(a) * 30, 3.5)
        paint(c, P["ivory"], lw=0.8)
    c.restore()


# ---------------------------------------------------------------- styles

def loose(c):
    long_hair(c, 330, messy=1.0, seed="loose")


def style1(c, k):
    if k < 5:
        long_hair(c, 340, messy=0.0, seed="s1")
        if k >= 3:
            twist(c, [(240, 830), (300, 740), (370, 670)], 30)
        if k >= 4:
            twist(c, [(516, 830), (456, 740), (386, 670)], 30)
        return
    cap(c, "down")
    end = braid(c, [NAPE, (382, 560), (372, 450), (378, 350)], 72)
    for s in (-1, 1):
        twist(c, [(HEAD[0] + s * 138, 830), (HEAD[0] + s * 80, 730), (HEAD[0] + s * 8, 670)], 26)
    if k >= 6:
        gajra(c, [(400, 640), (412, 540), (404, 440), (408, 360)], 10)
        for dx in (-8, 0, 8):
            c.move_to(end[0], end[1] - 10)
            c.line_to(end[0] + dx * 2, end[1] - 60)
            stroke(c, P["gold"], 4)
            circle(c, end[0] + dx * 2, end[1] - 62, 6)
            paint(c, P["red"], lw=1)
    if k >= 7:
        jewel_art(c, NAPE[0], NAPE[1] + 8, 0.75)


def style2(c, k):
    crown = (HEAD[0], 965)
    if k == 2:
        cap(c, "up")
        smooth(c, [(crown[0] - 40, 950), (crown[0] + 40, 950), (crown[0] + 70, 1040), (crown[0] + 100, 1110),
                   (crown[0], 1130), (crown[0] - 90, 1100), (crown[0] - 60, 1030)])
        fill_hair(c)
        return
    cap(c, "up")
    if k == 3:
        twist(c, [(crown[0], 950), (crown[0] + 20, 1030), (crown[0] - 30, 1090), (crown[0] + 40, 1120)], 44)
        return
    circle(c, crown[0], crown[1] + 40, 74)
    fill_hair(c)
    for a in range(0, 360, 40):
        c.new_sub_path()
        c.arc(crown[0], crown[1] + 40, 50, math.radians(a), math.radians(a + 28))
        stroke(c, HAIR_HI, 3)
    if k >= 5:
        pts = [(crown[0] + 78 * math.cos(math.radians(a)), crown[1] + 40 + 78 * math.sin(math.radians(a)))
               for a in range(0, 361, 15)]
        braid(c, pts, 36, tail=False)
    if k >= 6:
        gajra(c, [(crown[0] - 96, crown[1] + 10), (crown[0] - 60, crown[1] - 40), (crown[0], crown[1] - 56),
                  (crown[0] + 60, crown[1] - 40), (crown[0] + 96, crown[1] + 10)], 11)
    if k >= 7:
        for a in (30, 90, 150):
            x = crown[0] + 60 * math.cos(math.radians(a))
            y = crown[1] + 40 + 60 * math.sin(math.radians(a))
            c.move_to(x, y)
            c.line_to(x + 20 * math.cos(math.radians(a)), y + 20 * math.sin(math.radians(a)))
            stroke(c, P["gold"], 4)
            jewel(c, x + 24 * math.cos(math.radians(a)), y + 24 * math.sin(math.radians(a)), 5, P["green"])
        jewel_art(c, crown[0], crown[1] - 30, 0.62)


def style3(c, k):
    bun = (474, 690)
    if k == 2:
        cap(c, "side")
        smooth(c, [(430, 740), (520, 760), (540, 600), (530, 420), (480, 400), (470, 600)])
        fill_hair(c)
        return
    cap(c, "side")
    if k >= 3:
        circle(c, bun[0], bun[1], 62 if k >= 4 else 48)
        fill_hair(c)
        if k == 3:
            smooth(c, [(480, 650), (520, 640), (530, 520), (500, 500), (486, 600)])
            fill_hair(c)
        for a in range(0, 360, 45):
            c.new_sub_path()
            c.arc(bun[0], bun[1], 40, math.radians(a), math.radians(a + 30))
            stroke(c, HAIR_HI, 3)
    if k >= 4:
        for i, a in enumerate(range(100, 280, 36)):
            x, y = bun[0] + 64 * math.cos(math.radians(a)), bun[1] + 64 * math.sin(math.radians(a))
            if i % 2:
                marigold(c, x, y, 15)
            else:
                flower(c, x, y, 16, 6, P["pink"], P["gold"], lw=1.2)
    if k >= 5:
        jewel_art(c, bun[0] + 30, bun[1] + 10, 0.6)


def style4(c, k):
    # two braids, each built over three steps, then ribbons, flowers and a jewel chain
    cap(c, "part")
    left = [(300, 690), (280, 560), (262, 450), (262, 370)]
    right = [(456, 690), (476, 560), (494, 450), (494, 370)]
    lf = {2: 0.0, 3: 0.33, 4: 0.66}.get(k, 1.0)
    rf = {2: 0.0, 3: 0.0, 4: 0.0, 5: 0.0, 6: 0.33, 7: 0.66}.get(k, 1.0)
    for pts, f in ((left, lf), (right, rf)):
        if f == 0.0:
            smooth(c, [(pts[0][0] - 40, pts[0][1] + 60), (pts[0][0] + 40, pts[0][1] + 60),
                       (pts[-1][0] + 34, pts[-1][1]), (pts[-1][0] - 34, pts[-1][1])], tension=0.3)
            fill_hair(c)
        else:
            braid(c, pts, 58, f)
    if k >= 9:
        for pts in (left, right):
            x, y = pts[-1]
            for dx in (-10, 0, 10):
                c.move_to(x, y - 4)
                c.line_to(x + dx * 1.5, y - 56)
                stroke(c, P["red"], 5)
                circle(c, x + dx * 1.5, y - 60, 6)
                paint(c, P["gold"], lw=1)
    if k >= 10:
        for pts in (left, right):
            for x, y in curve_pts(pts, 3)[::3]:
                flower(c, x + 16, y, 10, 5, P["white"], P["gold"], lw=1)
    if k >= 8:
        for pts in (left, right):
            x, y = pts[0]
            circle(c, x, y, 12)
            paint(c, P["magenta"], lw=1.5)
    if k >= 11:
        pts = curve_pts([(240, 860), (300, 920), (378, 940), (456, 920), (516, 860)], 8)
        bead_line(c, pts, 3.6, P["gold"], 9)
        jewel_art(c, 378, 930, 0.5)


def style5(c, k):
    long_hair(c, 400, messy=0.0, seed="s5", width=0.95)
    band = [(226, 850), (270, 900), (330, 930), (378, 936), (426, 930), (486, 900), (530, 850)]
    frac = {2: 0.0, 3: 0.33, 4: 0.66}.get(k, 1.0)
    if frac:
        braid(c, band, 50, frac, tail=False)
    if k >= 6:
        for x in range(250, 520, 46):
            c.new_sub_path()
            c.arc(x, 430, 16, 0, math.pi * 1.6)
            stroke(c, HAIR_HI, 4)
    if k >= 7:
        for x in (232, 524):
            flower(c, x, 840, 22, 6, P["pink"], P["gold"], lw=1.5)
    if k >= 8:
        braid(c, [(300, 800), (340, 740), (378, 720), (416, 740), (456, 800)], 24, tail=False)
    if k >= 9:
        bead_line(c, curve_pts([(250, 780), (320, 700), (378, 690), (436, 700), (506, 780)], 8), 3.2,
                  P["ivory"], 8)
    if k >= 10:
        gajra(c, [(240, 830), (300, 890), (378, 912), (456, 890), (516, 830)], 9)
    if k >= 11:
        jewel_art(c, 378, 936, 0.55)


STYLES = {1: style1, 2: style2, 3: style3, 4: style4, 5: style5}


def draw_step(c, style, k):
    if k == 1:
        loose(c)
    else:
        STYLES[style](c, k)


def step_pic(style, k):
    pic = Pic.placed(POS[0], POS[1], SIZE[0], SIZE[1])
    draw_step(pic.ctx, style, k)
    return pic


def popup_item(style):
    pic = Pic(240, 240)
    c = pic.ctx
    rrect(c, 6, 6, 228, 228, 36)
    paint(c, P["cream"], P["gold"], 5)
    rrect(c, 18, 18, 204, 204, 28)
    c.set_source(radgrad(120, 140, 10, 150, [(0, shade(P["rose"], 0.5)), (1, P["rose"])]))
    c.fill()
    c.save()
    s = 0.27
    c.translate(120, 104)
    c.scale(s, s)
    c.translate(-378, -700)
    blouse_back(c)
    draw_step(c, style, LAST[style])
    c.restore()
    return pic


def blouse_back(c):
    smooth(c, [(345, 680), (411, 680), (414, 560), (342, 560)])
    paint(c, SKIN, shade(P["skin2"], -0.3), 3)
    smooth(c, [(110, 100), (130, 480), (250, 560), (506, 560), (626, 480), (646, 100)], tension=0.4)
    paint(c, P["red"], shade(P["red"], -0.45), 4)
    c.move_to(330, 560)
    c.curve_to(350, 470, 406, 470, 426, 560)
    stroke(c, P["gold"], 10)


def hair_bg():
    def extra(c):
        ellipse(c, 384, 760, 320, 400)
        paint(c, P["gold"], shade(P["gold"], -0.4), 8)
        ellipse(c, 384, 760, 292, 372)
        c.set_source(lingrad(0, 1130, 0, 390, [(0, shade(P["sky"], 0.45)), (1, shade(P["purple"], 0.55))]))
        c.fill()
        for x, y in ((180, 1040), (590, 980), (620, 520)):
            sparkle(c, x, y, 18, (1, 1, 1, 0.8))
        # the bride's back: neck, ears and blouse
        for x in (234, 522):
            ellipse(c, x, 780, 16, 30)
            paint(c, P["skin"], shade(P["skin2"], -0.3), 3)
        smooth(c, [(340, 700), (416, 700), (420, 540), (336, 540)])
        paint(c, P["skin"], shade(P["skin2"], -0.3), 3)
        smooth(c, [(40, -200), (70, 420), (230, 540), (526, 540), (686, 420), (716, -200)], close=False)
        c.close_path()
        paint(c, P["red"], shade(P["red"], -0.45), 5)
        c.move_to(320, 540)
        c.curve_to(340, 420, 416, 420, 436, 540)
        stroke(c, P["gold"], 12)
        for x in (360, 396):
            c.move_to(x, 430)
            c.line_to(x + (x - 378) * 0.5, 330)
            stroke(c, P["gold"], 5)
            circle(c, x + (x - 378) * 0.5, 326, 8)
            paint(c, P["marigold"], lw=1.5)
    return ui.background(P["rose"], shade(P["pink"], 0.55), floor=None, arches=False, motif="flower",
                         seed="HD_Bg", extra=extra)


def guide(n):
    (w, h), pts = GUIDES[n]
    pic = Pic(w, h)
    c = pic.ctx
    path = curve_pts(pts, 24)
    # arrow head beyond the last point, in the direction of travel
    (x0, y0), (x1, y1) = path[-3], path[-1]
    a = math.atan2(y1 - y0, x1 - x0)
    for lw, col in ((46, (1, 1, 1, 0.35)), (30, (1, 1, 1, 0.55))):
        c.move_to(*path[0])
        for p in path[1:]:
            c.line_to(*p)
        stroke(c, col, lw)
    c.move_to(*path[0])
    for p in path[1:]:
        c.line_to(*p)
    c.set_dash([14, 12])
    stroke(c, P["magenta"], 6)
    c.set_dash([])
    tip = (x1 + math.cos(a) * 22, y1 + math.sin(a) * 22)
    poly(c, [tip, (x1 + math.cos(a + 2.4) * 18, y1 + math.sin(a + 2.4) * 18),
             (x1 + math.cos(a - 2.4) * 18, y1 + math.sin(a - 2.4) * 18)])
    paint(c, P["magenta"], P["white"], 3)
    for i, (x, y) in enumerate(pts):
        circle(c, x, y, 9 if i else 16)
        paint(c, P["gold"] if i else P["green"], P["white"], 3)
    return pic


def brush():
    pic = Pic(40, 40)
    c = pic.ctx
    c.set_source(radgrad(20, 20, 2, 19, [(0, (1, 1, 1, 0.5)), (0.5, (1, 0.75, 0.9, 0.25)), (1, (1, 0.7, 0.9, 0))]))
    circle(c, 20, 20, 19)
    c.fill()
    return pic


def jewel_tool():
    pic = Pic(150, 150)
    jewel_art(pic.ctx, 75, 78, 1.0)
    return pic


def register(reg):
    reg["HD_Bg.png"] = (hair_bg, ())
    reg["HD_ToolJewelry.png"] = (jewel_tool, ())
    reg["brush.png"] = (brush, ())
    for n in (1, 2, 3):
        reg["HD_Hint_%d.png" % n] = (guide, (n,))
    for s in range(1, 6):
        reg["HD_PopupItem_%d.png" % s] = (popup_item, (s,))
    reg["HD_HairStep_1_1.png"] = (step_pic, (1, 1))
    for s, last in LAST.items():
        for k in range(2, last + 1):
            reg["HD_HairStep_%d_%d.png" % (s, k)] = (step_pic, (s, k))
