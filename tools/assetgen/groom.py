"""The groom's head at beard-salon size: eye whites, eyeballs, face, beards 0-10.

Drawn in the salon's scene points (face at (384, 719), beard at (389, 417)).
The same pictures are shrunk to 0.26 onto the groom's body elsewhere.
"""
import math

import cairo

from gfx import (blush, cut_out, P, Pic, placed_part, alpha, circle, curve_pts, ellipse, fill, jewel, lingrad, paint, radgrad,
                 rng, shade, shine, smooth, stroke, bead_line, drop_path, star_path)

SKIN = (0.93, 0.72, 0.55, 1)
SKIN_LINE = shade((0.8, 0.52, 0.35, 1), -0.35)
EYES = ((301, 650), (475, 650))
MOUTH = (388, 470)
BEARD_C = (0.17, 0.11, 0.08, 1)
UNKEMPT = (0.36, 0.27, 0.21, 1)

POS = {"face": (384, 719), "eyewhite": (388, 667), "eyeball": (389, 669), "beard": (389, 417)}
SIZE = {"face": (500, 840), "eyewhite": (300, 120), "eyeball": (300, 120), "beard": (450, 500)}

FACE_PTS = [(386, 905), (480, 895), (558, 848), (590, 760), (590, 650), (572, 545), (534, 440),
            (476, 360), (416, 322), (386, 316), (356, 322), (296, 360), (238, 440), (200, 545),
            (182, 650), (182, 760), (214, 848), (292, 895)]


def eye_path(ctx, x, y, w=44, h=28):
    smooth(ctx, [(x - w, y - 2), (x - w * 0.4, y + h), (x + w * 0.45, y + h * 0.95), (x + w, y),
                 (x + w * 0.35, y - h * 0.8), (x - w * 0.45, y - h * 0.78)])


def draw_eyewhite(ctx):
    for x, y in EYES:
        ellipse(ctx, x, y, 50, 34)
        paint(ctx, P["white"], line=False)


def draw_eyeball(ctx):
    for x, y in ((EYES[0][0] + 3, EYES[0][1] - 1), (EYES[1][0] + 3, EYES[1][1] - 1)):
        circle(ctx, x, y, 22)
        ctx.set_source(radgrad(x, y, 3, 23, [(0, (0.5, 0.3, 0.14, 1)), (1, (0.2, 0.1, 0.05, 1))]))
        ctx.fill()
        circle(ctx, x, y, 10.5)
        fill(ctx, (0.04, 0.03, 0.03, 1))
        circle(ctx, x + 8, y + 8, 5.5)
        fill(ctx, (1, 1, 1, 0.95))
        circle(ctx, x - 7, y - 7, 2.5)
        fill(ctx, (1, 1, 1, 0.7))


def turban(ctx, c=None, c2=None):
    c = c or P["marigold"]
    c2 = c2 or P["red"]
    pts = [(170, 800), (176, 900), (222, 990), (300, 1056), (386, 1080), (472, 1056), (550, 990),
           (596, 900), (602, 800), (540, 830), (470, 842), (386, 846), (302, 842), (232, 830)]
    smooth(ctx, pts)
    ctx.set_source(radgrad(360, 980, 20, 300, [(0, shade(c, 0.25)), (1, c)]))
    ctx.fill_preserve()
    stroke(ctx, shade(c, -0.5), 5)
    ctx.save()
    smooth(ctx, pts)
    ctx.clip()
    # wrapped folds
    for k in range(6):
        y0 = 850 + k * 38
        ctx.move_to(150, y0 - 40 + k * 10)
        ctx.curve_to(300, y0 + 60, 470, y0 + 60 - k * 8, 620, y0 + 110 - k * 4)
        stroke(ctx, alpha(shade(c, -0.3), 0.7), 5)
        ctx.move_to(150, y0 - 28 + k * 10)
        ctx.curve_to(300, y0 + 72, 470, y0 + 72 - k * 8, 620, y0 + 122 - k * 4)
        stroke(ctx, alpha(c2, 0.55), 4)
    ctx.restore()
    # band and brooch with a plume
    ctx.move_to(182, 830)
    ctx.curve_to(300, 870, 472, 870, 590, 830)
    stroke(ctx, P["gold"], 16)
    for x in range(200, 580, 26):
        circle(ctx, x, 834 + 28 * math.sin((x - 182) / 408.0 * math.pi), 4.5)
        fill(ctx, P["ivory"])
    ctx.move_to(390, 900)
    ctx.curve_to(380, 980, 430, 1060, 470, 1100)
    ctx.curve_to(450, 1040, 420, 980, 410, 900)
    ctx.close_path()
    paint(ctx, P["ivory"], shade(P["ivory"], -0.3), 3)
    drop_path(ctx, 396, 880, 26, 90)
    paint(ctx, P["gold"], lw=3)
    jewel(ctx, 396, 882, 15, P["red"])
    bead_line(ctx, [(370, 858), (372, 836)], 5, P["ivory"], 11)
    bead_line(ctx, [(422, 858), (420, 836)], 5, P["ivory"], 11)


