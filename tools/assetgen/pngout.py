"""Writes a drawn picture as the smallest PNG that cannot be told from the drawing.

Flat art needs few colours, so each picture is first quantised to a palette with alpha
(libimagequant, through Debian's pngquant), undithered, then dithered if that was not close enough. The palette version is kept only if it is close to
the drawing where the picture shows anything: over the drawn pixels (alpha above zero in either)
the PSNR of premultiplied RGBA is at least MIN_PSNR, and no TILE x TILE square falls below
MIN_TILE_PSNR, so a small damaged spot cannot hide in a large clean picture. Otherwise the
full-colour drawing is kept, losslessly recompressed by zopflipng. Premultiplied values are what
the screen shows: colour under full transparency does not count.

Both tools are deterministic when libimagequant runs on one thread; parallelism comes from the
generator's worker processes, one picture each. Build time decides the rest: zopflipng runs one
iteration (more buys well under 1 %), and palettes keep pngquant's own compression (zopflipng
would take 5 % more off them for four times the generator's time).
"""
import os
import shutil
import subprocess

import cairo
import numpy as np

MIN_PSNR = 42.0
MIN_TILE_PSNR = 33.0
TILE = 32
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
        # Flat art quantises best undithered (smaller and closer); soft shading may need dithering.
        for dither in (["--nofs"], []):
            r = subprocess.run(["pngquant", "--speed", "3", "--quality", "0-100", "--strip", "--force"] + dither +
                               ["--output", quant, full], env=_ENV, stderr=subprocess.PIPE)
            if r.returncode != 0:
                continue
            whole, tile = closeness(drawn, read_pixels(quant))
            if whole >= MIN_PSNR and tile >= MIN_TILE_PSNR:
                candidates.append(("palette", whole, tile, quant))
                break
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
        for p in (full, quant, path + ".lossless.png"):
            if os.path.exists(p):
                os.remove(p)
