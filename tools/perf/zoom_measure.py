#!/usr/bin/python3
"""The camera's zoom in the page against the floor, side by side, in Debian's headless Chromium
(SwiftShader) with the CPU throttled as a low-end phone's (DevTools Emulation.setCPUThrottlingRate):
the worst interval between animation frames while a finger drags the zoom wheel up and down.

  page   index.html?script=scripts/perf/zoom_camera.txt brings the camera scene up as a player does; the
         script ends and the page plays live; DevTools touches then drag the wheel.
  floor  tools/perf/zoom_floor.html: two full-window layers drawn every frame, the same touches.

Runs are interleaved (floor, page, page, ... for each root given), each with a fresh profile:

    tools/perf/zoom_measure.py [--runs 5] [--rate 4] [--seconds 6] [ROOT ...]

ROOT is a built page (default build/web); give two to compare builds. Prints each run's worst and
median interval during the drag, the frames drawn, how many moves were sent and the main thread's
time in animation-frame callbacks a frame (p50, p90), then their medians over the runs.
--still holds the finger on the wheel without moving it: the scene's own cost.
"""
import argparse
import functools
import http.server
import json
import os
import socketserver
import statistics
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from web_measure import Browser  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, '..', '..')

# Frame intervals, each marked with whether the finger was dragging then.
GAPS = """window.mpGaps = []; window.mpDrag = false; (function tick(last) { requestAnimationFrame(function (t) {
          if (last) mpGaps.push([t - last, mpDrag]); tick(t); }); })(0); true"""

# Before any script of the page: the main thread's time in animation-frame callbacks, summed
# frame by frame while the finger drags (the page's own frame work, throttled; GL calls that wait
# for the GPU process count, its drawing does not).
# The touch handlers' time is summed over the drag.
BUSY = """(function () { const raf = window.requestAnimationFrame.bind(window); window.mpBusy = {}; window.mpTouchMs = 0;
  window.requestAnimationFrame = function (cb) { return raf(function (t) { const s = performance.now();
    try { cb(t); } finally { if (window.mpDrag) mpBusy[t] = (mpBusy[t] || 0) + performance.now() - s; } }); };
  const add = EventTarget.prototype.addEventListener;
  EventTarget.prototype.addEventListener = function (kind, fn, opts) {
    if (!kind.startsWith('touch') || typeof fn !== 'function') return add.call(this, kind, fn, opts);
    return add.call(this, kind, function (e) { const s = performance.now();
      try { return fn.call(this, e); } finally { if (window.mpDrag) mpTouchMs += performance.now() - s; } }, opts); }; })();"""


class Handler(http.server.SimpleHTTPRequestHandler):
    """The page's folder, with tools/perf/ under /perf/ and under /scripts/perf/ (script mode runs
    only what lies under the page's scripts/)."""

    def __init__(self, *args, page=None, **kwargs):
        self.page = page
        super().__init__(*args, directory=page, **kwargs)

    def translate_path(self, path):
        for prefix in ('/perf/', '/scripts/perf/'):
            if path.startswith(prefix):
                return os.path.join(HERE, path[len(prefix):].split('?')[0])
        return super().translate_path(path)

    def log_message(self, *args):
        pass


def serve(page):
    httpd = socketserver.ThreadingTCPServer(('127.0.0.1', 0), functools.partial(Handler, page=page))
    httpd.daemon_threads = True
    threading.Thread(target=httpd.serve_forever, daemon=True).start()
    return httpd, 'http://127.0.0.1:%d/' % httpd.server_address[1]


def touch(b, kind, x=None, y=None, wait=True):
    points = [] if x is None else [{'x': x, 'y': y, 'id': 1}]
    params = {'type': kind, 'touchPoints': points}
    if wait:
        b.call('Input.dispatchTouchEvent', params)
        return
    # A finger does not wait for the page: the moves go out on time, answered whenever.
    b.next_id += 1
    b.ws.send(json.dumps({'id': b.next_id, 'method': 'Input.dispatchTouchEvent', 'params': params}))


