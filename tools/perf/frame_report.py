#!/usr/bin/python3
"""Summarises a --frame-times file and draws its frames as a small PNG (python3-cairo).

    tools/perf/frame_report.py FRAMES.txt [--plot OUT.png] [--start-epoch-ms MS]

Prints the median, 99th percentile and worst engine CPU of a frame (this thread's CPU time), the
frames over 8 ms with their scene, the same from the title screen on (the splash's frames may be
long: it warms the GL driver up behind a still picture), and the most texture memory held. With --start-epoch-ms (the
wall clock before the process was started), also the time to the first frame's end.
"""
import argparse


def load(path):
    frames = []
    for line in open(path):
        if line.startswith("#") or not line.strip():
            continue
        n, cpu, wall, end, calls, tex, scene = line.split()
        frames.append((int(n), float(cpu), float(wall), float(end), int(calls), int(tex), scene))
    return frames


def pct(values, p):
    v = sorted(values)
    return v[min(len(v) - 1, int(round(p * (len(v) - 1))))]


def plot(frames, out):
    import cairo
    w, h, left, bottom = 900, 270, 40, 30
    surf = cairo.ImageSurface(cairo.FORMAT_RGB24, w, h)
    c = cairo.Context(surf)
    c.set_source_rgb(1, 1, 1)
    c.paint()
    top_ms = 20.0
    sy = (h - bottom - 10) / top_ms
    sx = (w - left - 10) / len(frames)
    y_of = lambda ms: h - bottom - min(ms, top_ms) * sy
    # Budget lines: 8 ms (no frame above), 3 ms (a low-end phone's 16.7 ms here).
    for ms, rgb in ((8, (0.85, 0.2, 0.2)), (3, (0.9, 0.6, 0.1))):
        c.set_source_rgb(*rgb)
        c.set_line_width(1)
        c.move_to(left, y_of(ms))
        c.line_to(w - 10, y_of(ms))
        c.stroke()
        c.move_to(4, y_of(ms) + 4)
        c.set_font_size(10)
        c.show_text("%g ms" % ms)
    c.set_source_rgb(0.1, 0.3, 0.7)
    for i, f in enumerate(frames):
        x = left + i * sx
        c.rectangle(x, y_of(f[1]), max(sx, 1), h - bottom - y_of(f[1]))
    c.fill()
    # Scene names where each scene starts.
    c.set_source_rgb(0.2, 0.2, 0.2)
    c.set_font_size(9)
    last, row = None, 0
    for i, f in enumerate(frames):
        if f[6] != last:
            last = f[6]
            # Two rows of names, so scenes that follow each other quickly stay readable.
            c.move_to(left + i * sx, h - 13 + 9 * row)
            c.show_text(f[6][:12])
            row = 1 - row
    c.move_to(4, 12)
    c.show_text("engine CPU per frame, clipped at %g ms" % top_ms)
    surf.write_to_png(out)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("frames")
    ap.add_argument("--plot")
    ap.add_argument("--start-epoch-ms", type=float)
    a = ap.parse_args()
    frames = load(a.frames)
    cpu = [f[1] for f in frames]
    print("frames %d  median %.3f ms  p99 %.3f ms  worst %.3f ms (frame %d, %s)" % (
        len(frames), pct(cpu, 0.5), pct(cpu, 0.99), max(cpu),
        max(frames, key=lambda f: f[1])[0], max(frames, key=lambda f: f[1])[6]))
    over = [f for f in frames if f[1] > 8]
    print("frames over 8 ms: %d" % len(over))
    for f in sorted(over, key=lambda f: -f[1])[:12]:
        print("  frame %d  %.2f ms  %s" % (f[0], f[1], f[6]))
    title = next((i for i, f in enumerate(frames) if f[6] == "MainScreen"), len(frames))
    play = frames[title:]
    if play:
        worst = max(play, key=lambda f: f[1])
        print("from the title screen on: %d frames over 8 ms, worst %.3f ms (frame %d, %s)" % (
            sum(1 for f in play if f[1] > 8), worst[1], worst[0], worst[6]))
    print("most texture memory held: %.1f MB" % (max(f[5] for f in frames) / 1e6))
    print("most draw calls in a frame: %d" % max(f[4] for f in frames))
    if a.start_epoch_ms:
        print("process start to first frame drawn: %.1f ms" % (frames[0][3] - a.start_epoch_ms))
    if a.plot:
        plot(frames, a.plot)


if __name__ == "__main__":
    main()
