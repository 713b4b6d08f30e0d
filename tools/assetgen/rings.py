"""Ring design: band (part 1), setting (part 2) and stone (part 3), five designs each.

Parts 2 and 3 are children of the band and sit at fixed points of the band's
own picture; they are drawn in the band's coordinates so they land on it.
"""
import math

from gfx import (P, Pic, alpha, bead_line, button_base, circle, curve_pts, drop_path, ellipse,
                 fill, flower, glow, heart_path, lingrad, paint, poly, radgrad, rrect, shade, shine,
                 smooth, sparkle, star_path, stroke)
import ui

# per ring: band picture size, band centre, outer and inner radius, setting centre,
# and where parts 2 and 3 sit on the band picture
RING = {
    1: dict(size=(341, 360), c=(170.5, 140), ro=118, ri=90, top=(170.5, 268), p2=(170.5, 114), p3=(163.5, 96)),
    2: dict(size=(403, 400), c=(201.5, 150), ro=140, ri=104, top=(201.5, 300), p2=(201.5, 130), p3=(197.5, 130)),
}
METALS = [P["gold"], (0.93, 0.62, 0.55, 1), P["silver"], (0.98, 0.8, 0.3, 1), (0.85, 0.87, 0.92, 1)]
STONES = [P["red"], P["green"], P["blue"], (0.92, 0.97, 1.0, 1), P["pink"]]


def band(c, r, d):
    g = RING[r]
    cx, cy = g["c"]
    ro, ri = g["ro"], g["ri"]
    m = METALS[d - 1]
    c.new_sub_path()
    c.arc(cx, cy, ro, 0, 2 * math.pi)
    c.new_sub_path()
    c.arc_negative(cx, cy, ri, 2 * math.pi, 0)
    c.set_source(radgrad(cx - ro * 0.4, cy + ro * 0.5, ri * 0.3, ro * 1.3,
                         [(0, shade(m, 0.55)), (0.5, m), (1, shade(m, -0.35))]))
    c.fill_preserve()
    stroke(c, shade(m, -0.5), 3)
    mid = (ro + ri) / 2.0
    if d == 2:  # twisted rope
        for k in range(36):
            a = math.radians(k * 10)
            c.move_to(cx + math.cos(a) * ri, cy + math.sin(a) * ri)
            c.line_to(cx + math.cos(a + 0.12) * ro, cy + math.sin(a + 0.12) * ro)
        stroke(c, alpha(shade(m, -0.35), 0.8), 3)
    elif d == 3:  # channel of small diamonds
        for k in range(24):
            a = math.radians(k * 15)
            circle(c, cx + math.cos(a) * mid, cy + math.sin(a) * mid, 6)
            paint(c, (0.95, 0.98, 1, 1), shade(m, -0.5), 1.5)
    elif d == 4:  # engraved hearts
        for k in range(12):
            a = math.radians(k * 30 + 15)
            heart_path(c, cx + math.cos(a) * mid, cy + math.sin(a) * mid, 6)
            fill(c, shade(m, -0.3))
    elif d == 5:  # two-tone
        c.new_sub_path()
        c.arc(cx, cy, mid, 0, 2 * math.pi)
        stroke(c, P["gold"], 8)
    c.new_sub_path()
    c.arc(cx, cy, ro - 8, math.radians(110), math.radians(160))
    stroke(c, (1, 1, 1, 0.6), 5)


def setting(c, r, d):
    g = RING[r]
    x, y = g["top"]
    s = g["ro"] / 118.0
    m = P["gold"] if d != 3 else P["silver"]
    c.save()
    c.translate(x, y)
    c.scale(s, s)
    if d == 1:  # crown prongs
        poly(c, [(-48, -20), (-56, 44), (-26, 18), (0, 56), (26, 18), (56, 44), (48, -20)])
        paint(c, m, lw=3)
    elif d == 2:  # flower petals
        for k in range(8):
            a = math.radians(k * 45)
            ellipse(c, math.cos(a) * 34, math.sin(a) * 34, 22, 12, k * 45)
            paint(c, shade(P["rose"], 0.1), shade(P["rose"], -0.5), 2)
    elif d == 3:  # halo of small stones
        for k in range(14):
            a = math.radians(k * 360 / 14.0)
            circle(c, math.cos(a) * 44, math.sin(a) * 44, 8)
            paint(c, (0.95, 0.98, 1, 1), shade(m, -0.5), 1.5)
    elif d == 4:  # heart frame
        heart_path(c, 0, -4, 52)
        paint(c, m, lw=3)
        heart_path(c, 0, -4, 40)
        paint(c, shade(m, 0.35), lw=2)
    else:  # leaves
        for a in (20, 70, 110, 160, 200, 340):
            ellipse(c, math.cos(math.radians(a)) * 42, math.sin(math.radians(a)) * 34, 24, 10, a)
            paint(c, P["leaf"], lw=2)
        circle(c, 0, 0, 36)
        paint(c, m, lw=3)
    c.restore()