def draw_face(ctx, turban_colours=None):
    # neck behind the chin
    smooth(ctx, [(316, 420), (456, 420), (460, 300), (312, 300)])
    paint(ctx, shade(SKIN, -0.08), SKIN_LINE, 4)
    for sx in (-1, 1):
        x = 386 + sx * 206
        ellipse(ctx, x, 650, 30, 62)
        paint(ctx, SKIN, SKIN_LINE, 4)
        ellipse(ctx, x + sx * -6, 650, 14, 36)
        paint(ctx, shade(SKIN, -0.12), False, 0)
    smooth(ctx, FACE_PTS)
    ctx.set_source(radgrad(386, 660, 40, 330, [(0, shade(SKIN, 0.12)), (1, SKIN)]))
    ctx.fill_preserve()
    stroke(ctx, SKIN_LINE, 5)
    blush(ctx, (262, 512), 560, 50, (1, 0.45, 0.45), 0.35)
    cut_out(ctx, eye_path, EYES)
    for x, y in EYES:
        ctx.move_to(x - 46, y - 1)
        ctx.curve_to(x - 22, y + 34, x + 22, y + 34, x + 46, y + 1)
        stroke(ctx, (0.15, 0.08, 0.06, 1), 6)
        ctx.move_to(x - 36, y - 18)
        ctx.curve_to(x - 12, y - 30, x + 14, y - 30, x + 36, y - 18)
        stroke(ctx, alpha(SKIN_LINE, 0.5), 3)
    # eyebrows (the stray eyebrow hairs are separate pictures on top)
    for s in (-1, 1):
        pts = [(386 + s * 140, 692), (386 + s * 112, 710), (386 + s * 76, 712), (386 + s * 36, 700)]
        ctx.move_to(*pts[0])
        ctx.curve_to(pts[1][0], pts[1][1], pts[2][0], pts[2][1], pts[3][0], pts[3][1])
        stroke(ctx, (0.2, 0.12, 0.08, 1), 17)
    # nose
    ctx.move_to(378, 640)
    ctx.curve_to(370, 600, 356, 580, 362, 560)
    ctx.curve_to(372, 546, 400, 546, 410, 560)
    ctx.curve_to(416, 572, 408, 580, 404, 584)
    stroke(ctx, SKIN_LINE, 5)
    for x in (372, 400):
        ellipse(ctx, x, 560, 7, 4)
        fill(ctx, alpha(SKIN_LINE, 0.6))
    # smile
    ctx.move_to(336, 488)
    ctx.curve_to(360, 448, 416, 448, 440, 488)
    ctx.curve_to(414, 470, 362, 470, 336, 488)
    ctx.close_path()
    paint(ctx, (0.72, 0.25, 0.25, 1), shade((0.72, 0.25, 0.25, 1), -0.35), 3)
    smooth(ctx, [(350, 482), (388, 472), (426, 482), (388, 476)])
    fill(ctx, (1, 1, 1, 0.9))
    turban(ctx, *(turban_colours or ()))


# ---------------------------------------------------------------- beards

def mouth_hole(ctx):
    ctx.save()
    ctx.set_operator(cairo.OPERATOR_CLEAR)
    ellipse(ctx, MOUTH[0], MOUTH[1] - 2, 56, 22)
    ctx.fill()
    ctx.restore()


