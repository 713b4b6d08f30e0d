#!/usr/bin/env python3
"""Draws every picture and sound named in manifest.txt into an asset directory.

    assetgen.py --out assets [--jobs N] [--stamp FILE] [--only NAME ...] [--check]
                [--report FILE] [--full-colour]

Each manifest entry maps to one drawing (or sound) function; an entry with no
function fails the run before anything is written, naming the entry. Output is
deterministic: randomness is seeded from the file name, nothing depends on time.
Pictures are written by pngout: a palette where it matches the drawing, else
full colour; --report lists which, with the measured closeness and size.
"""
import argparse
import importlib
import multiprocessing
import os
import sys
import time
import traceback

import pngout

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

MODULES = ["ui", "title", "level", "groom", "salon", "hair", "bride", "groomdress", "cake",
           "rings", "tilak", "ringx", "photo", "sounds", "icon", "bands", "signs"]

# Slow entries first, so the pool's tail is short.
HEAVY = ("music 3.mp3", "Mandapora_1.mp3", "Trimmer.mp3", "towel RUB.mp3", "ViewDone.mp3")

_REG = None


def read_manifest(path):
    names = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\r\n")
            if not line.strip() or line.lstrip().startswith("#"):
                continue
            names.append(line)
    return names


def registry():
    global _REG
    if _REG is None:
        reg = {}
        for m in MODULES:
            importlib.import_module(m).register(reg)
        _REG = reg
    return _REG


def render(job):
    name, out, full_colour = job
    try:
        fn, args = registry()[name]
        path = os.path.join(out, name)
        tmp = os.path.join(out, ".tmp-%d-%s" % (os.getpid(), name))
        t0 = time.time()
        info = None
        if name.endswith((".mp3", ".svg")):
            fn(tmp, *args)
        else:
            pic = fn(*args)
            info = pngout.write(pic.surface, tmp, full_colour)
        os.replace(tmp, path)
        return name, None, time.time() - t0, info
    except Exception:
        try:
            os.remove(tmp)
        except (OSError, NameError):
            pass
        return name, traceback.format_exc(), 0.0, None


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--out", required=True)
    ap.add_argument("--manifest", default=os.path.join(HERE, "manifest.txt"))
    ap.add_argument("--jobs", type=int, default=0, help="worker processes (default: all cores)")
    ap.add_argument("--stamp", help="file touched when every entry was written")
    ap.add_argument("--only", nargs="*", help="draw only these entries")
    ap.add_argument("--check", action="store_true", help="only check that every entry can be drawn")
    ap.add_argument("--times", action="store_true", help="print the slowest entries")
    ap.add_argument("--report", help="write each picture's form, closeness (dB) and size here")
    ap.add_argument("--full-colour", action="store_true",
                    help="write cairo's full-colour PNGs as drawn (a reference to compare with)")
    a = ap.parse_args(argv)

    names = read_manifest(a.manifest)
    reg = registry()
    unknown = [n for n in names if n not in reg]
    if unknown:
        sys.stderr.write("assetgen: no drawing for %d manifest entr%s:\n" %
                         (len(unknown), "y" if len(unknown) == 1 else "ies"))
        for n in unknown:
            sys.stderr.write("  %s\n" % n)
        return 2
    dups = sorted({n for n in names if names.count(n) > 1})
    if dups:
        sys.stderr.write("assetgen: manifest lists twice: %s\n" % ", ".join(dups))
        return 2
    if a.check:
        print("assetgen: all %d entries can be drawn" % len(names))
        return 0
    if a.only:
        missing = [n for n in a.only if n not in names]
        if missing:
            sys.stderr.write("assetgen: not in the manifest: %s\n" % ", ".join(missing))
            return 2
        names = [n for n in names if n in a.only]

    os.makedirs(a.out, exist_ok=True)
    if a.stamp and os.path.exists(a.stamp):
        os.remove(a.stamp)
    jobs = a.jobs or os.cpu_count() or 1
    # band strips redraw a whole widened backdrop each: slow too
    slow = lambda n: n in HEAVY or n.endswith(("_left.png", "_right.png", "_top.png", "_bottom.png"))
    order = sorted(names, key=lambda n: (not slow(n), not n.endswith(".mp3"), n))
    t0 = time.time()
    failed, times, infos = [], [], {}
    work = [(n, a.out, a.full_colour) for n in order]
    if jobs == 1:
        results = map(render, work)
        pool = None
    else:
        pool = multiprocessing.get_context("fork").Pool(jobs)
        results = pool.imap_unordered(render, work, chunksize=1)
    for name, err, dt, info in results:
        if err:
            failed.append(name)
            sys.stderr.write("assetgen: %s failed:\n%s\n" % (name, err))
        times.append((dt, name))
        if info:
            infos[name] = info
    if pool:
        pool.close()
        pool.join()
    if failed:
        sys.stderr.write("assetgen: could not draw: %s\n" % ", ".join(failed))
        return 1
    if a.times:
        for dt, n in sorted(times, reverse=True)[:15]:
            print("%6.2fs  %s" % (dt, n))
    if a.report:
        with open(a.report, "w") as f:
            f.write("# picture form psnr_dB worst_tile_dB bytes\n")
            for n in sorted(infos):
                form, whole, tile, size = infos[n]
                f.write("%s\t%s\t%.2f\t%.2f\t%d\n" % (n, form, min(whole, 99), min(tile, 99), size))
    palette = sum(1 for i in infos.values() if i[0] == "palette")
    print("assetgen: %d pictures as palettes, %d in full colour, %d bytes" %
          (palette, len(infos) - palette, sum(i[3] for i in infos.values())))
    print("assetgen: wrote %d files to %s in %.1f s with %d processes" %
          (len(names), a.out, time.time() - t0, jobs))
    if a.stamp:
        with open(a.stamp, "w") as f:
            f.write("%d\n" % len(names))
    return 0


if __name__ == "__main__":
    sys.exit(main())
