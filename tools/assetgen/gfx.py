"""Small drawing toolkit over pycairo.

Pictures are drawn in y-up coordinates, like the game's design points. A
picture can be "placed": drawn in scene coordinates and cropped to the
rectangle that a centre-anchored sprite at a given position covers. Figure
parts drawn that way line up by construction.
"""
import math
import random
import zlib

import cairo

FONT = "DejaVu Sans"


def rgb(hexstr, a=1.0):
    h = hexstr.lstrip("#")
    return (int(h[0:2], 16) / 255.0, int(h[2:4], 16) / 255.0, int(h[4:6], 16) / 255.0, a)


def mix(c1, c2, t):
    return tuple(c1[i] + (c2[i] - c1[i]) * t for i in range(4))


def shade(c, f):
    """f < 0 darkens towards black, f > 0 lightens towards white."""
    if f < 0:
        return mix(c, (0, 0, 0, c[3]), -f)
    return mix(c, (1, 1, 1, c[3]), f)


def alpha(c, a):
    return (c[0], c[1], c[2], a)


# Warm wedding palette.
P = {
    "red": rgb("#D7263D"), "maroon": rgb("#8E1B3A"), "gold": rgb("#F2B31B"),
    "deepgold": rgb("#D48C0E"), "pink": rgb("#FF6F9C"), "rose": rgb("#F7A1C0"),
    "marigold": rgb("#FF9A1F"), "henna": rgb("#5E8C31"), "leaf": rgb("#7DBB42"),
    "teal": rgb("#1FB5A8"), "purple": rgb("#8A3FB8"), "blue": rgb("#2F7FD8"),
    "cream": rgb("#FFF4DE"), "white": rgb("#FFFFFF"), "ivory": rgb("#FFFBEF"),
    "brown": rgb("#6B3F22"), "dark": rgb("#3A2220"), "skin": rgb("#F4C7A1"),
    "skin2": rgb("#E3A878"), "hair": rgb("#2B1A17"), "silver": rgb("#C9D1DA"),
    "sky": rgb("#9ED8F5"), "green": rgb("#3DAA5C"), "orange": rgb("#FF7A1A"),
    "magenta": rgb("#D6338A"), "peach": rgb("#FFC49B"), "navy": rgb("#243A73"),
}

# Ten clearly different colour pairs for numbered variants.
VARIANTS = [
    (P["red"], P["gold"]), (P["pink"], P["gold"]), (P["teal"], P["gold"]),
    (P["purple"], P["rose"]), (P["marigold"], P["red"]), (P["henna"], P["gold"]),
    (P["blue"], P["silver"]), (P["maroon"], P["gold"]), (P["magenta"], P["cream"]),
    (P["cream"], P["red"]),
]


def rng(name):
    """A random source seeded from a picture's name: same name, same picture."""
    return random.Random(zlib.crc32(name.encode("utf-8")))


class Pic:
    """A transparent ARGB picture with a y-up drawing context.

    frame=(x0, y0): the scene point at the picture's lower-left corner.
    """

    def __init__(self, w, h, frame=(0.0, 0.0), opaque=False):
        self.w, self.h = int(round(w)), int(round(h))
        fmt = cairo.FORMAT_RGB24 if opaque else cairo.FORMAT_ARGB32
        self.surface = cairo.ImageSurface(fmt, self.w, self.h)
        self.ctx = cairo.Context(self.surface)
        self.ctx.set_line_join(cairo.LINE_JOIN_ROUND)
        self.ctx.set_line_cap(cairo.LINE_CAP_ROUND)
        x0, y0 = frame
        # pixel = (x - x0, h - (y - y0))
        self.ctx.translate(-x0, self.h + y0)
        self.ctx.scale(1, -1)
        self.base = self.ctx.get_matrix()

    @classmethod
    def placed(cls, cx, cy, w, h, **kw):
        """Picture for a centre-anchored sprite at scene point (cx, cy)."""
        w, h = int(round(w)), int(round(h))
        return cls(w, h, frame=(cx - w / 2.0, cy - h / 2.0), **kw)

    @classmethod
    def anchored(cls, px, py, w, h, ax, ay, **kw):
        """Picture for a sprite with anchor (ax, ay) at scene point (px, py)."""
        w, h = int(round(w)), int(round(h))
        return cls(w, h, frame=(px - ax * w, py - ay * h), **kw)

    def save(self, path):
        self.surface.flush()
        self.surface.write_to_png(path)


