#!/usr/bin/env python3
"""Checks the generated pictures against the numbers the scenes use.

- backgrounds are 768 x 1280, so a scene squeezed to 0.8 still fills the screen;
- each background's band strips (NAME_left, _right beside the frame, NAME_top, _bottom above and
  below it) have the margins' sizes, no holes, and meet the background without a seam;
- each hand-held salon tool is opaque at its tip point, and each eraser's
  opaque middle lies at its tool's tip (it is drawn at the tool's centre);
- each hair stroke guide is opaque at its five check points;
- each tilak board mark is board-sized and lies on the close-ups it is shown on;
- the two razor cuts, turned any way the razor step turns them, lie under the lather;
- the face close-ups leave the tilak spot bare: no bindi or jewel is drawn where the mark goes.

Needs pycairo to read the pictures.
    check_layout.py --dir assets
"""
import argparse
import math
import sys

import cairo

BACKGROUNDS = ["MS_bg.png", "LS_bg.png", "BS_Bg.png", "HD_Bg.png", "GD_bg.png", "BD_bg.png", "CD_bg.png",
               "RD_Bg.png", "TJ_bg.png", "RC_Bg.png", "splash-screen.png"] + ["PV_bg_%d.png" % i for i in range(1, 6)]
# the bands' margins beside and above the 768 x 1280 middle
BAND_MARGIN = (470, 256)
# at most this share of a seam's pixels may differ by more than SEAM_STEP from across the seam
SEAM_SHARE, SEAM_STEP = 0.2, 24
TIPS = {1: (54, 65), 2: (28, 152), 3: (47, 263), 4: (35, 304), 6: (9, 253)}
FRAMES = {1: (1, 2), 2: (1, 2, 3), 3: (1,), 4: (1,), 6: (1, 2)}
ERASERS = {2: "BS_UseTool_2_Brush.png", 4: "BS_UseTool_4_Brush.png"}
GUIDES = {
    1: [(41, 110), (128, 110), (215, 110), (305, 110), (480, 110)],
    2: [(49, 49), (37, 123), (76, 202), (178, 260), (297, 271)],
    3: [(346, 142), (178, 36), (56, 131), (78, 240), (269, 285)],
}
# the beard salon's lather dabs and its two razor cuts (scene points), and the cuts' turns
FOAM = [(233, 608), (254, 570), (287, 536), (323, 531), (366, 532), (416, 537), (458, 518), (503, 512),
        (531, 555), (472, 544), (545, 603), (549, 522), (534, 479), (514, 434), (540, 453), (471, 463),
        (430, 467), (376, 460), (329, 471), (301, 482), (248, 497), (218, 546), (225, 482), (241, 430),
        (283, 439), (280, 387), (330, 408), (324, 361), (368, 353), (379, 398), (415, 352), (423, 404),
        (462, 368), (492, 392), (459, 417)]
CUTS = [(497, 572), (289, 578)]
CUT_TURNS = range(45, 315, 5)
# the face close-ups and where on them the tilak mark goes (board picture points, y up)
FACES = ["TJP_girl_1.png", "TJP_boy_1.png"]
TILAK_SPOT = (300, 300)
# mark -> close-ups it is shown on (tilak stages and offering turns)
MARKS = {
    "TJP_use_girl_tilak.png": ["TJP_girl_1.png", "TJP_girl_hand.png", "TJP_boy_hand.png"],
    "TJP_use_girl_chokha.png": ["TJP_girl_1.png", "TJP_girl_hand.png", "TJP_boy_hand.png"],
    "TJP_use_boy_tilak.png": ["TJP_boy_1.png"],
    "TJP_use_boy_chokha.png": ["TJP_boy_1.png"],
    "TJP_panel_coin.png": ["TJP_girl_hand.png", "TJP_boy_hand.png"],
    "TJP_panel_shrifal_girl.png": ["TJP_girl_hand.png"],
    "TJP_panel_shrifal_boy.png": ["TJP_boy_hand.png"],
}


