"""The bride: body, dress layers, hands, jewellery and head, in scene points.

Every part is drawn at its place in the bride dress-up scene and cropped to
the picture that a centre-anchored sprite at the layout position covers, so
the parts fit together wherever the layouts put the same positions.
"""
import math

import cairo

from gfx import across, backdrop_pic, in_margins, span, widening
from gfx import (blush, cut_out, P, VARIANTS, Pic, placed_part, alpha, bead_line, circle, curve_pts, ellipse, fill, flower,
                 jewel, marigold, paint, poly, radgrad, lingrad, rrect, shade, shine, smooth,
                 star_path, stroke, heart_path, drop_path)

SKIN = P["skin"]
SKIN_LINE = shade(P["skin2"], -0.35)
HENNA = (0.55, 0.22, 0.08, 0.9)

FACE_C = (388, 902)
EYES = ((361, 905), (415, 905))
EARS = ((322, 886), (454, 886))
BINDI = (388, 936)

# Arms: shoulder, elbow, wrist, hand; hands meet in front of the skirt.
ARM_L = [(324, 782), (292, 672), (348, 614), (380, 601)]
ARM_R = [(452, 782), (484, 672), (428, 614), (396, 601)]

# Layout positions (the dress-up scene's table).
POS = {
    "body": (383, 460), "dress2": (397, 418), "hand": (407, 694), "dress1": (397, 417),
    "necklace": (381, 791), "bracelet": (352, 613), "eyeback": (385, 910),
    "eyeball": (385.5, 910), "face": (386, 908), "nathadi": (397, 881), "hair": (386, 909),
    "earring": (383, 874),
}
SIZE = {
    "body": (210, 880), "dress2": (440, 780), "hand": (290, 250), "dress1": (430, 800),
    "necklace": (120, 110), "bracelet": (220, 76), "eyeback": (112, 44), "eyeball": (112, 44),
    "face": (176, 190), "nathadi": (130, 110), "hair": (230, 430), "earring": (180, 150),
}

HAIR_COLOURS = ["#22140F", "#3B2414", "#1B1622", "#5A3017", "#3A2418", "#1E1410", "#6B2E14",
                "#241712", "#4A2C1A", "#1A1210"]


def hexc(h):
    h = h.lstrip("#")
    return (int(h[0:2], 16) / 255.0, int(h[2:4], 16) / 255.0, int(h[4:6], 16) / 255.0, 1.0)


def eye_path(ctx, x, y, w=15, h=10):
    smooth(ctx, [(x - w, y), (x - w * 0.4, y + h * 0.95), (x + w * 0.5, y + h * 0.9), (x + w, y),
                 (x + w * 0.3, y - h * 0.75), (x - w * 0.5, y - h * 0.7)])


# ---------------------------------------------------------------- head

def draw_eyeback(ctx):
    for x, y in EYES:
        ellipse(ctx, x, y, 17.5, 12.5)
        paint(ctx, P["white"], line=False)


def draw_eyeball(ctx):
    for x, y in EYES:
        circle(ctx, x + 1, y - 0.5, 8.2)
        ctx.set_source(radgrad(x + 1, y - 1, 1, 8.5, [(0, rgbf(0.45, 0.26, 0.12)), (1, rgbf(0.22, 0.11, 0.05))]))
        ctx.fill()
        circle(ctx, x + 1, y - 0.5, 4.0)
        fill(ctx, (0.05, 0.03, 0.03, 1))
        circle(ctx, x + 3.5, y + 2.5, 2.2)
        fill(ctx, (1, 1, 1, 0.95))


def rgbf(r, g, b, a=1.0):
    return (r, g, b, a)


def face_outline(ctx):
    smooth(ctx, [(388, 982), (426, 976), (451, 948), (455, 902), (446, 860), (420, 832), (388, 822),
                 (356, 832), (330, 860), (321, 902), (325, 948), (350, 976)])