# ---------------------------------------------------------------- backdrops

# Backdrops are 768 x 1280; drawn "widened", the same drawing goes on by a margin on every side,
# for the bands a window shows round the game's frame. Drawing code asks extent() for what to
# cover and across()/upwards() for repeats, so the middle stays the picture it always was.
BACKDROP_W, BACKDROP_H = 768, 1280
_margin = [0, 0]


class widened:
    """with widened(mx, my): backdrops drawn inside reach mx, my beyond each side."""

    def __init__(self, mx, my):
        self.m = (mx, my)

    def __enter__(self):
        self.old = tuple(_margin)
        _margin[:] = self.m

    def __exit__(self, *exc):
        _margin[:] = self.old


def extent():
    """(x0, y0, x1, y1): the scene rectangle a backdrop covers now."""
    mx, my = _margin
    return -mx, -my, BACKDROP_W + mx, BACKDROP_H + my


def backdrop_pic(opaque=True):
    mx, my = _margin
    return Pic(BACKDROP_W + 2 * mx, BACKDROP_H + 2 * my, frame=(-mx, -my), opaque=opaque)


def span(ctx, y0, y1):
    """A rectangle across the whole width from y0 to y1; y0 = 0 (or y1 = 1280) means the edge."""
    x0, ey0, x1, ey1 = extent()
    y0 = ey0 if y0 <= 0 else y0
    y1 = ey1 if y1 >= BACKDROP_H else y1
    ctx.rectangle(x0, y0, x1 - x0, y1 - y0)


class in_margins:
    """with in_margins(ctx): what is drawn inside lands only beyond the 768 x 1280 middle."""

    def __init__(self, ctx):
        self.ctx = ctx

    def __enter__(self):
        x0, y0, x1, y1 = extent()
        self.ctx.save()
        self.ctx.rectangle(x0, y0, x1 - x0, y1 - y0)
        self.ctx.rectangle(BACKDROP_W, 0, -BACKDROP_W, BACKDROP_H)
        self.ctx.set_fill_rule(cairo.FILL_RULE_EVEN_ODD)
        self.ctx.clip()
        self.ctx.set_fill_rule(cairo.FILL_RULE_WINDING)
        return extent()

    def __exit__(self, *exc):
        self.ctx.restore()


def widening():
    return _margin != [0, 0]


def across(start, step, stop=None, pad=0):
    """start, start + step, ... up to stop (the picture's width), and on into the margins: the
    repeats of a row. The middle's come first, in their old order, so seeded draws keep theirs."""
    stop = BACKDROP_W if stop is None else stop
    mid = list(range(start, stop, step))
    if not widening():
        return mid
    x0, _, x1, _ = extent()
    more, k = [], 1
    while start - k * step >= x0 - pad or (mid and mid[-1] + k * step < x1 + pad):
        if start - k * step >= x0 - pad:
            more.append(start - k * step)
        if mid and mid[-1] + k * step < x1 + pad:
            more.append(mid[-1] + k * step)
        k += 1
    return mid + more


# ---------------------------------------------------------------- paths

def ellipse(ctx, x, y, rx, ry, angle=0.0):
    ctx.save()
    ctx.translate(x, y)
    ctx.rotate(math.radians(angle))
    ctx.scale(max(rx, 0.01), max(ry, 0.01))
    ctx.new_sub_path()
    ctx.arc(0, 0, 1, 0, 2 * math.pi)
    ctx.close_path()
    ctx.restore()


def circle(ctx, x, y, r):
    ctx.new_sub_path()
    ctx.arc(x, y, r, 0, 2 * math.pi)
    ctx.close_path()