def stone(c, r, d):
    g = RING[r]
    x, y = g["top"]
    s = g["ro"] / 118.0
    col = STONES[d - 1]
    c.save()
    c.translate(x, y + 4)
    c.scale(s, s)
    if d == 1:
        circle(c, 0, 0, 30)
    elif d == 2:
        rrect(c, -26, -26, 52, 52, 6)
    elif d == 3:
        ellipse(c, 0, 0, 22, 34)
    elif d == 4:
        poly(c, [(-32, 8), (-18, 24), (18, 24), (32, 8), (0, -30)])
    else:
        heart_path(c, 0, -4, 30)
    c.set_source(radgrad(-10, 12, 3, 40, [(0, shade(col, 0.6)), (0.5, col), (1, shade(col, -0.4))]))
    c.fill_preserve()
    stroke(c, shade(col, -0.55), 2.5)
    poly(c, [(-10, 14), (0, 20), (10, 14), (0, 4)])
    fill(c, (1, 1, 1, 0.55))
    sparkle(c, 18, 18, 10, (1, 1, 1, 0.9))
    c.restore()


def base_pic(r, d):
    w, h = RING[r]["size"]
    pic = Pic(w, h)
    band(pic.ctx, r, d)
    return pic


def child_pic(r, part, d, size):
    """A part drawn in the band's coordinates, cropped round its point on the band."""
    px, py = RING[r]["p2" if part == 2 else "p3"]
    w, h = size
    pic = Pic(w, h, frame=(px - w / 2.0, py - h / 2.0))
    (setting if part == 2 else stone)(pic.ctx, r, d)
    return pic


SIZES = {(1, 2): (341, 500), (1, 3): (120, 440), (2, 2): (403, 560), (2, 3): (130, 460)}


def draw_ring(c, r, designs):
    band(c, r, designs[0])
    setting(c, r, designs[1])
    stone(c, r, designs[2])


def panel_tool(k):
    pic = Pic(170, 170)
    c = pic.ctx
    button_base(c, 85, 85, 78, [P["pink"], P["purple"], P["teal"]][k - 1])
    c.save()
    c.translate(85, 80)
    if k == 1:
        c.scale(0.42, 0.42)
        c.translate(-170.5, -140)
        band(c, 1, 1)
    elif k == 2:
        c.scale(0.75, 0.75)
        c.translate(-170.5, -268)
        setting(c, 1, 1)
    else:
        c.scale(1.1, 1.1)
        c.translate(-170.5, -272)
        stone(c, 1, 4)
    c.restore()
    return pic


def ring_bg():
    def extra(c):
        glow(c, 400, 560, 330, (1, 1, 1, 1), 0.7)
        ellipse(c, 400, 330, 300, 60)
        paint(c, P["maroon"], shade(P["maroon"], -0.4), 4)
        ellipse(c, 400, 340, 280, 46)
        fill(c, shade(P["maroon"], 0.25))
    return ui.background(shade(P["purple"], 0.55), shade(P["pink"], 0.6), floor=None, arches=True,
                         motif="stars", seed="RD_Bg", extra=extra)


def register(reg):
    reg["RD_Bg.png"] = (ring_bg, ())
    for k in (1, 2, 3):
        reg["RD_PanelTool_%d.png" % k] = (panel_tool, (k,))
    for r in (1, 2):
        for d in range(1, 6):
            reg["RD_Ring_%d_1_%d.png" % (r, d)] = (base_pic, (r, d))
            reg["RD_Ring_%d_2_%d.png" % (r, d)] = (child_pic, (r, 2, d, SIZES[(r, 2)]))
            reg["RD_Ring_%d_3_%d.png" % (r, d)] = (child_pic, (r, 3, d, SIZES[(r, 3)]))
