"""The parent's gate: a panel for grown-ups, a padlock button to hold, the ring that fills."""
import math

from gfx import P, Pic, button_base, circle, paint, rrect, shade, stroke, text
from ui import panel


def gate_panel():
    pic, c = panel(480, 400)
    text(c, "For grown-ups", 240, 330, 40, P["maroon"], outline=P["white"], olw=5)
    text(c, "hold for 3 seconds", 240, 60, 30, P["maroon"], outline=P["white"], olw=4)
    return pic


def gate_hold():
    pic = Pic(180, 180)
    c = pic.ctx
    button_base(c, 90, 90, 70, P["teal"])
    # A padlock: shackle, then body with a keyhole.
    c.new_sub_path()
    c.arc(90, 100, 22, 0, math.pi)
    stroke(c, P["white"], 9)
    rrect(c, 60, 52, 60, 46, 10)
    paint(c, P["gold"], shade(P["gold"], -0.45), lw=3)
    circle(c, 90, 80, 7)
    paint(c, shade(P["gold"], -0.5))
    rrect(c, 87, 62, 6, 16, 3)
    paint(c, shade(P["gold"], -0.5))
    return pic


def gate_fill():
    pic = Pic(180, 180)
    c = pic.ctx
    circle(c, 90, 90, 88)
    paint(c, P["gold"], shade(P["gold"], -0.3), lw=4)
    return pic


def register(reg):
    reg["Gate_Panel.png"] = (gate_panel, ())
    reg["Gate_Hold.png"] = (gate_hold, ())
    reg["Gate_Fill.png"] = (gate_fill, ())