def rrect(ctx, x, y, w, h, r):
    r = min(r, w / 2.0, h / 2.0)
    ctx.new_sub_path()
    ctx.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    ctx.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    ctx.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    ctx.arc(x + r, y + r, r, math.pi, 1.5 * math.pi)
    ctx.close_path()


def poly(ctx, pts, close=True):
    ctx.move_to(*pts[0])
    for p in pts[1:]:
        ctx.line_to(*p)
    if close:
        ctx.close_path()


def smooth(ctx, pts, close=True, tension=0.5):
    """Catmull-Rom spline through the points, as cubic Beziers."""
    n = len(pts)
    if n < 3:
        poly(ctx, pts, close)
        return
    if close:
        get = lambda i: pts[i % n]
        segs = n
    else:
        get = lambda i: pts[min(max(i, 0), n - 1)]
        segs = n - 1
    ctx.move_to(*get(0))
    k = tension / 3.0 * 2.0
    for i in range(segs):
        p0, p1, p2, p3 = get(i - 1), get(i), get(i + 1), get(i + 2)
        c1 = (p1[0] + (p2[0] - p0[0]) * k / 2, p1[1] + (p2[1] - p0[1]) * k / 2)
        c2 = (p2[0] - (p3[0] - p1[0]) * k / 2, p2[1] - (p3[1] - p1[1]) * k / 2)
        ctx.curve_to(c1[0], c1[1], c2[0], c2[1], p2[0], p2[1])
    if close:
        ctx.close_path()


def star_path(ctx, x, y, r_out, r_in, n=5, rot=90.0):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180.0 / n)
        pts.append((x + r * math.cos(a), y + r * math.sin(a)))
    poly(ctx, pts)


def heart_path(ctx, x, y, s):
    ctx.move_to(x, y - s)
    ctx.curve_to(x - s * 1.4, y - s * 0.1, x - s * 0.9, y + s * 1.1, x, y + s * 0.45)
    ctx.curve_to(x + s * 0.9, y + s * 1.1, x + s * 1.4, y - s * 0.1, x, y - s)
    ctx.close_path()


def drop_path(ctx, x, y, r, angle=90.0):
    """Tear drop: round end at (x, y), point towards angle."""
    a = math.radians(angle)
    tip = (x + math.cos(a) * r * 2.2, y + math.sin(a) * r * 2.2)
    ctx.new_sub_path()
    ctx.arc(x, y, r, a + math.pi / 2, a + 3 * math.pi / 2)
    ctx.line_to(*tip)
    ctx.close_path()


# ---------------------------------------------------------------- painting

def outline_of(c):
    return shade(alpha(c, 1.0), -0.45)


def paint(ctx, fill, line=None, lw=3.0, keep=False):
    """Fill the current path and give it a soft outline."""
    if isinstance(fill, cairo.Pattern):
        ctx.set_source(fill)
    else:
        ctx.set_source_rgba(*fill)
    if line is None and not isinstance(fill, cairo.Pattern):
        line = outline_of(fill)
    if line is not False and lw > 0 and line is not None:
        ctx.fill_preserve()
        ctx.set_source_rgba(*line)
        ctx.set_line_width(lw)
        if keep:
            ctx.stroke_preserve()
        else:
            ctx.stroke()
    else:
        if keep:
            ctx.fill_preserve()
        else:
            ctx.fill()


def fill(ctx, c):
    ctx.set_source_rgba(*c)
    ctx.fill()


def stroke(ctx, c, lw):
    ctx.set_source_rgba(*c)
    ctx.set_line_width(lw)
    ctx.stroke()


def lingrad(x0, y0, x1, y1, stops):
    g = cairo.LinearGradient(x0, y0, x1, y1)
    for off, c in stops:
        g.add_color_stop_rgba(off, *c)
    return g


def radgrad(x, y, r0, r1, stops, x1=None, y1=None):
    g = cairo.RadialGradient(x, y, r0, x if x1 is None else x1, y if y1 is None else y1, r1)
    for off, c in stops:
        g.add_color_stop_rgba(off, *c)
    return g