def draw_face(ctx, eyes_open=True):
    """Face with its eyes cut out, so the eye pictures below show through."""
    for (x, y) in EARS:
        ellipse(ctx, x, y, 10, 17)
        paint(ctx, SKIN, SKIN_LINE, 2)
    face_outline(ctx)
    ctx.set_source(radgrad(388, 905, 20, 95, [(0, shade(SKIN, 0.12)), (1, SKIN)]))
    ctx.fill_preserve()
    stroke(ctx, SKIN_LINE, 2.5)
    blush(ctx, (343, 433), 874, 17, (1, 0.45, 0.5), 0.45)
    cut_out(ctx, eye_path, EYES)
    # liner and lashes
    for i, (x, y) in enumerate(EYES):
        s = -1 if i == 0 else 1
        ctx.move_to(x - 16, y + 0.5)
        ctx.curve_to(x - 8, y + 12, x + 8, y + 12, x + 16.5, y + 1)
        stroke(ctx, (0.12, 0.06, 0.05, 1), 3.2)
        ctx.move_to(x + 16 * s, y + 1.5)
        ctx.line_to(x + 21 * s, y + 5)
        stroke(ctx, (0.12, 0.06, 0.05, 1), 2.2)
        # brows
        ctx.move_to(x - 15, y + 17)
        ctx.curve_to(x - 6, y + 25, x + 6, y + 25, x + 16, y + 18)
        stroke(ctx, (0.2, 0.11, 0.07, 1), 3.4)
    # nose
    ctx.move_to(386, 896)
    ctx.curve_to(383, 886, 381, 880, 388, 878)
    ctx.curve_to(393, 877, 396, 880, 395, 882)
    stroke(ctx, SKIN_LINE, 2.2)
    # smile
    ctx.move_to(372, 858)
    ctx.curve_to(380, 849, 396, 849, 404, 858)
    ctx.curve_to(396, 853, 380, 853, 372, 858)
    ctx.close_path()
    paint(ctx, P["red"], shade(P["red"], -0.3), 1.5)
    # bindi
    circle(ctx, BINDI[0], BINDI[1], 4.2)
    paint(ctx, P["red"], shade(P["red"], -0.4), 1)


def hair_cap(ctx, c, top=1002, width=1.0):
    """Hair over the top of the head with a centre parting."""
    w = width
    outer = [(388 - 72 * w, 872), (388 - 76 * w, 930), (388 - 58 * w, 978), (388 - 30 * w, top - 4),
             (388, top), (388 + 30 * w, top - 4), (388 + 58 * w, 978), (388 + 76 * w, 930),
             (388 + 72 * w, 872)]
    inner = [(450, 880), (447, 930), (428, 960), (402, 966), (388, 962), (374, 966), (348, 960),
             (329, 930), (326, 880)]
    smooth(ctx, outer + inner)
    ctx.set_source(radgrad(380, 975, 5, 110, [(0, shade(c, 0.25)), (1, c)]))
    ctx.fill_preserve()
    stroke(ctx, shade(c, -0.5), 2)
    # strand lines
    for dx in (-40, -22, 22, 40):
        ctx.move_to(388 + dx * 0.2, 990)
        ctx.curve_to(388 + dx * 0.9, 985, 388 + dx * 1.5, 950, 388 + dx * 1.62, 900)
        stroke(ctx, shade(c, 0.28), 1.6)


