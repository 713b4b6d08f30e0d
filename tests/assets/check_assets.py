#!/usr/bin/env python3
"""Checks that every manifest entry exists in the asset directory and decodes.

SVG: well-formed, an <svg> with a viewBox. PNG: chunk CRCs, the whole image stream inflates to exactly the rows the
header promises, every row has a valid filter. MP3: a chain of valid MPEG
audio frames covers the file. Pictures the player taps must be big enough.
Only the standard library is used, so this runs on any Python 3.

    check_assets.py --manifest tools/assetgen/manifest.txt --dir assets
"""
import argparse
import os
import re
import struct
import sys
import xml.etree.ElementTree as ET
import zlib

# (pattern, minimum width and height in pixels); the coin and coconut are
# shown at half size on their plate and the beard popup's faces at 0.3.
MIN_SIZES = [
    (r"setting_.*\.png|vornixPrivacyPolicy\.png|Exit_Popup_(Yes|No)\.png|MS_play\.png", 90),
    (r"(GD_Tool|BD_tool|CD_tool|RD_PanelTool|BS_PanelTool|LS_level|HD_PopupItem)_\d+\.png", 90),
    (r"CD_(prev|next)\.png|HD_ToolJewelry\.png|PSV_Camera_button\.png|PSV_Zoom_scrolling_0\d\.png", 90),
    (r"TJP_panel_(kanku|chokha|chunari)\.png|HD_Hint_\d\.png", 90),
    (r"TJP_panel_(coin|shrifal_girl|shrifal_boy)\.png", 180),
    (r"Boy_Face\.png", 300),
]
DURATIONS = {"music 3.mp3": (30.0, 60.0)}


def read_manifest(path):
    with open(path, encoding="utf-8") as f:
        return [l.rstrip("\r\n") for l in f if l.strip() and not l.lstrip().startswith("#")]


def png_info(data):
    """Returns (width, height) or raises ValueError saying what is wrong."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG signature")
    pos, ihdr, idat, seen_end = 8, None, [], False
    while pos < len(data):
        if pos + 8 > len(data):
            raise ValueError("truncated chunk header")
        length, ctype = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        crc = data[pos + 8 + length:pos + 12 + length]
        if len(body) != length or len(crc) != 4:
            raise ValueError("truncated %s chunk" % ctype.decode("latin-1"))
        if zlib.crc32(ctype + body) & 0xFFFFFFFF != struct.unpack(">I", crc)[0]:
            raise ValueError("bad CRC in %s chunk" % ctype.decode("latin-1"))
        if ctype == b"IHDR":
            ihdr = struct.unpack(">IIBBBBB", body)
        elif ctype == b"IDAT":
            idat.append(body)
        elif ctype == b"IEND":
            seen_end = True
            break
        pos += 12 + length
    if ihdr is None or not idat or not seen_end:
        raise ValueError("missing IHDR, IDAT or IEND")
    w, h, depth, colour, _comp, _filt, interlace = ihdr
    if w == 0 or h == 0:
        raise ValueError("empty picture")
    if interlace:
        raise ValueError("interlaced PNG")
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}.get(colour)
    if channels is None:
        raise ValueError("unknown colour type %d" % colour)
    row = (w * channels * depth + 7) // 8
    raw = zlib.decompress(b"".join(idat))
    if len(raw) != h * (row + 1):
        raise ValueError("image data is %d bytes, expected %d" % (len(raw), h * (row + 1)))
    for y in range(h):
        if raw[y * (row + 1)] > 4:
            raise ValueError("bad filter byte in row %d" % y)
    return w, h


BITRATES = {
    (1, 3): [0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320],
    (2, 3): [0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160],
}
RATES = {1: [44100, 48000, 32000], 2: [22050, 24000, 16000], 25: [11025, 12000, 8000]}


def mp3_info(data):
    """Returns the duration in seconds or raises ValueError."""
    pos = 0
    if data[:3] == b"ID3":
        size = 0
        for b in data[6:10]:
            size = (size << 7) | (b & 0x7F)
        pos = 10 + size
    frames, seconds, start = 0, 0.0, pos
    while pos + 4 <= len(data):
        h = struct.unpack(">I", data[pos:pos + 4])[0]
        if (h >> 21) & 0x7FF != 0x7FF:
            break
        ver_bits = (h >> 19) & 3
        layer_bits = (h >> 17) & 3
        br_idx = (h >> 12) & 15
        sr_idx = (h >> 10) & 3
        pad = (h >> 9) & 1
        if ver_bits == 1 or layer_bits != 1 or br_idx in (0, 15) or sr_idx == 3:
            break
        ver = {3: 1, 2: 2, 0: 25}[ver_bits]
        rate = RATES[ver][sr_idx]
        br = BITRATES[(1 if ver == 1 else 2, 3)][br_idx] * 1000
        spf = 1152 if ver == 1 else 576
        flen = (spf // 8) * br // rate + pad
        if flen <= 4:
            break
        frames += 1
        seconds += spf / float(rate)
        pos += flen
    tail = len(data) - pos
    if data[pos:pos + 3] == b"TAG":
        tail -= 128
    if frames < 3:
        raise ValueError("no MPEG audio frames found")
    if tail > 0.02 * (len(data) - start) + 4:
        raise ValueError("frames stop at byte %d of %d" % (pos, len(data)))
    return seconds


def check(manifest, directory):
    names = read_manifest(manifest)
    missing, broken, small = [], [], []
    for n in names:
        path = os.path.join(directory, n)
        if not os.path.isfile(path):
            missing.append(n)
            continue
        with open(path, "rb") as f:
            data = f.read()
        try:
            if n.endswith(".png"):
                w, h = png_info(data)
                for pat, m in MIN_SIZES:
                    if re.fullmatch(pat, n) and (w < m or h < m):
                        small.append("%s is %dx%d, needs at least %dx%d" % (n, w, h, m, m))
            elif n.endswith(".svg"):
                root = ET.fromstring(data)
                if root.tag != "{http://www.w3.org/2000/svg}svg" or not root.get("viewBox"):
                    broken.append("%s: not an SVG picture with a viewBox" % n)
                elif len(root) == 0:
                    broken.append("%s: an empty SVG" % n)
            elif n.endswith(".mp3"):
                secs = mp3_info(data)
                lo, hi = DURATIONS.get(n, (0.04, 10.0))
                if not lo <= secs <= hi:
                    broken.append("%s: lasts %.2f s, expected %.0f to %.0f s" % (n, secs, lo, hi))
            else:
                broken.append("%s: unknown kind of file" % n)
        except (ValueError, zlib.error, struct.error, ET.ParseError) as e:
            broken.append("%s: %s" % (n, e))
    return names, missing, broken, small


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--manifest", required=True)
    ap.add_argument("--dir", required=True)
    a = ap.parse_args()
    names, missing, broken, small = check(a.manifest, a.dir)
    if missing:
        print("missing (%d):" % len(missing))
        for n in missing:
            print("  " + n)
    if broken:
        print("do not decode (%d):" % len(broken))
        for n in broken:
            print("  " + n)
    if small:
        print("too small to tap (%d):" % len(small))
        for n in small:
            print("  " + n)
    if missing or broken or small:
        return 1
    print("all %d manifest entries present and decodable in %s" % (len(names), a.dir))
    return 0


if __name__ == "__main__":
    sys.exit(main())