def blush(ctx, xs, y, r, rgb, a):
    """Soft round cheek colour centred at each x."""
    for x in xs:
        ctx.set_source(radgrad(x, y, 0, r, [(0, (*rgb, a)), (1, (*rgb, 0))]))
        circle(ctx, x, y, r)
        ctx.fill()


def cut_out(ctx, shape, points):
    """Clears each shape: faces leave their eyes open so the eyeballs below show through."""
    ctx.save()
    ctx.set_operator(cairo.OPERATOR_CLEAR)
    for x, y in points:
        shape(ctx, x, y)
        ctx.fill()
    ctx.restore()

def glow(ctx, x, y, r, c, a=0.8):
    ctx.set_source(radgrad(x, y, 0, r, [(0, alpha(c, a)), (1, alpha(c, 0))]))
    circle(ctx, x, y, r)
    ctx.fill()


def shine(ctx, x, y, rx, ry, a=0.45, angle=-20):
    ellipse(ctx, x, y, rx, ry, angle)
    ctx.set_source_rgba(1, 1, 1, a)
    ctx.fill()


def text(ctx, s, x, y, size, color, bold=True, outline=None, olw=0.0, align="center", font=FONT,
         italic=False):
    """Text with its baseline centre at (x, y) in y-up coordinates."""
    ctx.save()
    ctx.translate(x, y)
    ctx.scale(1, -1)
    ctx.select_font_face(font, cairo.FONT_SLANT_ITALIC if italic else cairo.FONT_SLANT_NORMAL,
                         cairo.FONT_WEIGHT_BOLD if bold else cairo.FONT_WEIGHT_NORMAL)
    ctx.set_font_size(size)
    ext = ctx.text_extents(s)
    if align == "center":
        dx = -(ext.x_bearing + ext.width / 2.0)
    elif align == "left":
        dx = 0
    else:
        dx = -(ext.x_bearing + ext.width)
    ctx.move_to(dx, 0)
    ctx.text_path(s)
    if outline is not None and olw > 0:
        ctx.set_source_rgba(*outline)
        ctx.set_line_width(olw)
        ctx.stroke_preserve()
    ctx.set_source_rgba(*color)
    ctx.fill()
    ctx.restore()


def flower(ctx, x, y, r, petals=6, c=None, centre=None, rot=0.0, lw=2.0):
    c = c or P["marigold"]
    centre = centre or P["gold"]
    for i in range(petals):
        a = math.radians(rot + i * 360.0 / petals)
        ellipse(ctx, x + math.cos(a) * r * 0.55, y + math.sin(a) * r * 0.55, r * 0.5, r * 0.3,
                math.degrees(a))
        paint(ctx, c, lw=lw)
    circle(ctx, x, y, r * 0.3)
    paint(ctx, centre, lw=lw)


def marigold(ctx, x, y, r, c=None):
    """Round ruffled marigold bloom."""
    c = c or P["marigold"]
    for k, rr in enumerate((1.0, 0.72, 0.45)):
        pts = []
        n = 14
        for i in range(n * 2):
            a = math.radians(i * 180.0 / n + k * 9)
            q = r * rr * (1.0 if i % 2 == 0 else 0.82)
            pts.append((x + q * math.cos(a), y + q * math.sin(a)))
        smooth(ctx, pts)
        paint(ctx, shade(c, -0.08 * k) if k else c, lw=1.5)


def resample(pts, step):
    """Points every `step` along a polyline, starting at its first point."""
    out = [pts[0]]
    carry = 0.0
    for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
        d = math.hypot(x1 - x0, y1 - y0)
        t = step - carry
        while t <= d:
            out.append((x0 + (x1 - x0) * t / d, y0 + (y1 - y0) * t / d))
            t += step
        carry = d - (t - step)
    return out


def garland(ctx, pts, r, colors, step=None):
    """Marigolds strung along a polyline."""
    for i, (x, y) in enumerate(resample(pts, step or r * 1.5)):
        marigold(ctx, x, y, r, colors[i % len(colors)])


