"""What a scene change still waiting for its pictures shows over the fade's cover: a ring of
dots the engine turns, and, when the network is gone, a picture a parent reads at once (the
signal's arcs crossed out) with a round retry button. No words: the child need not read.
"""
import math

from gfx import P, Pic, circle, fill, paint, shade, stroke


def wait_ring():
    pic = Pic(160, 160)
    c = pic.ctx
    for i in range(8):
        a = math.radians(90 - i * 45)
        col = P["gold"] if i % 2 == 0 else P["rose"]
        circle(c, 80 + 56 * math.cos(a), 80 + 56 * math.sin(a), 16 - i * 1.2)
        fill(c, (col[0], col[1], col[2], 1.0 - i * 0.09))
    return pic


def offline():
    pic = Pic(320, 260)
    c = pic.ctx
    # The signal: a dot and three arcs over it.
    circle(c, 160, 60, 20)
    fill(c, P["cream"])
    for r in (70, 120, 170):
        c.new_sub_path()
        c.arc(160, 60, r, math.radians(45), math.radians(135))
        stroke(c, P["cream"], 24)
    # Crossed out in red on a white disc.
    circle(c, 250, 70, 52)
    paint(c, P["white"], P["red"], 8)
    for dx in (-1, 1):
        c.move_to(250 - 24, 70 - 24 * dx)
        c.line_to(250 + 24, 70 + 24 * dx)
        stroke(c, P["red"], 14)
    return pic


def retry():
    pic = Pic(180, 180)
    c = pic.ctx
    circle(c, 90, 90, 84)
    paint(c, P["gold"], shade(P["deepgold"], -0.2), 8)
    # A round arrow: three quarters of a circle and its head.
    c.new_sub_path()
    c.arc(90, 90, 44, math.radians(120), math.radians(390))
    stroke(c, P["white"], 16)
    a = math.radians(120)
    hx, hy = 90 + 44 * math.cos(a), 90 + 44 * math.sin(a)
    c.move_to(hx - 26, hy + 4)
    c.line_to(hx + 8, hy + 26)
    c.line_to(hx + 10, hy - 14)
    c.close_path()
    fill(c, P["white"])
    return pic


def register(reg):
    reg["pack-wait.png"] = (wait_ring, ())
    reg["pack-offline.png"] = (offline, ())
    reg["pack-retry.png"] = (retry, ())