def jaw_shape(top=600, chin=290, width=1.0, inner=0.0):
    """Points of a beard hugging the jaw from sideburn to sideburn."""
    w = width
    return [(386 - 200 * w, top), (386 - 196 * w, 520), (386 - 160 * w, 420), (386 - 110 * w, 345),
            (386 - 50 * w, chin + 10), (386, chin), (386 + 50 * w, chin + 10), (386 + 110 * w, 345),
            (386 + 160 * w, 420), (386 + 196 * w, 520), (386 + 200 * w, top),
            (386 + 170 * w, top - 10), (386 + 150 * w, 520 - inner), (386 + 100 * w, 470 - inner),
            (386, 430 - inner), (386 - 100 * w, 470 - inner), (386 - 150 * w, 520 - inner),
            (386 - 170 * w, top - 10)]


def beard_fill(ctx, c, lw=4):
    ctx.set_source(radgrad(386, 470, 40, 260, [(0, shade(c, 0.18)), (1, c)]))
    ctx.fill_preserve()
    stroke(ctx, shade(c, -0.5), lw)


def texture(ctx, r, pts_box, c, n=160, length=16, lw=2.5):
    x0, y0, x1, y1 = pts_box
    for _ in range(n):
        x, y = r.uniform(x0, x1), r.uniform(y0, y1)
        a = math.radians(-90 + r.uniform(-35, 35) + (x - 386) * 0.12)
        ctx.move_to(x, y)
        ctx.line_to(x + math.cos(a) * length, y + math.sin(a) * length)
    stroke(ctx, c, lw)


def mustache(ctx, c, kind=0):
    if kind == 0:  # classic
        smooth(ctx, [(388, 528), (430, 530), (470, 508), (480, 486), (450, 494), (418, 500), (388, 502),
                     (358, 500), (326, 494), (296, 486), (306, 508), (346, 530)])
    elif kind == 1:  # handlebar
        smooth(ctx, [(388, 530), (440, 530), (490, 506), (520, 520), (526, 548), (540, 530), (528, 496),
                     (480, 486), (388, 502), (296, 486), (248, 496), (236, 530), (250, 548), (256, 520),
                     (286, 506), (336, 530)])
    elif kind == 2:  # thin pencil
        smooth(ctx, [(388, 516), (440, 514), (466, 500), (440, 502), (388, 506), (336, 502), (310, 500),
                     (336, 514)])
    else:  # chevron, bushy
        smooth(ctx, [(388, 540), (446, 540), (486, 500), (488, 470), (450, 484), (388, 496), (326, 484),
                     (288, 470), (290, 500), (330, 540)])
    beard_fill(ctx, c, 3)