def draw_hair(ctx, n):
    c = hexc(HAIR_COLOURS[(n - 1) % 10])
    acc, acc2 = VARIANTS[(n - 1) % 10]
    if n == 1:  # low bun behind, jasmine gajra at the sides
        for s in (-1, 1):
            circle(ctx, 388 + s * 70, 958, 26)
            paint(ctx, c, shade(c, -0.5), 2)
        hair_cap(ctx, c)
        for i in range(7):
            a = math.radians(200 + i * 22)
            x, y = 388 + 82 * math.cos(a) * -1, 960 + 40 * math.sin(a)
        for i in range(9):
            t = i / 8.0
            x = 318 + t * 140
            y = 982 + 22 * math.sin(t * math.pi)
            flower(ctx, x, y, 8, 5, P["white"], P["gold"], rot=i * 17, lw=1)
    elif n == 2:  # side swept with a big rose
        hair_cap(ctx, c)
        smooth(ctx, [(330, 960), (380, 994), (440, 990), (455, 950), (440, 930), (400, 962), (350, 948)])
        paint(ctx, c, shade(c, -0.5), 2)
        for k in range(3):
            circle(ctx, 452 - k * 9, 975 - k * 3, 18 - k * 5)
            paint(ctx, shade(P["red"], 0.1 * k), shade(P["red"], -0.45), 1.5)
        for s in (-1, 1):
            ellipse(ctx, 452 + s * 22, 960, 12, 6, 30 * s)
            paint(ctx, P["henna"], lw=1)
    elif n == 3:  # high bun with gold pins
        circle(ctx, 388, 1010, 34)
        paint(ctx, c, shade(c, -0.5), 2)
        hair_cap(ctx, c)
        for i in range(5):
            a = math.radians(30 + i * 30)
            x, y = 388 + 38 * math.cos(a), 1010 + 38 * math.sin(a)
            circle(ctx, x, y, 5)
            paint(ctx, P["gold"], lw=1)
    elif n == 4:  # long braid over the right shoulder
        hair_cap(ctx, c)
        pts = curve_pts([(448, 900), (470, 840), (478, 780), (474, 720)], 12)
        for i, (x, y) in enumerate(pts[::3]):
            ellipse(ctx, x, y, 16 - i * 0.5, 11, 60 if i % 2 else -60)
            paint(ctx, shade(c, 0.08 * (i % 2)), shade(c, -0.5), 1.6)
        x, y = pts[-1]
        for k in range(3):
            ctx.move_to(x, y - 6)
            ctx.line_to(x - 8 + 8 * k, y - 40)
            stroke(ctx, P["gold"], 3)
            circle(ctx, x - 8 + 8 * k, y - 42, 4)
            paint(ctx, P["red"], lw=1)
    elif n == 5:  # open waves to the shoulders
        for s in (-1, 1):
            pts = [(388 + s * 60, 950), (388 + s * 92, 900), (388 + s * 84, 850), (388 + s * 104, 800),
                   (388 + s * 96, 770), (388 + s * 70, 800), (388 + s * 78, 860), (388 + s * 66, 900)]
            smooth(ctx, pts)
            paint(ctx, c, shade(c, -0.5), 2)
        hair_cap(ctx, c, width=1.06)
        circle(ctx, 340, 968, 9)
        paint(ctx, acc, lw=1)
    elif n == 6:  # two braids down the front
        hair_cap(ctx, c)
        for s in (-1, 1):
            pts = curve_pts([(388 + s * 70, 900), (388 + s * 80, 840), (388 + s * 74, 780)], 10)
            for i, (x, y) in enumerate(pts[::3]):
                ellipse(ctx, x, y, 12, 9, 55 if (i + (s > 0)) % 2 else -55)
                paint(ctx, c, shade(c, -0.5), 1.4)
            x, y = pts[-1]
            circle(ctx, x, y - 8, 7)
            paint(ctx, acc, lw=1.5)
    elif n == 7:  # bun ringed with marigolds
        circle(ctx, 388, 1004, 30)
        paint(ctx, c, shade(c, -0.5), 2)
        hair_cap(ctx, c)
        for i in range(9):
            a = math.radians(i * 40)
            marigold(ctx, 388 + 33 * math.cos(a), 1004 + 33 * math.sin(a) * 0.6 + 4, 8)
    elif n == 8:  # maang tikka along the parting
        hair_cap(ctx, c)
        bead_line(ctx, [(388, 998), (388, 962)], 2.2, P["gold"], 5)
        drop_path(ctx, 388, 952, 7, 90)
        paint(ctx, P["gold"], lw=1.2)
        jewel(ctx, 388, 952, 4.5, P["red"])
        for s in (-1, 1):
            bead_line(ctx, [(388, 992), (388 + s * 34, 985), (388 + s * 62, 962)], 2.0, P["ivory"], 5.5)
    elif n == 9:  # puff with a pearl headband
        ellipse(ctx, 388, 992, 70, 30)
        paint(ctx, c, shade(c, -0.5), 2)
        hair_cap(ctx, c)
        pts = [(318, 930), (340, 975), (388, 994), (436, 975), (458, 930)]
        bead_line(ctx, curve_pts(pts, 10), 3.6, P["ivory"], 7.5)
    else:  # crown braid with flowers
        hair_cap(ctx, c, top=1006)
        pts = curve_pts([(322, 925), (345, 978), (388, 1000), (431, 978), (454, 925)], 10)
        for i, (x, y) in enumerate(pts[::2]):
            ellipse(ctx, x, y, 11, 8, 40 if i % 2 else -40)
            paint(ctx, shade(c, 0.12), shade(c, -0.5), 1.4)
        for i, (x, y) in enumerate(pts[2::6]):
            flower(ctx, x, y + 3, 10, 5, (P["pink"], P["white"], P["marigold"])[i % 3], P["gold"], lw=1)


