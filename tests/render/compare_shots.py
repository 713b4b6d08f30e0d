#!/usr/bin/env python3
"""Compares two directories of the driver's shots (8-bit RGBA or RGB PNGs) picture by picture.

Fails when a shot is missing, differs in size, or has a channel more than --tolerance apart, or
more than --max-pixels pixels apart at all.
  compare_shots.py WANT_DIR GOT_DIR [--tolerance 3] [--max-pixels 2000]
"""
import argparse
import os
import struct
import sys
import zlib


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("%s: not a PNG" % path)
    pos, ihdr, idat = 8, None, []
    while pos < len(data):
        length, ctype = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if ctype == b"IHDR":
            ihdr = struct.unpack(">IIBBBBB", body)
        elif ctype == b"IDAT":
            idat.append(body)
        elif ctype == b"IEND":
            break
        pos += 12 + length
    w, h, depth, colour, _c, _f, interlace = ihdr
    channels = {2: 3, 6: 4}.get(colour)
    if depth != 8 or channels is None or interlace:
        raise ValueError("%s: not 8-bit RGB or RGBA" % path)
    raw = zlib.decompress(b"".join(idat))
    stride = w * channels
    rows, prev = [], bytearray(stride)
    for y in range(h):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        prev = line
    return w, h, channels, rows


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("want")
    ap.add_argument("got")
    ap.add_argument("--tolerance", type=int, default=3)
    ap.add_argument("--max-pixels", type=int, default=2000)
    args = ap.parse_args()
    names = sorted(n for n in os.listdir(args.want) if n.endswith(".png"))
    if not names:
        print("no shots in %s" % args.want)
        return 1
    failed = False
    for name in names:
        got_path = os.path.join(args.got, name)
        if not os.path.exists(got_path):
            print("%s: missing" % name)
            failed = True
            continue
        w1, h1, c1, a = read_png(os.path.join(args.want, name))
        w2, h2, c2, b = read_png(got_path)
        if (w1, h1, c1) != (w2, h2, c2):
            print("%s: %dx%d against %dx%d" % (name, w2, h2, w1, h1))
            failed = True
            continue
        worst, differing = 0, 0
        for ra, rb in zip(a, b):
            if ra == rb:
                continue
            for x in range(w1):
                d = max(abs(ra[x * c1 + k] - rb[x * c1 + k]) for k in range(c1))
                if d:
                    differing += 1
                    worst = max(worst, d)
        ok = worst <= args.tolerance and differing <= args.max_pixels
        print("%s: %d pixels differ, by at most %d%s" % (name, differing, worst, "" if ok else "  FAILED"))
        failed = failed or not ok
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
