"""The groom's body, sherwani layers, hand, pins and shoes, in groom dress-up points.

The head is the salon's, shrunk by 0.26 about the screen centre and placed at
(6, 366): its chin lands near (390, 830), so the neck starts there.
"""
import math

from gfx import (P, VARIANTS, Pic, placed_part, alpha, bead_line, circle, curve_pts, drop_path, ellipse, fill,
                 flower, jewel, lingrad, paint, radgrad, rrect, shade, shine, smooth, star_path,
                 stroke, heart_path, marigold)
import groom as head

SKIN = head.SKIN
SKIN_LINE = head.SKIN_LINE

POS = {"body": (376, 452), "shoes": (388, 44), "dress1": (371, 465), "hand": (392, 711),
       "dress2": (371, 465), "pin": (438, 738)}
SIZE = {"body": (320, 800), "shoes": (220, 110), "dress1": (300, 860), "hand": (110, 100),
        "dress2": (300, 860), "pin": (80, 96)}

# bent arm (viewer's left): shoulder, elbow, wrist; the hand rests on the chest
BENT = [(308, 772), (282, 640), (366, 680)]
HANG = [(472, 772), (496, 620), (502, 486)]


def colours(n):
    c, c2 = VARIANTS[(n - 1) % 10]
    return c, c2


def draw_body(ctx):
    smooth(ctx, [(372, 850), (408, 850), (410, 795), (372, 795)])
    paint(ctx, SKIN, SKIN_LINE, 2.5)
    # legs in plain churidar, the base under any sherwani
    for x in (360, 420):
        rrect(ctx, x - 22, 70, 44, 250, 16)
        paint(ctx, P["ivory"], lw=2)
    # hanging hand
    ellipse(ctx, 503, 462, 19, 26, -8)
    paint(ctx, SKIN, SKIN_LINE, 2.5)
    ellipse(ctx, 490, 466, 7, 14, 20)
    paint(ctx, SKIN, SKIN_LINE, 2)


def draw_hand(ctx):
    ellipse(ctx, 394, 700, 30, 22, 20)
    paint(ctx, SKIN, SKIN_LINE, 2.5)
    for k in range(4):
        ellipse(ctx, 412 + k * 2, 716 - k * 10, 12, 6, 25)
        paint(ctx, SKIN, SKIN_LINE, 1.8)
    ellipse(ctx, 396, 722, 7, 13, -30)
    paint(ctx, SKIN, SKIN_LINE, 1.8)


def coat_path(ctx):
    smooth(ctx, [(372, 808), (408, 808), (446, 790), (478, 776), (486, 700), (474, 560), (478, 420),
                 (492, 300), (388, 288), (286, 300), (300, 420), (304, 560), (292, 700), (300, 776),
                 (334, 790)])


def draw_dress1(ctx, n):
    """Sherwani coat, trousers and the hanging sleeve: under the hand."""
    c, c2 = colours(n)
    kind = (n - 1) % 5
    pants = [P["ivory"], P["cream"], shade(P["gold"], 0.5), P["white"], shade(c, 0.55)][kind]
    for x in (360, 420):
        rrect(ctx, x - 24, 72, 48, 250, 16)
        paint(ctx, pants, lw=2.5)
        for k in range(4):
            ctx.move_to(x - 22, 80 + k * 9)
            ctx.line_to(x + 22, 84 + k * 9)
            stroke(ctx, alpha(shade(pants, -0.3), 0.6), 1.5)
    coat_path(ctx)
    ctx.set_source(lingrad(290, 0, 490, 0, [(0, shade(c, -0.2)), (0.5, shade(c, 0.12)), (1, shade(c, -0.2))]))
    ctx.fill_preserve()
    stroke(ctx, shade(c, -0.5), 3)
    ctx.save()
    coat_path(ctx)
    ctx.clip()
    for row in range(9):
        for col in range(6):
            x = 300 + col * 36 + (18 if row % 2 else 0)
            y = 330 + row * 52
            if kind == 0:
                drop_path(ctx, x, y, 5, 60)
                paint(ctx, c2, lw=0.8)
            elif kind == 1:
                circle(ctx, x, y, 3)
                fill(ctx, c2)
            elif kind == 2:
                star_path(ctx, x, y, 6, 2.5, 4)
                fill(ctx, c2)
            elif kind == 3:
                ctx.move_to(x - 8, y)
                ctx.line_to(x, y + 8)
                ctx.line_to(x + 8, y)
                stroke(ctx, c2, 2)
            else:
                flower(ctx, x, y, 6, 5, c2, P["gold"], lw=0.6)
    # hem and front band
    ctx.move_to(280, 318)
    ctx.curve_to(340, 300, 440, 300, 500, 318)
    stroke(ctx, P["gold"], 16)
    ctx.restore()
    ctx.move_to(390, 800)
    ctx.line_to(390, 300)
    stroke(ctx, shade(c, -0.45), 2.5)
    for y in range(770, 480, -40):
        circle(ctx, 396, y, 5)
        paint(ctx, P["gold"], lw=1.2)
    # mandarin collar
    smooth(ctx, [(368, 812), (412, 812), (414, 790), (390, 782), (366, 790)])
    paint(ctx, P["gold"], lw=2)
    # hanging sleeve
    for lw, col in ((54, shade(c, -0.5)), (49, c)):
        ctx.move_to(*HANG[0])
        ctx.curve_to(HANG[1][0], HANG[1][1] + 80, HANG[1][0], HANG[1][1], HANG[2][0], HANG[2][1])
        stroke(ctx, col, lw)
    ellipse(ctx, HANG[2][0], HANG[2][1] + 4, 25, 9, 4)
    paint(ctx, P["gold"], lw=2)