def one_run(base, floor, args):
    b = Browser(768, 1024)
    try:
        b.call('Page.addScriptToEvaluateOnNewDocument', {'source': BUSY})
        if floor:
            b.call('Page.navigate', {'url': base + 'perf/zoom_floor.html'})
            if not b.wait('window.floorReady === true', 60):
                raise RuntimeError('the floor page did not start')
            # About where the game's wheel is in a 768 x 1024 window.
            x, y0, per_point = 464, 838, 1.0
        else:
            b.call('Page.navigate', {'url': base + 'index.html?script=scripts/perf/zoom_camera.txt&seed=1'})
            status = b.wait("window.mandaporaTest && mandaporaTest.status.startsWith('script') && mandaporaTest.status",
                            600)
            if status != 'script passed':
                raise RuntimeError('the camera script: %s' % status)
            if not b.wait("mandaporaTest.runningScene() === 'Photoshoot'", 30):
                raise RuntimeError('no camera scene')
            p0 = json.loads(b.eval('JSON.stringify(mandaporaTest.designToPage(484, 186))'))
            p1 = json.loads(b.eval('JSON.stringify(mandaporaTest.designToPage(484, 196))'))
            x, y0, per_point = p0['x'], p0['y'], (p1['y'] - p0['y']) / 10.0
        b.pump(1.0)
        b.call('Emulation.setCPUThrottlingRate', {'rate': args.rate})
        b.pump(1.0)
        b.eval(GAPS)
        touch(b, 'touchStart', x, y0)
        b.eval('mpDrag = true')
        # Up 12 design points and back, a point a move, a move every 8 ms as a finger gives them.
        start, sent = time.time(), 0
        while time.time() - start < args.seconds:
            if args.still:
                time.sleep(0.05)
                continue
            k = sent % 48
            offset = k if k < 24 else 48 - k
            touch(b, 'touchMove', x, y0 + (offset - 12) * per_point, wait=False)
            sent += 1
            wait = start + sent * 0.008 - time.time()
            if wait > 0:
                time.sleep(wait)
        b.eval('mpDrag = false')
        touch(b, 'touchEnd')
        b.pump(0.3)
        gaps = [g for g, dragging in json.loads(b.eval('JSON.stringify(mpGaps)')) if dragging]
        busy = sorted(json.loads(b.eval('JSON.stringify(Object.values(mpBusy))')))
        touch_ms = b.eval('mpTouchMs')
        if os.environ.get('MP_ZOOM_GAPS'):
            print('  gaps over 20 ms (frame: ms): ' + ', '.join('%d: %.0f' % (i, g) for i, g in enumerate(gaps) if g > 20))
        b.call('Emulation.setCPUThrottlingRate', {'rate': 1})
        # The wheel clicks at most every 0.2 s while it turns: proof the moves reached it.
        clicks = 0 if floor else b.eval("mandaporaTest.soundsStarted.filter(n => n.indexOf('plucker') >= 0).length")
        return max(gaps), statistics.median(gaps), len(gaps), sent, clicks, busy, touch_ms
    finally:
        b.close()


def main():
    p = argparse.ArgumentParser()
    p.add_argument('roots', nargs='*', default=[os.path.join(ROOT, 'build', 'web')])
    p.add_argument('--runs', type=int, default=5)
    p.add_argument('--rate', type=float, default=4)
    p.add_argument('--seconds', type=float, default=6)
    p.add_argument('--still', action='store_true', help='the finger held still on the wheel: what the scene costs alone')
    args = p.parse_args()
    servers = [(None, serve(args.roots[0]))] + [(root, serve(root)) for root in args.roots]
    worst = {i: [] for i in range(len(servers))}
    busy50 = {i: [] for i in range(len(servers))}
    busy90 = {i: [] for i in range(len(servers))}
    counts = {i: [] for i in range(len(servers))}
    for run in range(args.runs):
        for i, (root, (httpd, base)) in enumerate(servers):
            label = 'floor' if root is None else root
            w, m, frames, sent, clicks, busy, touch_ms = one_run(base, root is None, args)
            worst[i].append(w)
            counts[i].append(frames)
            busy50[i].append(busy[len(busy) // 2] if busy else 0)
            busy90[i].append(busy[len(busy) * 9 // 10] if busy else 0)
            print('run %d %s: worst %.0f ms, median %.1f ms, %d frames, %d moves, %d wheel clicks; '
                  'frame callbacks p50 %.2f ms, p90 %.2f ms; touch handlers %.0f ms in all' %
                  (run + 1, label, w, m, frames, sent, clicks, busy50[i][-1], busy90[i][-1], touch_ms), flush=True)
    print('CPU throttled %gx, %g s drags; medians over the runs:' % (args.rate, args.seconds))
    floor = statistics.median(worst[0])
    for i, (root, _) in enumerate(servers):
        med = statistics.median(worst[i])
        print('  %-40s worst %5.0f ms (%s)  %.2fx the floor; %d frames; callbacks p50 %.2f ms, p90 %.2f ms' % (
            'floor' if root is None else root, med, ', '.join('%.0f' % w for w in worst[i]), med / floor,
            statistics.median(counts[i]), statistics.median(busy50[i]), statistics.median(busy90[i])))
    for _, (httpd, _) in servers:
        httpd.shutdown()


if __name__ == '__main__':
    sys.exit(main())