def draw_earring(ctx, n):
    c, c2 = VARIANTS[(n - 1) % 10]
    for (ex, ey) in EARS:
        x, y = ex, ey - 15
        circle(ctx, x, y, 4.5)
        paint(ctx, P["gold"], lw=1)
        kind = (n - 1) % 5
        if kind == 0:  # jhumka bell
            ctx.move_to(x - 13, y - 26)
            ctx.curve_to(x - 12, y - 8, x + 12, y - 8, x + 13, y - 26)
            ctx.close_path()
            paint(ctx, P["gold"], lw=1.5)
            for k in range(5):
                circle(ctx, x - 12 + k * 6, y - 29, 2.6)
                paint(ctx, c, lw=0.8)
            jewel(ctx, x, y - 10, 3.5, c)
        elif kind == 1:  # chandbali crescent
            ctx.new_sub_path()
            ctx.arc_negative(x, y - 14, 16, math.radians(-10), math.radians(190))
            ctx.arc(x, y - 12, 9, math.radians(190), math.radians(-10))
            ctx.close_path()
            paint(ctx, P["gold"], lw=1.2)
            for k in range(7):
                a = math.radians(200 + k * 20)
                circle(ctx, x + 18 * math.cos(a), y - 14 + 18 * math.sin(a), 2.4)
                paint(ctx, c2, lw=0.6)
            jewel(ctx, x, y - 18, 3.5, c)
        elif kind == 2:  # hoop
            circle(ctx, x, y - 16, 14)
            stroke(ctx, shade(P["gold"], -0.35), 5)
            circle(ctx, x, y - 16, 14)
            stroke(ctx, P["gold"], 3)
            jewel(ctx, x, y - 30, 3.5, c)
        elif kind == 3:  # long drop
            bead_line(ctx, [(x, y - 4), (x, y - 24)], 2, P["gold"], 5)
            drop_path(ctx, x, y - 34, 7, 90)
            paint(ctx, c, lw=1.3)
            shine(ctx, x - 2, y - 33, 2, 3, 0.6)
        else:  # flower stud with pearl chain
            flower(ctx, x, y, 8, 6, c, P["gold"], lw=1)
            bead_line(ctx, [(x, y - 8), (x - 4, y - 30), (x, y - 40)], 2.2, P["ivory"], 5)
            jewel(ctx, x, y - 44, 4, c2 if c2 != P["gold"] else P["red"])


def draw_nathadi(ctx, n):
    c, c2 = VARIANTS[(n - 1) % 10]
    kind = (n - 1) % 5
    nx, ny = 399, 879  # nostril
    r = 13 + (n % 3) * 2
    cx, cy = nx + 6, ny - r + 4
    circle(ctx, cx, cy, r)
    stroke(ctx, shade(P["gold"], -0.4), 3.6)
    circle(ctx, cx, cy, r)
    stroke(ctx, P["gold"], 2.2)
    if kind in (0, 3):
        for k in range(6):
            a = math.radians(200 + k * 25)
            circle(ctx, cx + r * math.cos(a), cy + r * math.sin(a), 2.3)
            paint(ctx, P["ivory"] if kind == 0 else c, lw=0.6)
    if kind in (1, 3, 4):
        # chain up to the hair
        pts = curve_pts([(cx + r * 0.9, cy + 2), (440, 880), (455, 905), (452, 930)], 8)
        bead_line(ctx, pts, 1.4, P["gold"], 3.8)
    if kind == 2:
        jewel(ctx, cx, cy - r, 4.2, c)
    else:
        jewel(ctx, cx + r * 0.7, cy - r * 0.7, 3.2, c)
    if kind == 4:
        flower(ctx, cx - r * 0.7, cy - r * 0.6, 5, 5, c2, P["gold"], lw=0.8)


