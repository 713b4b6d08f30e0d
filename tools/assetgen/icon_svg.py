"""The program's scalable icon: the PNG icons' own drawing (icon.py, at its full 512 detail) on
cairo's SVG surface, so the desktop's scalable icon never drifts from the pixel ones.

    python3 icon_svg.py OUT.svg
"""
import sys

import cairo

import gfx
import icon


class _SvgPic(gfx.Pic):
    """gfx.Pic set up as usual (y-up), then moved onto an SVG surface with the same transform."""

    path = None

    def __init__(self, w, h, **kw):
        super().__init__(w, h, **kw)
        model = self.ctx
        self.surface = cairo.SVGSurface(_SvgPic.path, self.w, self.h)
        self.surface.set_document_unit(cairo.SVGUnit.PX)
        self.ctx = cairo.Context(self.surface)
        self.ctx.set_matrix(model.get_matrix())
        self.ctx.set_line_join(model.get_line_join())
        self.ctx.set_line_cap(model.get_line_cap())
        self.base = self.ctx.get_matrix()


def write_svg(path, size=512):
    # icon() builds its picture through the module's Pic name; lend it the SVG one for this call.
    _SvgPic.path = path
    saved = icon.Pic
    icon.Pic = _SvgPic
    try:
        pic = icon.icon(size)
    finally:
        icon.Pic = saved
    pic.surface.finish()


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: icon_svg.py OUT.svg")
    write_svg(sys.argv[1])