class Img:
    def __init__(self, path):
        s = cairo.ImageSurface.create_from_png(path)
        if s.get_format() != cairo.FORMAT_ARGB32:
            conv = cairo.ImageSurface(cairo.FORMAT_ARGB32, s.get_width(), s.get_height())
            c = cairo.Context(conv)
            c.set_source_surface(s, 0, 0)
            c.paint()
            s = conv
        self.w, self.h = s.get_width(), s.get_height()
        self.stride = s.get_stride()
        self.data = bytes(s.get_data())

    def alpha(self, x, y):
        """Alpha (0-255) at pixel column x, row y counted from the top; 0 outside."""
        x, y = int(x), int(y)
        if not (0 <= x < self.w and 0 <= y < self.h):
            return 0
        return self.data[y * self.stride + x * 4 + 3]

    def rgb(self, x, y):
        """Premultiplied red, green, blue at pixel column x, row y counted from the top."""
        i = y * self.stride + x * 4
        return self.data[i + 2], self.data[i + 1], self.data[i]

    def rgb_up(self, x, y):
        """Premultiplied red, green, blue at a point given from the lower-left corner."""
        i = (self.h - 1 - int(y)) * self.stride + int(x) * 4
        b, g, r = self.data[i], self.data[i + 1], self.data[i + 2]
        return r, g, b

    def alpha_up(self, x, y):
        """Alpha at a point given from the lower-left corner, y up."""
        return self.alpha(x, self.h - 1 - y)

    def near(self, x, y, r=4, level=128):
        return any(self.alpha_up(x + dx, y + dy) >= level for dx in range(-r, r + 1) for dy in range(-r, r + 1))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--dir", required=True)
    a = ap.parse_args()
    errors = []
    cache = {}

    def img(n):
        if n not in cache:
            cache[n] = Img("%s/%s" % (a.dir, n))
        return cache[n]

    for n in BACKGROUNDS:
        i = img(n)
        if (i.w, i.h) != (768, 1280):
            errors.append("%s is %dx%d, backgrounds must be 768x1280" % (n, i.w, i.h))
    mx, my = BAND_MARGIN
    for n in BACKGROUNDS:
        bg = img(n)
        strips = {side: img("%s_%s.png" % (n[:-4], side)) for side in ("left", "right", "top", "bottom")}
        sizes = {"left": (mx, 1280), "right": (mx, 1280), "top": (768, my), "bottom": (768, my)}
        wrong = ["%s %dx%d" % (side, p.w, p.h) for side, p in strips.items() if (p.w, p.h) != sizes[side]]
        if wrong:
            errors.append("%s: band strips %s, want %dx1280 beside and 768x%d above and below"
                          % (n, ", ".join(wrong), mx, my))
            continue
        for side, p in strips.items():
            if min(p.alpha(x, y) for y in range(0, p.h, 5) for x in range(0, p.w, 5)) < 255:
                errors.append("%s: its %s band has holes" % (n, side))
        # (band pixel, background pixel) pairs across the four seams
        seams = {"left": [(mx - 1, y, 0, y) for y in range(1280)],
                 "right": [(0, y, 767, y) for y in range(1280)],
                 "top": [(x, my - 1, x, 0) for x in range(768)],
                 "bottom": [(x, 0, x, 1279) for x in range(768)]}
        for side, pairs in seams.items():
            steps = sum(1 for bx, by, x, y in pairs
                        if max(abs(p - q) for p, q in zip(strips[side].rgb(bx, by), bg.rgb(x, y))) > SEAM_STEP)
            if steps > SEAM_SHARE * len(pairs):
                errors.append("%s: %d of %d pixels change across the %s band's seam" % (n, steps, len(pairs), side))
    for n, tip in TIPS.items():
        for f in FRAMES[n]:
            name = "BS_UseTool_%d_%d.png" % (n, f)
            if not img(name).near(*tip):
                errors.append("%s: nothing drawn at its tip point %s" % (name, tip))
    for n, name in ERASERS.items():
        tool, er = img("BS_UseTool_%d_1.png" % n), img(name)
        want = (TIPS[n][0] - tool.w / 2.0, TIPS[n][1] - tool.h / 2.0)
        solid = [(x, y) for x in range(er.w) for y in range(er.h) if er.alpha_up(x, y) > 200]
        if not solid:
            errors.append("%s erases nothing" % name)
            continue
        got = (sum(p[0] for p in solid) / float(len(solid)) + 0.5 - er.w / 2.0,
               sum(p[1] for p in solid) / float(len(solid)) + 0.5 - er.h / 2.0)
        if abs(got[0] - want[0]) > 3 or abs(got[1] - want[1]) > 3:
            errors.append("%s erases at %s from its centre, the tool's tip is at %s" % (name, got, want))
    for g, pts in GUIDES.items():
        name = "HD_Hint_%d.png" % g
        for p in pts:
            if not img(name).near(p[0], p[1], 2, 64):
                errors.append("%s: its path misses check point %s" % (name, p))
    board = img("TJP_board.png")
    for m, closeups in MARKS.items():
        mk = img(m)
        ox, oy = (board.w - mk.w) // 2, (board.h - mk.h) // 2
        if m.startswith("TJP_use") and (mk.w, mk.h) != (board.w, board.h):
            errors.append("%s is %dx%d, board marks must be board size %dx%d" % (m, mk.w, mk.h, board.w, board.h))
        for cu in closeups:
            under = img(cu)
            on = off = 0
            for y in range(mk.h):
                for x in range(0, mk.w, 2):
                    if mk.alpha(x, y) > 128:
                        if under.alpha(x + ox, y + oy) > 128:
                            on += 1
                        else:
                            off += 1
            if on == 0 or off > 0.05 * (on + off):
                errors.append("%s: %d of %d mark pixels miss the close-up %s" % (m, off, on + off, cu))
    foam, cut = img("BS_Foam.png"), img("BS_RazorInjury.png")

    def lathered(x, y):
        return any(foam.alpha_up(x - fx + foam.w / 2.0, y - fy + foam.h / 2.0) > 200 for fx, fy in FOAM)

    red = [(x + 0.5 - cut.w / 2.0, y + 0.5 - cut.h / 2.0) for x in range(cut.w) for y in range(cut.h)
           if cut.alpha_up(x, y) > 64]
    for cx, cy in CUTS:
        for turn in CUT_TURNS:
            t = math.radians(turn)
            bare = sum(1 for x, y in red
                       if not lathered(cx + x * math.cos(t) + y * math.sin(t), cy - x * math.sin(t) + y * math.cos(t)))
            if bare:
                errors.append("razor cut at %s turned %d: %d of %d pixels show outside the lather"
                              % ((cx, cy), turn, bare, len(red)))
                break
    for name in FACES:
        face = img(name)
        sx, sy = TILAK_SPOT
        reds = sum(1 for x in range(sx - 24, sx + 25) for y in range(sy - 24, sy + 25)
                   if (x - sx) ** 2 + (y - sy) ** 2 <= 24 * 24 and face.rgb_up(x, y)[0] > face.rgb_up(x, y)[1] + 90)
        if reds:
            errors.append("%s: %d red pixels where the tilak mark goes; the spot must be bare" % (name, reds))
    for e in errors:
        print(e)
    if errors:
        return 1
    print("layout checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