def draw_necklace(ctx, n):
    c, c2 = VARIANTS[(n - 1) % 10]
    kind = (n - 1) % 5
    choker = curve_pts([(366, 828), (376, 818), (388, 815), (400, 818), (410, 828)], 8)
    long_ = curve_pts([(352, 820), (362, 792), (388, 772), (414, 792), (424, 820)], 10)
    if kind == 0:  # gold choker with gems, pendant
        bead_line(ctx, choker, 3.2, P["gold"], 5.5)
        bead_line(ctx, long_, 3.6, P["gold"], 6.5)
        for x, y in long_[::6]:
            jewel(ctx, x, y - 3, 3, c)
        drop_path(ctx, 388, 762, 9, 90)
        paint(ctx, P["gold"], lw=1.3)
        jewel(ctx, 388, 762, 6, c)
    elif kind == 1:  # pearl strands
        for k, dy in enumerate((0, 9, 18)):
            pts = curve_pts([(356, 822 - k * 2), (366, 800 - dy), (388, 786 - dy), (410, 800 - dy),
                             (420, 822 - k * 2)], 10)
            bead_line(ctx, pts, 2.6, P["ivory"], 5.2)
        jewel(ctx, 388, 760, 6, c)
    elif kind == 2:  # kundan collar
        smooth(ctx, [(360, 828), (388, 812), (416, 828), (424, 812), (410, 790), (388, 780), (366, 790),
                     (352, 812)])
        paint(ctx, P["gold"], lw=1.5)
        for x, y in curve_pts([(362, 812), (388, 795), (414, 812)], 4):
            jewel(ctx, x, y, 3.6, c)
        for x in range(366, 414, 8):
            drop_path(ctx, x, 786 - abs(x - 388) * 0.4, 2.5, -90)
            paint(ctx, c2 if c2 != P["gold"] else P["ivory"], lw=0.6)
    elif kind == 3:  # temple coins
        bead_line(ctx, long_, 2.2, P["gold"], 4.5)
        for x, y in long_[1::3]:
            circle(ctx, x, y - 6, 5.5)
            paint(ctx, P["gold"], lw=1)
            circle(ctx, x, y - 6, 2)
            paint(ctx, c, lw=0.5)
        jewel(ctx, 388, 764, 7, c)
    else:  # rani haar, long with a big pendant
        bead_line(ctx, choker, 2.6, c, 5)
        deep = curve_pts([(350, 822), (358, 780), (388, 756), (418, 780), (426, 822)], 10)
        bead_line(ctx, deep, 2.8, P["gold"], 5.5)
        heart_path(ctx, 388, 752, 11)
        paint(ctx, c, lw=1.5)
        shine(ctx, 384, 755, 3, 2, 0.6)


def draw_bracelet(ctx, n):
    c, c2 = VARIANTS[(n - 1) % 10]
    kind = (n - 1) % 5
    for arm in (ARM_L, ARM_R):
        (ex, ey), (wx, wy) = arm[1], arm[2]
        d = math.atan2(wy - ey, wx - ex)
        ang = math.degrees(d) + 90
        count = 3 + (kind % 3)
        for k in range(count):
            t = -k * 7.5 + 2
            x, y = wx + math.cos(d) * t, wy + math.sin(d) * t
            col = [c, P["gold"], c2][(k + kind) % 3]
            ellipse(ctx, x, y, 16.5, 4.6, ang)
            paint(ctx, col, shade(col, -0.45), 1.3)
            if kind in (1, 4):
                for j in (-1, 0, 1):
                    circle(ctx, x + math.cos(math.radians(ang)) * j * 9,
                           y + math.sin(math.radians(ang)) * j * 9, 1.6)
                    fill(ctx, (1, 1, 1, 0.9))
        if kind == 3:
            x, y = wx + math.cos(d) * -28, wy + math.sin(d) * -28
            ellipse(ctx, x, y, 18, 6.5, ang)
            paint(ctx, P["gold"], lw=1.3)
            jewel(ctx, x, y, 3.2, c)


# ---------------------------------------------------------------- body