def draw_dress2(ctx, n):
    """Bent sleeve, sash and stole: over the hand."""
    c, c2 = colours(n)
    kind = (n - 1) % 5
    stole = [P["red"], P["gold"], P["maroon"], P["ivory"], P["pink"]][kind]
    if stole == c:
        stole = P["gold"]
    # stole over the right shoulder
    smooth(ctx, [(444, 800), (478, 790), (474, 620), (466, 420), (440, 410), (446, 620)])
    paint(ctx, stole, shade(stole, -0.45), 2.5)
    for y in range(430, 790, 30):
        circle(ctx, 458 + (y - 420) * 0.04, y, 2.6)
        fill(ctx, P["gold"] if stole != P["gold"] else P["red"])
    # sash
    smooth(ctx, [(304, 490), (476, 490), (478, 456), (302, 456)])
    paint(ctx, c2 if c2 != c else P["gold"], lw=2.5)
    ellipse(ctx, 330, 470, 16, 20)
    paint(ctx, shade(c2, -0.1), lw=2)
    smooth(ctx, [(322, 458), (338, 458), (346, 380), (314, 380)])
    paint(ctx, c2, lw=2)
    # bent sleeve
    for lw, col in ((54, shade(c, -0.5)), (49, c)):
        ctx.move_to(*BENT[0])
        ctx.curve_to(BENT[1][0] - 20, BENT[1][1] + 60, BENT[1][0], BENT[1][1] - 30, BENT[2][0] - 20, BENT[2][1] - 6)
        stroke(ctx, col, lw)
    ellipse(ctx, BENT[2][0] - 6, BENT[2][1] - 2, 9, 26, -20)
    paint(ctx, P["gold"], lw=2)


def draw_pin(ctx, n):
    c, c2 = colours(n)
    x, y = POS["pin"]
    kind = (n - 1) % 5
    if kind == 0:
        flower(ctx, x, y, 22, 8, P["gold"], c, lw=1.5)
        jewel(ctx, x, y, 7, c)
    elif kind == 1:
        star_path(ctx, x, y, 24, 11, 6)
        paint(ctx, P["gold"], lw=1.5)
        jewel(ctx, x, y, 8, c)
    elif kind == 2:
        drop_path(ctx, x, y - 4, 14, 90)
        paint(ctx, P["gold"], lw=1.5)
        jewel(ctx, x, y - 4, 9, c)
        bead_line(ctx, [(x - 10, y - 20), (x - 14, y - 38)], 2.4, P["ivory"], 5.5)
        bead_line(ctx, [(x + 10, y - 20), (x + 14, y - 38)], 2.4, P["ivory"], 5.5)
    elif kind == 3:
        heart_path(ctx, x, y, 18)
        paint(ctx, c, lw=2)
        heart_path(ctx, x, y + 2, 10)
        paint(ctx, P["gold"], lw=1)
    else:
        circle(ctx, x, y, 20)
        paint(ctx, P["gold"], lw=1.5)
        for k in range(8):
            a = math.radians(k * 45)
            circle(ctx, x + 14 * math.cos(a), y + 14 * math.sin(a), 3.5)
            paint(ctx, c2 if c2 != P["gold"] else P["ivory"], lw=0.6)
        jewel(ctx, x, y, 7, c)
    # a feather plume on every other pin
    if n % 2 == 0:
        ctx.move_to(x + 4, y + 14)
        ctx.curve_to(x + 8, y + 30, x + 20, y + 40, x + 24, y + 46)
        stroke(ctx, P["ivory"], 6)


