"""The bands round the game's frame: each backdrop drawn on beyond its 768 x 1280 picture.

The frame is 3:5; a window of another shape shows bands either beside it or above and below it,
never both. For each backdrop NAME.png four strips at the backdrop's own scale, each meeting the
backdrop's edge it is named after:
- NAME_left.png and NAME_right.png, 470 x 1280, beside the frame (windows wider than 3:5);
- NAME_top.png and NAME_bottom.png, 768 x 256, above and below it (windows taller than 3:5).
Separate strips, not one larger picture round the backdrop: a window needs only two of them, and
a 1708-pixel-wide picture would pass the engine's limit of pixels a picture may have.
The margins cover windows from 4:3 to 9:21, landscape tablets to the tallest phones. Their
outermost part fades into a blur of itself, so a wider or taller window that stretches a strip's
last pixels outwards sees a soft wash, not streaks.
"""
import cairo
import numpy as np

import gfx
from gfx import BACKDROP_H, BACKDROP_W, Pic
from pngout import box_mean

MARGIN_X, MARGIN_Y = 470, 256
FADE = 120
BLUR = 28

BACKDROPS = ["MS_bg.png", "LS_bg.png", "BS_Bg.png", "HD_Bg.png", "GD_bg.png", "BD_bg.png", "CD_bg.png",
             "RD_Bg.png", "TJ_bg.png", "RC_Bg.png", "splash-screen.png"] + ["PV_bg_%d.png" % i for i in range(1, 6)]


def _soft(a, r):
    for _ in range(3):
        a = box_mean(box_mean(a, r, 0), r, 1)
    return a


def _fade_out(a, axis):
    """Blends the outermost FADE pixels along axis into a blur of the picture."""
    soft = _soft(a, BLUR)
    n = a.shape[axis]
    d = np.minimum(np.arange(n), np.arange(n)[::-1]).astype(np.float64)
    w = np.clip(1.0 - d / FADE, 0.0, 1.0) ** 2
    shape = [1, 1, 1]
    shape[axis] = n
    w = w.reshape(shape)
    return a * (1 - w) + soft * w


def _picture(a):
    h, w = a.shape[:2]
    data = np.ascontiguousarray(np.clip(np.rint(a), 0, 255).astype(np.uint8))
    src = cairo.ImageSurface.create_for_data(memoryview(data), cairo.FORMAT_ARGB32, w, h, w * 4)
    pic = Pic(w, h)
    pic.ctx.identity_matrix()
    pic.ctx.set_source_surface(src, 0, 0)
    pic.ctx.set_operator(cairo.OPERATOR_SOURCE)
    pic.ctx.paint()
    return pic


def widened_drawing(draw, args):
    """The backdrop drawn MARGIN_X, MARGIN_Y beyond each side: premultiplied BGRA floats."""
    with gfx.widened(MARGIN_X, MARGIN_Y):
        pic = draw(*args)
    pic.surface.flush()
    w, h, stride = pic.surface.get_width(), pic.surface.get_height(), pic.surface.get_stride()
    a = np.frombuffer(bytes(pic.surface.get_data()), np.uint8).reshape(h, stride)[:, :w * 4]
    a = a.reshape(h, w, 4).astype(np.float64)
    a[..., 3] = 255.0
    return a


SIDES = ("left", "right", "top", "bottom")


def band(draw, args, side):
    big = widened_drawing(draw, args)
    if side in ("left", "right"):
        a = _fade_out(big[MARGIN_Y:MARGIN_Y + BACKDROP_H], 1)
        a = a[:, :MARGIN_X] if side == "left" else a[:, MARGIN_X + BACKDROP_W:]
    else:
        a = _fade_out(big[:, MARGIN_X:MARGIN_X + BACKDROP_W], 0)
        a = a[:MARGIN_Y] if side == "top" else a[MARGIN_Y + BACKDROP_H:]
    return _picture(a)


def register(reg):
    for name in BACKDROPS:
        draw, args = reg[name]
        stem = name[:-4]
        for side in SIDES:
            reg["%s_%s.png" % (stem, side)] = (band, (draw, args, side))