def draw_body(ctx):
    # neck and shoulders
    smooth(ctx, [(372, 842), (404, 842), (408, 806), (440, 796), (462, 784), (456, 760), (388, 748),
                 (320, 760), (314, 784), (336, 796), (368, 806)])
    paint(ctx, SKIN, SKIN_LINE, 2.5)
    ctx.move_to(372, 818)
    ctx.curve_to(380, 812, 396, 812, 404, 818)
    stroke(ctx, shade(SKIN, -0.12), 2)
    # waist (midriff shows between blouse and skirt)
    smooth(ctx, [(336, 700), (440, 700), (446, 640), (330, 640)])
    paint(ctx, SKIN, SKIN_LINE, 2)
    # feet with alta
    for x in (350, 426):
        ellipse(ctx, x, 50, 24, 11)
        paint(ctx, SKIN, SKIN_LINE, 2)
        ellipse(ctx, x, 44, 24, 5)
        paint(ctx, alpha(P["red"], 0.7), False, 0)
        for k in range(4):
            circle(ctx, x - 13 + k * 9, 60, 3.2)
            paint(ctx, SKIN, SKIN_LINE, 1)


def arm_path(ctx, pts):
    ctx.move_to(*pts[0])
    for p in pts[1:]:
        ctx.line_to(*p)


def draw_hand(ctx):
    for arm in (ARM_L, ARM_R):
        arm_path(ctx, arm[:3])
        stroke(ctx, SKIN_LINE, 29)
        arm_path(ctx, arm[:3])
        stroke(ctx, SKIN, 24.5)
    # joined hands with henna
    for i, arm in enumerate((ARM_L, ARM_R)):
        (wx, wy), (hx, hy) = arm[2], arm[3]
        ang = math.degrees(math.atan2(hy - wy, hx - wx))
        ellipse(ctx, (wx + hx) / 2 + (3 if i else -3), (wy + hy) / 2 - 2, 26, 15, ang)
        paint(ctx, SKIN, SKIN_LINE, 2.2)
    for i, x in enumerate((376, 400)):
        for k in range(3):
            ellipse(ctx, x + (k - 1) * 6 + (6 if i else -6), 590 - k * 0.5, 3.4, 10, 0)
            paint(ctx, SKIN, SKIN_LINE, 1.2)
    # henna: dots and a little sun on each hand
    for x in (366, 410):
        circle(ctx, x, 604, 5)
        stroke(ctx, HENNA, 1.6)
        for k in range(8):
            a = math.radians(k * 45)
            circle(ctx, x + 9 * math.cos(a), 604 + 9 * math.sin(a), 1.3)
            fill(ctx, HENNA)
    for arm in (ARM_L, ARM_R):
        (ex, ey), (wx, wy) = arm[1], arm[2]
        for t in (0.35, 0.55):
            x, y = ex + (wx - ex) * t, ey + (wy - ey) * t
            circle(ctx, x, y, 3.5)
            stroke(ctx, HENNA, 1.4)


# ---------------------------------------------------------------- dresses

def dress_colours(n):
    c, c2 = VARIANTS[(n - 1) % 10]
    if c == P["cream"]:
        c, c2 = P["ivory"], P["red"]
    return c, c2


def skirt_path(ctx):
    smooth(ctx, [(336, 662), (440, 662), (470, 520), (520, 330), (585, 70), (500, 56), (388, 52),
                 (276, 56), (191, 70), (256, 330), (306, 520)])


