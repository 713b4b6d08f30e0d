"""Writes a drawn picture as the smallest PNG that cannot be told from the drawing.

Flat art needs few colours, so each picture is first quantised to a palette with alpha
(libimagequant, through Debian's pngquant), undithered, then dithered if that was not close enough. The palette version is kept only if it is close to
the drawing where the picture shows anything: over the drawn pixels (alpha above zero in either)
the PSNR of premultiplied RGBA is at least MIN_PSNR, and no TILE x TILE square falls below
MIN_TILE_PSNR, so a small damaged spot cannot hide in a large clean picture. Otherwise the
full-colour drawing is kept, losslessly recompressed by zopflipng. Premultiplied values are what
the screen shows: colour under full transparency does not count.

Fewer colours are tried first (FEW_COLOURS). A short palette fails on smooth shading by bands,
contours an eye finds even where the PSNR is high, since each pixel is off by only a little; so
such a palette must also keep the mean of every AREA x AREA square within MAX_AREA_DRIFT of the
drawing's: one step of the 8-bit picture itself, the least the full-colour picture can differ by.
Bands move their squares' means by several steps; a good palette's pixel noise averages out.

Both tools are deterministic when libimagequant runs on one thread; parallelism comes from the
generator's worker processes, one picture each. Build time decides the rest: zopflipng runs one
iteration (more buys well under 1 %), and palettes are recompressed by advpng's libdeflate:
4.5 % off pngquant's own zlib stream, where zopflipng takes 5 % in three times as long.
"""
import os
import shutil
import subprocess

import cairo
import numpy as np

MIN_PSNR = 42.0
MIN_TILE_PSNR = 33.0
TILE = 32
FEW_COLOURS = (128, 64)
AREA = 9
MAX_AREA_DRIFT = 1.0
# A picture this small (file and area) is also tried lossless: a palette's overhead can outweigh
# its gain there.
SMALL = 16 * 1024
SMALL_AREA = 256 * 512

_ENV = dict(os.environ, OMP_NUM_THREADS="1")


def _need(tool, package):
    if shutil.which(tool) is None:
        raise RuntimeError("%s not found: install Debian's %s (tools/assetgen/install-deps.sh)" % (tool, package))


def pixels(surface):
    """Premultiplied RGBA as an h x w x 4 float array (cairo's ARGB32 is premultiplied)."""
    surface.flush()
    w, h, stride = surface.get_width(), surface.get_height(), surface.get_stride()
    a = np.frombuffer(bytes(surface.get_data()), np.uint8).reshape(h, stride)[:, :w * 4].reshape(h, w, 4)
    a = a.astype(np.float64)
    if surface.get_format() == cairo.FORMAT_RGB24:
        a[..., 3] = 255.0
    return a


def read_pixels(path):
    return pixels(cairo.ImageSurface.create_from_png(path))


def _psnr(mse):
    return float("inf") if mse <= 0 else 10.0 * np.log10(255.0 * 255.0 / mse)


