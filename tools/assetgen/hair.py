"""Hair design: the bride seen from behind, five hairstyles built step by step.

Every step picture shows the whole head of hair about (376, 717), cut to the
frame its hair needs; the hair lies where the step's strokes go. Each style's
pictures add one visible change, and its last picture is the finished style
with the jewel in it (it is shown on the jewel sprite at the hair's place).
"""
import math

from gfx import extent, fill, in_margins, widening
from gfx import (P, Pic, alpha, bead_line, circle, curve_pts, drop_path, ellipse, flower, glow,
                 jewel, lingrad, marigold, paint, poly, radgrad, resample, rng, rrect, shade, smooth,
                 sparkle, stroke)
import ui

HAIR = (0.2, 0.12, 0.08, 1)
HAIR_HI = shade(HAIR, 0.3)
HAIR_LINE = shade(HAIR, -0.55)
SKIN = P["skin"]
HEAD = (378, 800)
NAPE = (378, 660)
POS = (376, 717)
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


# ---------------------------------------------------------------- hair shapes

def mass(c, outline, flow=None, lines=13):
    """A body of hair with an outline, combed from `flow` (a point above) towards its bottom."""
    smooth(c, outline)
    fill_hair(c)
    top = flow or (HEAD[0], 985)
    lowest = sorted(outline, key=lambda p: p[1])[:max(3, len(outline) // 2)]
    xs = sorted(p[0] for p in lowest)
    ys = min(p[1] for p in outline)
    c.save()
    smooth(c, outline)
    c.clip()
    for k in range(lines):
        f = (k + 0.5) / lines
        x = xs[0] + (xs[-1] - xs[0]) * f
        for col, lw in ((alpha(HAIR_HI, 0.14), 16), (alpha(HAIR_HI, 0.5), 2.5)):
            c.move_to(top[0] + (f - 0.5) * 60, top[1])
            c.curve_to(top[0] + (f - 0.5) * 260, top[1] - 200, x, ys + 240, x, ys - 20)
            stroke(c, col, lw)
    c.restore()


def lock(c, pts, w0, w1=None, colour=None, closed=False, tips=True):
    """A lock of hair along a curve through pts, w0 wide at its root, w1 at its end, which frays
    into a few pointed tips unless tips is False (a lock that ends in a tie or a curl)."""
    w1 = w0 * 0.6 if w1 is None else w1
    path = curve_pts(pts, 14, close=closed)
    run = [0.0]
    for (x0, y0), (x1, y1) in zip(path, path[1:]):
        run.append(run[-1] + math.hypot(x1 - x0, y1 - y0))
    total = run[-1] or 1.0
    width = [w0 + (w1 - w0) * d / total for d in run]
    col = colour or shade(HAIR, 0.06)
    if tips and not closed:
        (ax, ay), (bx, by) = path[-3], path[-1]
        n = math.hypot(bx - ax, by - ay) or 1.0
        ux, uy = (bx - ax) / n, (by - ay) / n
        for f, turn in ((-0.3, -0.35), (0.0, 0.0), (0.3, 0.35)):
            ox, oy = bx - uy * f * w1, by + ux * f * w1
            dx = ux * math.cos(turn) - uy * math.sin(turn)
            dy = uy * math.cos(turn) + ux * math.sin(turn)
            tip = (ox + dx * w1 * 0.9, oy + dy * w1 * 0.9)
            poly(c, [(ox - uy * w1 * 0.22, oy + ux * w1 * 0.22), tip, (ox + uy * w1 * 0.22, oy - ux * w1 * 0.22)])
            paint(c, col, HAIR_LINE, 2.5)
    # outline, body, then a soft sheen down the middle so the lock reads round and glossy
    for paint_col, extra, f in ((HAIR_LINE, 5, 1.0), (col, 0, 1.0), (alpha(shade(col, 0.22), 0.55), 0, 0.4)):
        for i in range(len(path) - 1):
            c.move_to(*path[i])
            c.line_to(*path[i + 1])
            stroke(c, paint_col, width[i] * f + extra)
    # strands along the lock
    for off in (-0.28, 0.0, 0.28):
        pts_off = []
        for i, (x, y) in enumerate(path):
            j = min(i + 1, len(path) - 1)
            k = max(i - 1, 0)
            dx, dy = path[j][0] - path[k][0], path[j][1] - path[k][1]
            n = math.hypot(dx, dy) or 1.0
            pts_off.append((x - dy / n * off * width[i], y + dx / n * off * width[i]))
        c.move_to(*pts_off[0])
        for q in pts_off[1:]:
            c.line_to(*q)
        stroke(c, alpha(HAIR_HI, 0.6), 2.2)
    return path[-1]


def plait(c, pts, w0, w1=None):
    """A plaited lock: a solid lock with braid marks over it."""
    w1 = w0 * 0.65 if w1 is None else w1
    lock(c, pts, w0 * 0.9, w1 * 0.9)
    path = curve_pts(pts, 16)
    marks = resample(path, (w0 + w1) * 0.3)
    for i, (x, y) in enumerate(marks):
        j = min(i + 1, len(marks) - 1)
        a = math.degrees(math.atan2(marks[j][1] - y, marks[j][0] - x)) if j != i else -90
        w = w0 + (w1 - w0) * i / max(1, len(marks) - 1)
        ellipse(c, x, y, w * 0.55, w * 0.32, a + (35 if i % 2 else -35))
        c.set_source_rgba(*shade(HAIR, 0.14 if i % 2 else 0.02))
        c.fill_preserve()
        stroke(c, HAIR_LINE, 2.2)
    return marks[-1]


def tassel(c, x, y, colour=None):
    col = colour or P["red"]
    circle(c, x, y, 12)
    paint(c, P["gold"], shade(P["gold"], -0.4), 2)
    for dx in (-9, 0, 9):
        c.move_to(x + dx * 0.5, y - 8)
        c.line_to(x + dx * 1.4, y - 46)
        stroke(c, col, 5)
        circle(c, x + dx * 1.4, y - 50, 5)
        paint(c, P["gold"], lw=1)


def teardrop(c, root, tip, width):
    """A loop of hair from root out to tip, as the loop of a bow."""
    (x0, y0), (x1, y1) = root, tip
    dx, dy = x1 - x0, y1 - y0
    n = math.hypot(dx, dy)
    ux, uy = dx / n, dy / n
    px, py = -uy, ux
    pts = [root,
           (x0 + dx * 0.45 + px * width * 0.9, y0 + dy * 0.45 + py * width * 0.9),
           (x0 + dx * 0.9 + px * width * 0.55, y0 + dy * 0.9 + py * width * 0.55),
           (x1, y1),
           (x0 + dx * 0.9 - px * width * 0.55, y0 + dy * 0.9 - py * width * 0.55),
           (x0 + dx * 0.45 - px * width * 0.9, y0 + dy * 0.45 - py * width * 0.9)]
    smooth(c, pts)
    fill_hair(c)
    for f in (-0.45, 0.0, 0.45):
        c.move_to(x0 + dx * 0.15, y0 + dy * 0.15)
        c.curve_to(x0 + dx * 0.45 + px * width * f * 1.4, y0 + dy * 0.45 + py * width * f * 1.4,
                   x0 + dx * 0.8 + px * width * f, y0 + dy * 0.8 + py * width * f, x0 + dx * 0.95, y0 + dy * 0.95)
        stroke(c, alpha(HAIR_HI, 0.6), 2.5)


def coil(c, centre, rx, ry, turns=4):
    """A round bun wound from the hair: a spiral of strands over a solid round."""
    ellipse(c, centre[0], centre[1], rx, ry)
    fill_hair(c)
    pts = []
    for i in range(turns * 36):
        a = math.radians(i * 10)
        f = 0.15 + 0.8 * i / (turns * 36)
        pts.append((centre[0] + math.cos(a) * rx * f, centre[1] + math.sin(a) * ry * f))
    c.move_to(*pts[0])
    for q in pts[1:]:
        c.line_to(*q)
    stroke(c, HAIR_LINE, 3)
    c.move_to(pts[0][0] + 3, pts[0][1] + 3)
    for q in pts[1:]:
        c.line_to(q[0] + 3, q[1] + 3)
    stroke(c, alpha(HAIR_HI, 0.6), 2.5)


def flowers_along(c, pts, r, step=None, colours=None):
    cols = colours or [P["white"]]
    for i, (x, y) in enumerate(resample(curve_pts(pts, 12), step or r * 1.8)):
        flower(c, x, y, r, 5, cols[i % len(cols)], P["gold"], rot=i * 23, lw=1)


# ---------------------------------------------------------------- styles
# Each style is drawn where its strokes go: every stroke guide of a step lies on the hair of the
# picture shown with it (or of the picture that stroke brings), so the strands a child brushes
# become the braid, the bun or the waves of the next picture.

MANE = [(380, 1042), (470, 1030), (548, 985), (592, 900), (600, 800), (592, 700), (602, 600), (617, 480),
        (626, 380), (604, 336), (540, 318), (470, 334), (400, 314), (330, 334), (260, 316), (190, 334),
        (146, 352), (136, 420), (148, 520), (160, 620), (156, 720), (166, 830), (178, 930), (240, 1000),
        (310, 1034)]


def loose(c):
    """Uncombed: a big messy mane with stray hairs."""
    r = rng("loose")
    mass(c, MANE, lines=15)
    for _ in range(46):
        i = r.randrange(len(MANE))
        x, y = MANE[i]
        x += (HEAD[0] - x) * r.uniform(0.05, 0.5)
        y += (780 - y) * r.uniform(0.05, 0.4)
        a = r.uniform(0, 2 * math.pi)
        L = r.uniform(30, 80)
        c.move_to(x, y)
        c.curve_to(x + math.cos(a) * L * 0.5 + 12, y + math.sin(a) * L * 0.5, x + math.cos(a) * L - 12,
                   y + math.sin(a) * L, x + math.cos(a) * L * 1.2, y + math.sin(a) * L * 1.2)
        stroke(c, HAIR, 3.2)
    for x, y in ((250, 1010), (520, 990), (150, 560), (612, 450)):
        for k in range(3):
            c.new_sub_path()
            c.arc(x + k * 10, y - k * 8, 14, 0.3, 5.2)
            stroke(c, HAIR_LINE, 3)


# Style 1, the big plait: two wide locks from the nape, each brushed in an S down the back,
# plaited and woven into one big braid; two side locks twisted across the nape.
S1_LEFT = [(362, 748), (372, 665), (340, 585), (250, 525), (150, 498), (178, 452), (215, 375), (322, 315),
           (425, 296), (372, 236), (330, 145), (230, 86), (112, 72)]
S1_RIGHT = [(392, 748), (354, 655), (392, 566), (492, 512), (605, 492), (588, 445), (560, 320), (451, 255),
            (348, 248), (380, 195), (414, 115), (516, 58), (630, 44)]
S1_SIDE_L = [(240, 880), (208, 800), (226, 722), (244, 660)]
S1_SIDE_R = [(516, 880), (548, 800), (528, 722), (512, 660)]
S1_TWIST_L = [(222, 805), (216, 754), (317, 696), (405, 700), (468, 752)]
S1_TWIST_R = [(538, 805), (522, 724), (420, 662), (331, 668), (274, 716)]


def style1(c, k):
    cap(c, "down")
    # the side locks hang loose until each is twisted across the nape
    for side in {4: [S1_SIDE_L, S1_SIDE_R], 5: [S1_SIDE_R]}.get(k, []):
        lock(c, side, 52, 34)
    (plait if k >= 4 else lock)(c, S1_RIGHT, 96, 62)
    (plait if k >= 3 else lock)(c, S1_LEFT, 96, 62)
    if k >= 4:
        tassel(c, *S1_LEFT[-1])
        tassel(c, *S1_RIGHT[-1])
    if k >= 5:
        twist(c, S1_TWIST_L, 34)
    if k >= 6:
        twist(c, S1_TWIST_R, 34)
        flowers_along(c, S1_LEFT[2:-2], 10, 46)
        flowers_along(c, S1_RIGHT[2:-2], 10, 46)
    if k >= 7:
        jewel_art(c, 376, 700, 0.7)


# Style 2, the bow bun: the hair wound into a round bun, four locks pulled out of it as the loops
# and tails of a bow, a plait round the bun.
S2_BUN = ((400, 800), 182, 178)
S2_TAIL = [(548, 790), (566, 700), (552, 620), (522, 560)]
S2_WRAP = [(548, 826), (531, 750), (467, 689), (351, 669), (236, 700), (226, 760)]


def style2(c, k):
    (bx, by), rx, ry = S2_BUN
    cap(c, "up")
    if k >= 5:
        teardrop(c, (bx - 40, by + 40), (180, 1030), 70)
        teardrop(c, (bx + 40, by + 40), (596, 1030), 70)
        lock(c, [(470, 760), (532, 712), (586, 665), (625, 600), (650, 540), (640, 500)], 112, 56)
        lock(c, [(330, 760), (268, 712), (214, 665), (175, 600), (150, 540), (160, 500)], 112, 56)
    elif k == 4:
        # four locks drawn out of the bun, where the bow's loops and tails will be
        for tip in ((265, 945), (535, 945), (612, 582), (186, 582)):
            lock(c, [(bx, by), tip], 80, 56)
    if k == 2:
        lock(c, S2_TAIL, 64, 40)
    coil(c, (bx, by), rx, ry)
    if k >= 3:
        twist(c, S2_WRAP, 46)
    if k >= 6:
        pts = [(bx + 150 * math.cos(math.radians(a)), by + 146 * math.sin(math.radians(a))) for a in range(0, 361, 12)]
        braid(c, pts, 34, tail=False)
        gajra(c, [(bx - 120, by + 110), (bx - 60, by + 150), (bx, by + 160), (bx + 60, by + 150), (bx + 120, by + 110)], 11)
    if k >= 7:
        jewel_art(c, bx, by, 0.8)


# Style 3, the rose bun: four locks brushed out crosswise, each curled into a ring; the four rings
# lie over a round bun like the petals of a rose.
S3_CENTRE = (380, 810)
S3_RAYS = [[(324, 879), (263, 940), (208, 997)], [(436, 858), (497, 919), (548, 972)],
           [(449, 779), (510, 718), (572, 656), (646, 584)], [(328, 781), (267, 720), (205, 658), (134, 588)]]
S3_RINGS = [[(497, 854), (329, 748), (207, 843), (229, 952), (420, 997)],
            [(278, 770), (446, 876), (568, 781), (546, 672), (355, 627)],
            [(268, 846), (436, 740), (558, 835), (536, 944), (345, 989)],
            [(490, 785), (322, 891), (200, 796), (222, 687), (413, 642)]]


def style3(c, k):
    cap(c, "part")
    if k == 2:
        for ray in S3_RAYS:
            lock(c, [S3_CENTRE] + ray, 78, 46)
        circle(c, S3_CENTRE[0], S3_CENTRE[1], 40)
        paint(c, P["magenta"], shade(P["magenta"], -0.4), 2)
        return
    circle(c, S3_CENTRE[0], S3_CENTRE[1], 120)
    fill_hair(c)
    for ring in S3_RINGS:
        lock(c, ring, 50, 50, closed=True)
    if k >= 4:
        for ring in S3_RINGS:
            cx = sum(p[0] for p in ring) / 5.0
            cy = sum(p[1] for p in ring) / 5.0
            x, y = S3_CENTRE[0] + (cx - S3_CENTRE[0]) * 2.2, S3_CENTRE[1] + (cy - S3_CENTRE[1]) * 2.2
            flower(c, x, y, 22, 6, P["pink"], P["gold"], lw=1.5)
        for a in range(0, 360, 45):
            marigold(c, S3_CENTRE[0] + 74 * math.cos(math.radians(a)), S3_CENTRE[1] + 74 * math.sin(math.radians(a)), 13)
    if k >= 5:
        jewel_art(c, S3_CENTRE[0], S3_CENTRE[1], 0.62)


# Style 4, the puff with a side fall: the top brushed up into a round puff, the long hair swept to
# the right into a fall of three ringlets, one curl on the left.
S4_PUFF = ((370, 840), 188)
S4_LONG = [(378, 975), (470, 950), (535, 890), (572, 800), (575, 700), (572, 560), (566, 430), (520, 390),
           (470, 395), (420, 380), (350, 392), (280, 388), (215, 400), (194, 470), (188, 600), (186, 720),
           (200, 820), (235, 900), (290, 955)]
S4_SWEEP = [(348, 835), (336, 761), (375, 682), (477, 624), (604, 608)]
S4_FALL = [(540, 790), (588, 700), (602, 560), (592, 420), (572, 300)]
S4_CURL_OUT = [(250, 830), (194, 776), (148, 730), (100, 682), (58, 640)]
S4_CURL = [(240, 832), (194, 775), (164, 705), (184, 640), (216, 598)]
S4_RINGLETS = [[(540, 760), (528, 722), (485, 647), (441, 571), (396, 493), (330, 382)],
               [(566, 762), (578, 720), (578, 546), (578, 380), (575, 286)],
               [(592, 770), (618, 743), (662, 621), (690, 540), (722, 448)]]


def ringlet_end(c, x, y, r=20):
    for i in range(3):
        c.new_sub_path()
        c.arc(x, y - i * 6, r - i * 5, 0, 1.7 * math.pi)
        stroke(c, HAIR_LINE, 9)
        c.new_sub_path()
        c.arc(x, y - i * 6, r - i * 5, 0, 1.7 * math.pi)
        stroke(c, shade(HAIR, 0.1), 5)


def style4(c, k):
    (px, py), r = S4_PUFF
    if k == 2:
        mass(c, S4_LONG)
        cap(c, "side")
        lock(c, S4_SWEEP, 72, 50)
        return
    if k >= 8:
        for rl in S4_RINGLETS:
            end = lock(c, rl, 66, 40, tips=k < 9)
            if k >= 9:
                ringlet_end(c, *end)
    else:
        lock(c, S4_FALL, 130, 76)
    lock(c, S4_CURL_OUT if k == 4 else S4_CURL, 60, 40, tips=k == 4)
    if k >= 5:
        ringlet_end(c, *S4_CURL[-1], r=18)
    circle(c, px, py, r)
    fill_hair(c)
    for i in range(7):
        a = math.radians(200 + i * 20)
        c.new_sub_path()
        c.arc(px, py, r * (0.3 + i * 0.09), math.radians(200), math.radians(340))
        stroke(c, alpha(HAIR_HI, 0.55), 2.5)
    if k >= 6:
        twist(c, [(430, 960), (520, 900), (552, 810)], 34)
    if k >= 7:
        twist(c, [(200, 820), (230, 930), (320, 1010)], 34)
    if k >= 8 or k == 3:
        circle(c, 560, 772, 34)
        paint(c, P["magenta"], shade(P["magenta"], -0.4), 2)
    if k >= 10:
        for a in range(100, 260, 32):
            flower(c, px + 150 * math.cos(math.radians(a)), py + 150 * math.sin(math.radians(a)), 15, 6,
                   P["white"], P["gold"], lw=1.2)
        bead_line(c, curve_pts([(250, 990), (330, 1030), (420, 1030), (500, 980)], 8), 3.4, P["gold"], 9)
    if k >= 11:
        jewel_art(c, 560, 772, 0.55)


# Style 5, the waterfall: the hair brushed long and wide, waved on both sides, a plaited crown and
# two twists across the back.
S5_STRAIGHT = [(378, 975), (470, 950), (535, 890), (580, 800), (584, 700), (582, 560), (577, 420), (565, 338),
               (470, 326), (378, 316), (286, 326), (190, 338), (180, 420), (176, 560), (178, 700), (186, 800),
               (225, 890), (290, 950)]
S5_A = [(378, 975), (470, 950), (535, 890), (586, 800), (600, 700), (620, 560), (640, 400), (650, 300),
        (630, 222), (540, 214), (440, 236), (378, 226), (300, 236), (200, 224), (110, 232), (100, 300),
        (120, 420), (150, 560), (172, 700), (184, 800), (225, 890), (290, 950)]
S5_LONG = [(378, 975), (470, 950), (540, 890), (592, 790), (642, 660), (692, 540), (728, 420), (742, 300),
           (712, 200), (660, 186), (620, 150), (575, 160), (540, 124), (490, 130), (450, 100), (400, 104),
           (350, 80), (300, 92), (250, 70), (200, 88), (150, 78), (104, 120), (72, 150), (56, 260), (62, 380),
           (90, 500), (124, 620), (160, 720), (186, 810), (225, 890), (290, 950)]
S5_CROWN = [(236, 858), (280, 915), (340, 948), (378, 954), (416, 948), (476, 915), (520, 858)]


def waves(c, side):
    c.save()
    smooth(c, S5_LONG)
    c.clip()
    for k in range(4):
        x0 = 420 + k * 50 if side > 0 else 336 - k * 50
        pts = [(x0, 700 - k * 20)]
        for i in range(1, 6):
            pts.append((x0 + side * (i * 38 + k * 12), 700 - k * 20 - i * 90 + (24 if i % 2 else -24)))
        c.move_to(*pts[0])
        smooth(c, pts, close=False)
        stroke(c, alpha(HAIR_HI, 0.8), 4)
    c.restore()


def style5(c, k):
    mass(c, S5_STRAIGHT if k == 2 else S5_A if k == 3 else S5_LONG, lines=17)
    cap(c, "down")
    if k >= 3:
        twist(c, [(204, 782), (262, 690), (372, 640)], 30)
        twist(c, [(556, 792), (500, 690), (390, 640)], 30)
    if k >= 7:
        waves(c, 1)
    if k >= 9:
        waves(c, -1)
    if k >= 5:
        braid(c, S5_CROWN[:4] if k == 5 else S5_CROWN, 44, tail=False)
    if k >= 8:
        twist(c, [(248, 560), (330, 500), (420, 520), (520, 580)], 28)
        twist(c, [(236, 640), (330, 600), (430, 610), (530, 660)], 28)
    if k >= 10:
        gajra(c, [(240, 840), (300, 900), (378, 924), (456, 900), (516, 840)], 9)
        for x, y in ((236, 858), (520, 858)):
            flower(c, x, y, 22, 6, P["pink"], P["gold"], lw=1.5)
    if k >= 11:
        jewel_art(c, 378, 950, 0.55)


STYLES = {1: style1, 2: style2, 3: style3, 4: style4, 5: style5}


def draw_step(c, style, k):
    if k == 1:
        loose(c)
    else:
        STYLES[style](c, k)


# Drawn on a frame big enough for any style, then cut to the smallest frame about the fixed centre
# that holds the hair, so each picture is no bigger than its hair.
DRAW_SIZE = (800, 1460)


def drawn_hair(style, k):
    """The step drawn on the big frame, and the scene box (x0, y0, x1, y1) its hair covers."""
    big = Pic.placed(POS[0], POS[1], DRAW_SIZE[0], DRAW_SIZE[1])
    draw_step(big.ctx, style, k)
    big.surface.flush()
    data, stride = big.surface.get_data(), big.surface.get_stride()
    rows = []
    for y in range(big.h):
        row = data[y * stride + 3:(y + 1) * stride:4]
        xs = [x for x, a in enumerate(row) if a]
        if xs:
            rows.append((y, xs[0], xs[-1] + 1))
    left = POS[0] - big.w / 2.0
    top = POS[1] + big.h / 2.0
    box = (left + min(r[1] for r in rows), top - rows[-1][0] - 1, left + max(r[2] for r in rows), top - rows[0][0])
    return big, box


def step_pic(style, k):
    big, (x0, y0, x1, y1) = drawn_hair(style, k)
    w = 2 * int(math.ceil(max(POS[0] - x0, x1 - POS[0], 1)))
    h = 2 * int(math.ceil(max(POS[1] - y0, y1 - POS[1], 1)))
    pic = Pic.placed(POS[0], POS[1], w, h)
    raw = pic.ctx
    raw.save()
    raw.identity_matrix()
    raw.set_source_surface(big.surface, (w - big.w) / 2.0, (h - big.h) / 2.0)
    raw.paint()
    raw.restore()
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
    rrect(c, 18, 18, 204, 204, 28)
    c.clip()
    # the finished style as big as the item allows; of a very long one, the head and the top of
    # what falls down the back
    _, (x0, y0, x1, y1) = drawn_hair(style, LAST[style])
    s = 180.0 / max(x1 - x0, (y1 - y0) * 0.62)
    view = 196.0 / s
    cy = (y0 + y1) / 2.0 if y1 - y0 <= view else y1 + 8 / s - view / 2.0
    c.translate(120, 120)
    c.scale(s, s)
    c.translate(-(x0 + x1) / 2.0, -cy)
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
        if widening():  # her blouse reaches the bottom however tall the window
            with in_margins(c) as (x0, y0, x1, y1):
                c.rectangle(43, y0, 670, -196 - y0)
                fill(c, P["red"])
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
