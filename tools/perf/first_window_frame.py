#!/usr/bin/python3
"""The first window frame, side by side: the game's window without bands (a 3:5 window, the frame
fills it), with bands (a 3:4 window) and the bare floor (bench/window_floor: SDL2, EGL, the
game's shader and one quad of the splash's size), run in turn, so their runs are interleaved,
with the shader cache off by default (MESA_SHADER_CACHE_DISABLE=true: a first start). For each:
the median over the runs of the first frame's CPU on the drawing thread (the engine thread) and
in the whole process (the GL driver's threads too), and of the time from the process's start to
that frame presented.

    tools/perf/first_window_frame.py [--runs N] [--warm] [--build build/default] [--game DIR ...]

--game DIR (repeatable) runs the program in DIR (with the library beside it, e.g. a copy of an
older build) as well, interleaved with the rest.

It opens its own X server (Xvfb) unless DISPLAY is set. The game reports its first frame with
MP_FIRST_FRAME_REPORT=1 and ends there.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..')


def once(cmd, env, lib=None):
    if lib:
        env = dict(env, LD_LIBRARY_PATH=lib)
    start = time.time() * 1000
    out = subprocess.run(cmd, env=env, check=True, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                         text=True, timeout=120).stdout
    line = [l for l in out.splitlines() if l.startswith('presented ')][-1].split()
    return float(line[1]) - start, float(line[3]), float(line[5])


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--runs', type=int, default=9)
    ap.add_argument('--warm', action='store_true', help='leave the shader cache on')
    ap.add_argument('--build', default=os.path.join(ROOT, 'build', 'default'))
    ap.add_argument('--game', action='append', default=[], help='another build: a folder with mandapora and its library')
    a = ap.parse_args()
    env = dict(os.environ, SDL_AUDIODRIVER='dummy', MP_FIRST_FRAME_REPORT='1')
    if not a.warm:
        env['MESA_SHADER_CACHE_DISABLE'] = 'true'
    xvfb = None
    if not env.get('DISPLAY'):
        display = ':%d' % (90 + os.getpid() % 500)
        xvfb = subprocess.Popen(['Xvfb', display, '-screen', '0', '1280x1280x24', '-nolisten', 'tcp'],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        env['DISPLAY'] = display
        time.sleep(1.0)
    data = tempfile.mkdtemp(prefix='mp-first-frame-')
    game = os.path.join(a.build, 'mandapora')
    kinds = [
        ('floor (one quad)', [os.path.join(a.build, 'bench', 'window_floor'), '768', '1024'], None),
        ('game, no bands (600x1000)', [game, '--size', '600x1000', '--data-dir', data, '--seed', '1'], None),
        ('game, bands (768x1024)', [game, '--size', '768x1024', '--data-dir', data, '--seed', '1'], None),
    ]
    assets = os.path.join(ROOT, 'assets')
    for other in a.game:
        prog = os.path.join(other, 'mandapora')
        for what, size in (('no bands', '600x1000'), ('bands', '768x1024')):
            kinds.append(('%s, %s' % (os.path.basename(other.rstrip('/')), what),
                          [prog, '--size', size, '--data-dir', data, '--seed', '1', '--assets', assets], other))
    results = {name: [] for name, _, _ in kinds}
    try:
        for _ in range(a.runs):
            for name, cmd, lib in kinds:
                results[name].append(once(cmd, env, lib))
    finally:
        if xvfb:
            xvfb.kill()
            xvfb.wait()
        shutil.rmtree(data, ignore_errors=True)
    floor_start = statistics.median(r[0] for r in results[kinds[0][0]])
    plain_cpu = statistics.median(r[1] for r in results[kinds[1][0]])
    for name, _, _ in kinds:
        rs = results[name]
        start, cpu, proc = (statistics.median(r[i] for r in rs) for i in range(3))
        # Each build's bands against its own frame without them.
        if 'no bands' in name:
            plain_cpu = cpu
        print('%-28s first frame CPU %6.1f ms (thread), %6.1f ms (process); start to presented %6.1f ms '
              '(%.2fx the floor); thread CPU %.2fx the game without bands' %
              (name, cpu, proc, start, start / floor_start, cpu / plain_cpu))
        print('    thread CPU: %s' % ' '.join('%.1f' % r[1] for r in rs))
        print('    start to presented: %s' % ' '.join('%.0f' % r[0] for r in rs))


if __name__ == '__main__':
    sys.exit(main())