def bead_line(ctx, pts, r, c, step=None):
    for x, y in resample(pts, step or r * 2.2):
        circle(ctx, x, y, r)
        paint(ctx, c, lw=max(0.8, r * 0.3))
        shine(ctx, x - r * 0.3, y + r * 0.3, r * 0.35, r * 0.25, 0.6)


def curve_pts(pts, n=40, close=False):
    """Sample a Catmull-Rom curve through pts into a polyline."""
    out = []
    m = len(pts)
    get = (lambda i: pts[i % m]) if close else (lambda i: pts[min(max(i, 0), m - 1)])
    segs = m if close else m - 1
    for i in range(segs):
        p0, p1, p2, p3 = get(i - 1), get(i), get(i + 1), get(i + 2)
        for k in range(n):
            t = k / float(n)
            t2, t3 = t * t, t * t * t
            x = 0.5 * ((2 * p1[0]) + (-p0[0] + p2[0]) * t + (2 * p0[0] - 5 * p1[0] + 4 * p2[0] - p3[0]) * t2
                       + (-p0[0] + 3 * p1[0] - 3 * p2[0] + p3[0]) * t3)
            y = 0.5 * ((2 * p1[1]) + (-p0[1] + p2[1]) * t + (2 * p0[1] - 5 * p1[1] + 4 * p2[1] - p3[1]) * t2
                       + (-p0[1] + 3 * p1[1] - 3 * p2[1] + p3[1]) * t3)
            out.append((x, y))
    out.append(get(segs) if not close else get(0))
    return out


def jewel(ctx, x, y, r, c, lw=1.5):
    """Faceted round gem with a gold rim."""
    circle(ctx, x, y, r * 1.25)
    paint(ctx, P["gold"], lw=lw)
    circle(ctx, x, y, r)
    ctx.set_source(radgrad(x - r * 0.3, y + r * 0.3, r * 0.1, r * 1.1,
                           [(0, shade(c, 0.55)), (0.5, c), (1, shade(c, -0.35))]))
    ctx.fill_preserve()
    stroke(ctx, shade(c, -0.5), lw * 0.7)
    shine(ctx, x - r * 0.35, y + r * 0.35, r * 0.3, r * 0.2, 0.8)


def placed_part(pos, size, name, fn, *args):
    """A figure's part, drawn at its place in the scene within its own box (pos, size by name)."""
    cx, cy = pos[name]
    w, h = size[name]
    pic = Pic.placed(cx, cy, w, h)
    fn(pic.ctx, *args)
    return pic


def figure_button(colour, origin, scale):
    """A 150-point category button showing part of a figure: the figure's point origin at the
    button's centre, at scale, clipped to the disc. Draw the figure, then restore the context."""
    pic = Pic(150, 150)
    c = pic.ctx
    button_base(c, 75, 75, 70, colour)
    c.save()
    circle(c, 75, 75, 58)
    c.clip()
    c.translate(75, 72)
    c.scale(scale, scale)
    c.translate(-origin[0], -origin[1])
    return pic, c


def button_base(ctx, x, y, r, c, ring=None):
    """Round glossy button."""
    ring = ring or P["gold"]
    circle(ctx, x, y - r * 0.06, r)
    fill(ctx, (0, 0, 0, 0.18))
    circle(ctx, x, y, r)
    paint(ctx, ring, lw=3)
    circle(ctx, x, y, r * 0.86)
    ctx.set_source(radgrad(x - r * 0.3, y + r * 0.4, r * 0.1, r * 1.1,
                           [(0, shade(c, 0.35)), (0.6, c), (1, shade(c, -0.25))]))
    ctx.fill_preserve()
    stroke(ctx, shade(c, -0.4), 2)
    ctx.save()
    ellipse(ctx, x, y + r * 0.42, r * 0.6, r * 0.3)
    ctx.set_source_rgba(1, 1, 1, 0.28)
    ctx.fill()
    ctx.restore()


def sparkle(ctx, x, y, r, c=(1, 1, 1, 1)):
    star_path(ctx, x, y, r, r * 0.28, 4, 90)
    fill(ctx, c)
