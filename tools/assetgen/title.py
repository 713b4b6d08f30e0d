"""Title screen and splash: couple, title lettering, play button, spinning title back."""
import math

from gfx import (P, Pic, alpha, circle, ellipse, fill, flower, glow, heart_path, lingrad, marigold,
                 paint, radgrad, rrect, shade, shine, sparkle, star_path, stroke, text)
import bride
import groomdress
import ui

TITLE_FONT = "URW Gothic"


def lettering(c, x, y, size, s="Mandapora"):
    """Bubbly gold title with a red outline, centred at (x, y) baseline."""
    text(c, s, x, y - 8, size, (0, 0, 0, 0.25), font=TITLE_FONT, outline=(0, 0, 0, 0.25), olw=size * 0.3)
    text(c, s, x, y, size, P["maroon"], font=TITLE_FONT, outline=P["maroon"], olw=size * 0.3)
    text(c, s, x, y, size, P["gold"], font=TITLE_FONT, outline=P["red"], olw=size * 0.14)
    c.save()
    c.rectangle(x - 400, y + size * 0.32, 800, size)
    c.clip()
    text(c, s, x, y, size, (1, 0.93, 0.55, 1), font=TITLE_FONT)
    c.restore()


def title():
    pic = Pic(620, 230)
    c = pic.ctx
    lettering(c, 310, 84, 92)
    for x, y in ((34, 186), (586, 186)):
        flower(c, x, y, 24, 6, P["pink"], P["gold"], lw=1.5)
    heart_path(c, 310, 196, 16)
    paint(c, P["red"], lw=2)
    for x, y in ((90, 30), (530, 32), (470, 205), (150, 205)):
        sparkle(c, x, y, 12, (1, 1, 0.8, 1))
    return pic


def title_back():
    pic = Pic(460, 460)
    c = pic.ctx
    cx = cy = 230
    for i in range(24):
        a0 = math.radians(i * 15)
        a1 = math.radians(i * 15 + 7.5)
        c.move_to(cx, cy)
        c.arc(cx, cy, 226, a0, a1)
        c.close_path()
        c.set_source(radgrad(cx, cy, 20, 226, [(0, alpha(P["gold"], 0.95)), (1, alpha(P["marigold"], 0.0))]))
        c.fill()
    glow(c, cx, cy, 200, (1, 0.95, 0.6, 1), 0.7)
    for i in range(12):
        a = math.radians(i * 30)
        flower(c, cx + 180 * math.cos(a), cy + 180 * math.sin(a), 14, 6, alpha(P["pink"], 0.9),
               P["gold"], rot=i * 30, lw=1)
    return pic


def play():
    pic = Pic(240, 140)
    c = pic.ctx
    rrect(c, 6, 4, 228, 120, 56)
    fill(c, (0, 0, 0, 0.22))
    rrect(c, 6, 12, 228, 120, 56)
    paint(c, P["gold"], lw=3)
    rrect(c, 16, 22, 208, 100, 48)
    c.set_source(lingrad(0, 122, 0, 22, [(0, shade(P["green"], 0.3)), (1, shade(P["green"], -0.2))]))
    c.fill()
    shine(c, 120, 100, 80, 12, 0.35, 0)
    c.move_to(44, 50)
    c.line_to(44, 94)
    c.line_to(80, 72)
    c.close_path()
    paint(c, P["white"], shade(P["green"], -0.5), 3)
    text(c, "PLAY", 146, 56, 46, P["white"], outline=shade(P["green"], -0.5), olw=6, font=TITLE_FONT)
    return pic


def play_glow():
    pic = Pic(320, 220)
    c = pic.ctx
    c.save()
    c.translate(160, 110)
    c.scale(1.45, 1.0)
    c.set_source(radgrad(0, 0, 30, 108, [(0, (1, 0.95, 0.5, 0.95)), (0.6, (1, 0.8, 0.3, 0.5)), (1, (1, 0.7, 0.2, 0))]))
    circle(c, 0, 0, 108)
    c.fill()
    c.restore()
    return pic


def couple(c, groom_at, bride_at, s, items=(2, 3, 2, 4, 5, 4), gitems=(3, 2, 2, 7)):
    c.save()
    c.translate(*groom_at)
    c.scale(s, s)
    c.translate(-390, -20)
    groomdress.draw_whole(c, *gitems)
    c.restore()
    c.save()
    c.translate(*bride_at)
    c.scale(s, s)
    c.translate(-388, -40)
    bride.draw_whole(c, items)
    c.restore()


def character():
    pic = Pic(680, 640)
    c = pic.ctx
    for x in (150, 560):
        ellipse(c, x, 16, 110, 18)
        fill(c, (0, 0, 0, 0.18))
    couple(c, (150, 12), (560, 16), 0.6)
    # a garland joining their hands over the play button
    from gfx import garland, curve_pts
    garland(c, curve_pts([(232, 438), (330, 470), (400, 470), (458, 452)], 8), 10,
            [P["marigold"], P["red"], P["gold"]], 17)
    return pic


def title_bg():
    def extra(c):
        glow(c, 384, 880, 380, (1, 0.9, 0.6, 1), 0.55)
        for x, y in ((80, 1000), (690, 960), (120, 700), (660, 640), (300, 1120), (520, 1150)):
            sparkle(c, x, y, 14, (1, 1, 0.85, 0.9))
    return ui.background(P["rose"], P["peach"], floor=shade(P["maroon"], 0.1), motif="dots",
                         floor_y=200, seed="MS_bg", extra=extra)


def splash():
    def extra(c):
        glow(c, 384, 640, 420, (1, 0.95, 0.7, 1), 0.7)
        lettering(c, 384, 640, 118)
        text(c, "a wedding dress-up", 384, 560, 40, P["maroon"], font=TITLE_FONT,
             outline=P["white"], olw=6)
        for i in range(10):
            a = math.radians(i * 36)
            heart_path(c, 384 + 300 * math.cos(a), 640 + 300 * math.sin(a), 16)
            paint(c, P["red"] if i % 2 else P["pink"], lw=2)
    return ui.background(P["marigold"], P["cream"], floor=None, arches=False, motif="flower",
                         floor_y=0, seed="splash", extra=extra)


def register(reg):
    reg["MS_Title.png"] = (title, ())
    reg["MS_titleBack.png"] = (title_back, ())
    reg["MS_play.png"] = (play, ())
    reg["MS_playGlow.png"] = (play_glow, ())
    reg["MS_character.png"] = (character, ())
    reg["MS_bg.png"] = (title_bg, ())
    reg["splash-screen.png"] = (splash, ())