def shoe(ctx, x, y, s, c, c2, kind):
    """A mojari pointing left (s = -1) or right (s = 1)."""
    pts = [(x - s * 30, y + 16), (x - s * 36, y - 2), (x - s * 20, y - 12), (x + s * 20, y - 12),
           (x + s * 44, y - 4), (x + s * 56, y + 14), (x + s * 46, y + 8), (x + s * 20, y + 14)]
    smooth(ctx, pts)
    paint(ctx, c, shade(c, -0.5), 2.5)
    ctx.move_to(x + s * 46, y + 8)
    ctx.curve_to(x + s * 58, y + 20, x + s * 50, y + 30, x + s * 44, y + 24)
    stroke(ctx, shade(c, -0.2), 5)
    ctx.move_to(x - s * 32, y - 4)
    ctx.curve_to(x, y - 8, x + s * 30, y - 8, x + s * 50, y + 6)
    stroke(ctx, c2, 3)
    if kind % 3 == 0:
        for k in range(3):
            circle(ctx, x + s * (k * 12), y + 4, 3)
            fill(ctx, c2)
    elif kind % 3 == 1:
        flower(ctx, x + s * 14, y + 4, 8, 5, c2, P["gold"], lw=0.8)
    else:
        jewel(ctx, x + s * 12, y + 4, 4, c2 if c2 != P["gold"] else P["red"])


def draw_shoes(ctx, n):
    c, c2 = colours(n)
    if c == P["cream"]:
        c = P["gold"]
    shoe(ctx, 352, 44, -1, c, c2, n)
    shoe(ctx, 426, 44, 1, c, c2, n)


def part(name, fn, *args):
    return placed_part(POS, SIZE, name, fn, *args)


def draw_whole(ctx, dress=1, pin=1, shoes=1, beard=0):
    """The whole groom in dress-up points, head included."""
    draw_body(ctx)
    draw_shoes(ctx, shoes)
    draw_dress1(ctx, dress)
    draw_hand(ctx)
    draw_dress2(ctx, dress)
    draw_pin(ctx, pin)
    ctx.save()
    ctx.translate(6 + 384, 366 + 512)
    ctx.scale(0.26, 0.26)
    ctx.translate(-384, -512)
    head.draw_whole_head(ctx, beard)
    ctx.restore()


def register(reg):
    register_extra(reg)
    reg["BD_body.png"] = (part, ("body", draw_body))
    reg["BD_hand.png"] = (part, ("hand", draw_hand))
    for i in range(1, 11):
        reg["BD_dress_1_%d.png" % i] = (part, ("dress1", draw_dress1, i))
        reg["BD_dress_2_%d.png" % i] = (part, ("dress2", draw_dress2, i))
        reg["BD_dressPin_%d.png" % i] = (part, ("pin", draw_pin, i))
        reg["BD_shoes_%d.png" % i] = (part, ("shoes", draw_shoes, i))


def tool_button(n):
    from gfx import figure_button
    origin, s = {1: ((390, 560), 0.17), 2: ((438, 745), 1.9), 3: ((389, 440), 0.24), 4: ((388, 50), 0.55)}[n]
    pic, c = figure_button([P["maroon"], P["teal"], P["brown"], P["blue"]][n - 1], origin, s)
    if n == 1:
        draw_dress1(c, 3)
        draw_dress2(c, 3)
    elif n == 2:
        draw_pin(c, 2)
    elif n == 3:
        c.push_group()
        head.draw_beard(c, 9)
        c.pop_group_to_source()
        c.paint()
    else:
        draw_shoes(c, 4)
    c.restore()
    return pic


def groom_room():
    import ui
    return ui.background(shade(P["teal"], 0.5), shade(P["sky"], 0.45), floor=shade(P["navy"], 0.3),
                         motif="paisley", floor_y=120, seed="BD_bg")


def register_extra(reg):
    reg["BD_bg.png"] = (groom_room, ())
    for n in range(1, 5):
        reg["BD_tool_%d.png" % n] = (tool_button, (n,))