def draw_dress2(ctx, n):
    """Blouse and lehenga skirt: the layer under the hands."""
    c, c2 = dress_colours(n)
    deep = shade(c, -0.25)
    kind = (n - 1) % 5
    # skirt
    skirt_path(ctx)
    ctx.set_source(lingrad(190, 0, 590, 0, [(0, deep), (0.5, shade(c, 0.12)), (1, deep)]))
    ctx.fill_preserve()
    stroke(ctx, shade(c, -0.5), 3)
    ctx.save()
    skirt_path(ctx)
    ctx.clip()
    # pleats
    for k in range(-5, 6):
        ctx.move_to(388 + k * 9, 660)
        ctx.curve_to(388 + k * 14, 420, 388 + k * 26, 250, 388 + k * 38, 50)
        stroke(ctx, alpha(shade(c, -0.35), 0.5), 2)
    # motifs
    for row in range(6):
        y = 600 - row * 92
        half = 50 + (600 - y) * 0.33
        cnt = 3 + row
        for i in range(cnt):
            x = 388 - half + (2 * half) * (i + 0.5) / cnt
            if kind == 0:
                flower(ctx, x, y, 10, 6, c2, P["gold"], lw=1)
            elif kind == 1:
                star_path(ctx, x, y, 9, 4, 5)
                paint(ctx, c2, lw=1)
            elif kind == 2:
                heart_path(ctx, x, y, 7)
                paint(ctx, c2, lw=1)
            elif kind == 3:
                ellipse(ctx, x, y, 6, 12, 0)
                paint(ctx, c2, lw=1)
                circle(ctx, x, y + 15, 2.5)
                fill(ctx, P["gold"])
            else:
                drop_path(ctx, x, y, 5, 90)
                paint(ctx, c2, lw=1)
    # hem band
    for k, (off, col) in enumerate(((0, P["gold"]), (26, c2), (40, P["gold"]))):
        ctx.move_to(170, 88 + off)
        ctx.curve_to(300, 60 + off, 476, 60 + off, 606, 88 + off)
        stroke(ctx, col, 14 if k != 1 else 10)
    for x in range(200, 590, 22):
        circle(ctx, x, 78 + 10 * math.sin((x - 200) / 390.0 * math.pi) * 0 - 4, 3)
        fill(ctx, P["ivory"])
    ctx.restore()
    # waist band
    smooth(ctx, [(334, 672), (442, 672), (444, 652), (332, 652)])
    paint(ctx, P["gold"], lw=2)
    # blouse (choli)
    smooth(ctx, [(318, 786), (350, 800), (366, 778), (388, 764), (410, 778), (426, 800), (458, 786),
                 (452, 720), (436, 696), (388, 692), (340, 696), (324, 720)])
    paint(ctx, c, shade(c, -0.5), 2.5)
    ctx.move_to(366, 778)
    ctx.curve_to(376, 768, 400, 768, 410, 778)
    stroke(ctx, P["gold"], 4)
    ctx.move_to(340, 698)
    ctx.curve_to(360, 690, 416, 690, 436, 698)
    stroke(ctx, P["gold"], 4)


def draw_dress1(ctx, n):
    """Sleeves and dupatta: the layer over the hands."""
    c, c2 = dress_colours(n)
    kind = (n - 1) % 5
    # dupatta falling from the right shoulder, outside the arm
    duppa = shade(c2, 0.15) if c2 != P["gold"] else shade(c, 0.35)
    smooth(ctx, [(446, 800), (468, 804), (508, 700), (540, 520), (580, 300), (600, 150), (560, 140),
                 (540, 300), (506, 520), (486, 660), (460, 760)])
    ctx.set_source_rgba(duppa[0], duppa[1], duppa[2], 0.86)
    ctx.fill_preserve()
    stroke(ctx, shade(duppa, -0.45), 2)
    pts = curve_pts([(600, 150), (580, 300), (540, 520), (508, 700), (468, 804)], 8)
    for x, y in pts[::2]:
        circle(ctx, x + 2, y, 2.6)
        fill(ctx, P["gold"])
    ctx.move_to(560, 140)
    ctx.line_to(600, 150)
    stroke(ctx, P["gold"], 7)
    for k in range(5):
        ctx.move_to(562 + k * 9, 142 + k * 2)
        ctx.line_to(560 + k * 9, 122 + k * 2)
        stroke(ctx, P["gold"], 2)
    # puff sleeves
    for (sx, sy), (ex, ey) in ((ARM_L[0], ARM_L[1]), (ARM_R[0], ARM_R[1])):
        mx, my = sx + (ex - sx) * 0.45, sy + (ey - sy) * 0.45
        ang = math.degrees(math.atan2(ey - sy, ex - sx))
        ellipse(ctx, (sx + mx) / 2, (sy + my) / 2 + 4, 36, 22, ang)
        paint(ctx, c, shade(c, -0.5), 2)
        ellipse(ctx, mx, my, 19, 6, ang + 90)
        paint(ctx, P["gold"], lw=1.2)
    if kind in (1, 3):
        for (sx, sy) in (ARM_L[0], ARM_R[0]):
            circle(ctx, sx, sy - 18, 4)
            fill(ctx, c2)