def closeness(a, b):
    """(PSNR over the drawn pixels, worst TILE-square PSNR) of two premultiplied pictures."""
    if a.shape != b.shape:
        return 0.0, 0.0
    err = ((a - b) ** 2).mean(axis=2)
    drawn = (a[..., 3] > 0) | (b[..., 3] > 0)
    whole = _psnr(err[drawn].mean()) if drawn.any() else float("inf")
    h, w = err.shape
    ph, pw = -h % TILE, -w % TILE
    padded = np.pad(err, ((0, ph), (0, pw)))
    tiles = padded.reshape((h + ph) // TILE, TILE, (w + pw) // TILE, TILE).sum(axis=(1, 3))
    # Edge tiles are averaged over the pixels they really hold.
    counts = np.pad(np.ones_like(err), ((0, ph), (0, pw))).reshape(tiles.shape[0], TILE, tiles.shape[1], TILE)
    worst = (tiles / counts.sum(axis=(1, 3))).max()
    return whole, _psnr(worst)


def box_mean(a, r, axis):
    """Mean over 2r+1 pixels along one axis, edges clamped (a box blur)."""
    pad = [(0, 0)] * a.ndim
    pad[axis] = (r + 1, r)
    c = np.cumsum(np.pad(a, pad, mode="edge"), axis=axis)
    n = a.shape[axis]
    return (np.take(c, np.arange(2 * r + 1, 2 * r + 1 + n), axis=axis) - np.take(c, np.arange(n), axis=axis)) / (2 * r + 1)


def area_means(a):
    """The mean of the AREA x AREA square round each pixel, per channel."""
    r = AREA // 2
    return box_mean(box_mean(a, r, 0), r, 1)


def area_drift(a, b):
    """The largest difference, in 8-bit steps of any channel, between two pictures' square means."""
    if a.shape != b.shape:
        return float("inf")
    # the mean of the difference is the difference of the means: one pass
    return float(np.abs(area_means(b - a)).max())


def _quantise(src, dst, extra):
    r = subprocess.run(["pngquant", "--speed", "3", "--quality", "0-100", "--strip", "--force"] + extra +
                       ["--output", dst, src], env=_ENV, stderr=subprocess.PIPE)
    return r.returncode == 0


def _deflate(path):
    """Recompresses a PNG's image data in place (advpng keeps it only if smaller)."""
    _need("advpng", "advancecomp")
    subprocess.run(["advpng", "-z", "-2", "-q", path], check=True, stdout=subprocess.DEVNULL)


def _zopfli(src, dst, filters):
    _need("zopflipng", "zopfli")
    subprocess.run(["zopflipng", "-y", "--iterations=1", "--filters=" + filters, src, dst],
                   check=True, stdout=subprocess.DEVNULL, env=_ENV)


def write(surface, path, full_colour=False):
    """Writes surface to path; returns (form, psnr, worst tile psnr, bytes), form 'palette' or 'full'.

    full_colour: cairo's own PNG, unmeasured and unoptimised (the reference to compare against).
    """
    if full_colour:
        surface.write_to_png(path)
        return "full", float("inf"), float("inf"), os.path.getsize(path)
    _need("pngquant", "pngquant")
    full, quant = path + ".full.png", path + ".quant.png"
    try:
        surface.write_to_png(full)
        drawn = pixels(surface)
        candidates = []
        # The shortest palette that passes; a short one must also keep its squares' means.
        for colours in FEW_COLOURS:
            few = "%s.%d.png" % (path, colours)
            if not _quantise(full, few, ["--nofs", str(colours)]):
                break
            q = read_pixels(few)
            whole, tile = closeness(drawn, q)
            if whole < MIN_PSNR or tile < MIN_TILE_PSNR or area_drift(drawn, q) > MAX_AREA_DRIFT:
                os.remove(few)
                break
            if candidates:
                os.remove(candidates[-1][3])
            candidates = [("palette", whole, tile, few)]
        # Flat art quantises best undithered (smaller and closer); soft shading may need dithering.
        for dither in ([] if candidates else (["--nofs"], [])):
            if not _quantise(full, quant, dither):
                continue
            whole, tile = closeness(drawn, read_pixels(quant))
            if whole >= MIN_PSNR and tile >= MIN_TILE_PSNR:
                candidates.append(("palette", whole, tile, quant))
                break
        if candidates:
            _deflate(candidates[0][3])
        small = os.path.getsize(full) < SMALL and surface.get_width() * surface.get_height() <= SMALL_AREA
        if not candidates or small:
            lossless = path + ".lossless.png"
            # all three filter choices where that is cheap; entropy alone, as good here, on the large
            _zopfli(full, lossless, "0me" if small else "e")
            candidates.append(("full", float("inf"), float("inf"), lossless))
        form, whole, tile, best = min(candidates, key=lambda c: (os.path.getsize(c[3]), c[0] != "full"))
        os.replace(best, path)
        return form, whole, tile, os.path.getsize(path)
    finally:
        for p in [full, quant, path + ".lossless.png"] + ["%s.%d.png" % (path, c) for c in FEW_COLOURS]:
            if os.path.exists(p):
                os.remove(p)