def draw_beard(ctx, n):
    r = rng("beard%d" % n)
    c = BEARD_C if n else UNKEMPT
    if n == 0:
        # shaggy, uneven beard from the sideburns down past the chin
        pts = []
        outer = curve_pts([(184, 700), (190, 560), (230, 430), (300, 330), (386, 250), (472, 330),
                           (544, 430), (584, 560), (590, 700)], 6)
        for i, (x, y) in enumerate(outer):
            j = r.uniform(-16, 16)
            pts.append((x + j * 0.6, y + j))
        pts += [(550, 700), (548, 600), (500, 540), (430, 540), (386, 548), (342, 540), (272, 540),
                (224, 600), (222, 700)]
        smooth(ctx, pts)
        beard_fill(ctx, c, 4)
        texture(ctx, r, (200, 270, 570, 640), shade(c, 0.25), 260, 22, 3)
        texture(ctx, r, (200, 270, 570, 640), shade(c, -0.35), 200, 18, 3)
        mustache(ctx, c, 3)
        texture(ctx, r, (300, 480, 476, 536), shade(c, 0.3), 60, 14, 2.5)
        mouth_hole(ctx)
        return
    if n == 1:  # short boxed full beard
        smooth(ctx, jaw_shape(620, 300, 1.0, 0))
        beard_fill(ctx, c)
        mustache(ctx, c, 0)
    elif n == 2:  # circle beard (goatee joined to the moustache)
        smooth(ctx, [(330, 500), (316, 430), (330, 360), (386, 326), (442, 360), (456, 430), (442, 500),
                     (416, 450), (386, 436), (356, 450)])
        beard_fill(ctx, c)
        mustache(ctx, c, 0)
    elif n == 3:  # chin strap along the jaw, no moustache
        smooth(ctx, jaw_shape(640, 300, 1.0, 0)[:11] + [(386 + 176, 640), (386 + 176, 520), (386 + 140, 410),
                                                        (386 + 90, 350), (386, 326), (386 - 90, 350),
                                                        (386 - 140, 410), (386 - 176, 520), (386 - 176, 640)])
        beard_fill(ctx, c)
    elif n == 4:  # stubble
        ctx.save()
        smooth(ctx, jaw_shape(620, 300, 1.0, 0))
        ctx.clip()
        for _ in range(900):
            x, y = r.uniform(180, 600), r.uniform(290, 630)
            circle(ctx, x, y, 2.2)
        fill(ctx, alpha(c, 0.55))
        ctx.restore()
        mustache(ctx, alpha(c, 0.6), 2)
    elif n == 5:  # handlebar moustache only
        mustache(ctx, c, 1)
        for s in (-1, 1):
            circle(ctx, 386 + s * 146, 540, 10)
            paint(ctx, c, lw=2)
    elif n == 6:  # french beard, pointed
        smooth(ctx, [(340, 440), (356, 360), (386, 280), (416, 360), (432, 440), (386, 420)])
        beard_fill(ctx, c)
        mustache(ctx, c, 2)
    elif n == 7:  # anchor beard along the jaw to a point
        smooth(ctx, [(300, 380), (340, 330), (386, 260), (432, 330), (472, 380), (440, 420), (386, 430),
                     (332, 420)])
        beard_fill(ctx, c)
        mustache(ctx, c, 0)
        for s in (-1, 1):
            ctx.move_to(386 + s * 86, 400)
            ctx.curve_to(386 + s * 130, 430, 386 + s * 160, 480, 386 + s * 180, 540)
            stroke(ctx, c, 12)
    elif n == 8:  # mutton chops
        for s in (-1, 1):
            smooth(ctx, [(386 + s * 200, 720), (386 + s * 198, 560), (386 + s * 170, 440),
                         (386 + s * 120, 410), (386 + s * 110, 470), (386 + s * 150, 560),
                         (386 + s * 170, 720)])
            beard_fill(ctx, c)
        mustache(ctx, c, 3)
    elif n == 9:  # long full beard
        smooth(ctx, [(186, 640), (190, 520), (220, 400), (270, 300), (330, 238), (386, 222), (442, 238),
                     (502, 300), (552, 400), (582, 520), (586, 640), (556, 640), (540, 540), (480, 470),
                     (386, 430), (292, 470), (232, 540), (216, 640)])
        beard_fill(ctx, c)
        texture(ctx, r, (230, 240, 540, 440), shade(c, 0.3), 120, 26, 2.5)
        mustache(ctx, c, 0)
    else:  # van dyke: curled moustache, soul patch and chin tuft
        smooth(ctx, [(360, 410), (372, 340), (386, 296), (400, 340), (412, 410)])
        beard_fill(ctx, c)
        ellipse(ctx, 386, 430, 14, 10)
        paint(ctx, c, lw=2)
        mustache(ctx, c, 1)
    mouth_hole(ctx)


def part(name, fn, *args):
    return placed_part(POS, SIZE, name, fn, *args)


def draw_whole_head(ctx, beard=1, turban_colours=None):
    draw_eyewhite(ctx)
    draw_eyeball(ctx)
    # face and beard cut holes (eyes, mouth); keep those cuts inside their own layer
    ctx.push_group()
    draw_face(ctx, turban_colours)
    ctx.pop_group_to_source()
    ctx.paint()
    ctx.push_group()
    draw_beard(ctx, beard)
    ctx.pop_group_to_source()
    ctx.paint()


def register(reg):
    reg["Boy_Face.png"] = (part, ("face", draw_face))
    reg["Boy_EyeWhite.png"] = (part, ("eyewhite", draw_eyewhite))
    reg["Boy_EyeBall.png"] = (part, ("eyeball", draw_eyeball))
    for i in range(0, 11):
        reg["Boy_Beard_%d.png" % i] = (part, ("beard", draw_beard, i))