# ---------------------------------------------------------------- pictures

def part(name, fn, *args):
    return placed_part(POS, SIZE, name, fn, *args)


def draw_whole_head(ctx, hair=1, earring=1, nathadi=1):
    draw_eyeback(ctx)
    draw_eyeball(ctx)
    # the face cuts its eye holes; in one picture that must not cut the eyes too
    ctx.push_group()
    draw_face(ctx)
    ctx.pop_group_to_source()
    ctx.paint()
    draw_nathadi(ctx, nathadi)
    draw_hair(ctx, hair)
    draw_earring(ctx, earring)


def draw_whole(ctx, items=(1, 1, 1, 1, 1, 1), veil=False):
    """The whole bride in dress-up scene points; items as DressUpItem 1..6."""
    hair, dress, bracelet, earring, nathadi, necklace = items
    draw_body(ctx)
    draw_dress2(ctx, dress)
    draw_hand(ctx)
    draw_dress1(ctx, dress)
    draw_necklace(ctx, necklace)
    draw_bracelet(ctx, bracelet)
    draw_whole_head(ctx, hair, earring, nathadi)


def register(reg):
    register_extra(reg)
    reg["GD_body.png"] = (part, ("body", draw_body))
    reg["GD_hand.png"] = (part, ("hand", draw_hand))
    reg["GD_eyeback.png"] = (part, ("eyeback", draw_eyeback))
    reg["GD_eyeball.png"] = (part, ("eyeball", draw_eyeball))
    reg["GD_face.png"] = (part, ("face", draw_face))
    for i in range(1, 11):
        reg["GD_hair_%d.png" % i] = (part, ("hair", draw_hair, i))
        reg["GD_dress_1_%d.png" % i] = (part, ("dress1", draw_dress1, i))
        reg["GD_dress_2_%d.png" % i] = (part, ("dress2", draw_dress2, i))
        reg["GD_bracelet_%d.png" % i] = (part, ("bracelet", draw_bracelet, i))
        reg["GD_earring_%d.png" % i] = (part, ("earring", draw_earring, i))
        reg["GD_nathadi_%d.png" % i] = (part, ("nathadi", draw_nathadi, i))
        reg["GD_necklase_%d.png" % i] = (part, ("necklace", draw_necklace, i))


def tool_button(n):
    """Category buttons: each shows its category drawn from the bride's own parts."""
    from gfx import figure_button
    origin, s = {1: ((388, 930), 0.62), 2: ((397, 430), 0.13), 3: ((388, 612), 0.62),
                 4: ((322, 858), 1.45), 5: ((404, 874), 2.3), 6: ((388, 792), 1.05)}[n]
    pic, c = figure_button([P["pink"], P["red"], P["teal"], P["purple"], P["marigold"], P["henna"]][n - 1], origin, s)
    if n == 1:
        draw_whole_head(c, 10, 1, 1)
    elif n == 2:
        draw_dress2(c, 3)
        draw_dress1(c, 3)
    elif n == 3:
        draw_bracelet(c, 2)
    elif n == 4:
        draw_earring(c, 1)
    elif n == 5:
        draw_nathadi(c, 2)
    else:
        draw_necklace(c, 1)
    c.restore()
    return pic


def dress_room():
    import ui

    def extra(c):
        from gfx import garland, curve_pts
        for x in (90, 678):
            for y in (760, 484, 208):
                ellipse(c, x, y - 60, 80, 16)
                fill(c, (0, 0, 0, 0.12))
        span(c, 0, 70)
        fill(c, alpha(P["maroon"], 0.3))
    return ui.background(shade(P["pink"], 0.45), shade(P["peach"], 0.35), floor=shade(P["red"], 0.2),
                         motif="flower", floor_y=120, seed="GD_bg", extra=extra)


def register_extra(reg):
    reg["GD_bg.png"] = (dress_room, ())
    for n in range(1, 7):
        reg["GD_Tool_%d.png" % n] = (tool_button, (n,))
