#!/usr/bin/python3
"""The page's figures, measured in Debian's headless Chromium through the DevTools protocol
(python3-websocket), each run with a fresh profile, so a cold cache:

  start     navigation to the splash's first frame, and the bytes the page downloaded
  script    a driver script in script mode: wall time, frames, and with --frame-times the
            per-frame engine time by scene (the page writes what the headless driver writes)
  shot      a screenshot of the page after a script (&hold=1)
  live      the game played live with DevTools touches (splash, title, play, level map, level 1):
            the intervals between animation frames, so the hitches, with the decoder worker and
            without it (?decoder=0)

    tools/perf/web_measure.py start [--runs N]
    tools/perf/web_measure.py script NAME [--frame-times OUT] [--seed N] [--query '&decoder=1']
    tools/perf/web_measure.py shot NAME OUT.png [--size WxH]
    tools/perf/web_measure.py live [--runs N]

It serves build/web/ itself on a free port of 127.0.0.1.
"""
import argparse
import base64
import functools
import http.server
import json
import os
import shutil
import socketserver
import statistics
import subprocess
import sys
import tempfile
import threading
import time

import websocket

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..')
PAGE = os.path.join(ROOT, 'build', 'web')


class Quiet(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def serve():
    handler = functools.partial(Quiet, directory=PAGE)
    httpd = socketserver.ThreadingTCPServer(('127.0.0.1', 0), handler)
    httpd.daemon_threads = True
    threading.Thread(target=httpd.serve_forever, daemon=True).start()
    return httpd, 'http://127.0.0.1:%d/' % httpd.server_address[1]


class Browser:
    def __init__(self, width=768, height=1024):
        self.profile = tempfile.mkdtemp(prefix='mp-chromium-')
        args = ['chromium', '--headless', '--no-sandbox', '--disable-gpu-sandbox', '--use-angle=swiftshader',
                '--enable-unsafe-swiftshader', '--autoplay-policy=no-user-gesture-required',
                '--disable-background-networking', '--disable-component-update', '--no-first-run',
                '--disable-sync', '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
                '--user-data-dir=' + self.profile, '--remote-debugging-port=0',
                '--window-size=%d,%d' % (width, height), 'about:blank']
        self.proc = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        port_file = os.path.join(self.profile, 'DevToolsActivePort')
        for _ in range(200):
            if os.path.exists(port_file) and open(port_file).read().count('\n') >= 1:
                break
            time.sleep(0.05)
        port, path = open(port_file).read().split('\n')[:2]
        browser_ws = websocket.create_connection('ws://127.0.0.1:%s%s' % (port, path), suppress_origin=True)
        self.bws = browser_ws
        self.next_id = 0
        target = self._call(browser_ws, 'Target.createTarget', {'url': 'about:blank'})['targetId']
        import urllib.request
        targets = json.load(urllib.request.urlopen('http://127.0.0.1:%s/json' % port))
        url = [t['webSocketDebuggerUrl'] for t in targets if t['id'] == target][0]
        self.ws = websocket.create_connection(url, suppress_origin=True)
        self.events = []
        self.call('Page.enable')
        self.call('Runtime.enable')
        self.call('Network.enable')
        self.call('Emulation.setDeviceMetricsOverride',
                  {'width': width, 'height': height, 'deviceScaleFactor': 1, 'mobile': False})

    def _call(self, ws, method, params=None):
        self.next_id += 1
        my = self.next_id
        ws.send(json.dumps({'id': my, 'method': method, 'params': params or {}}))
        while True:
            msg = json.loads(ws.recv())
            if msg.get('id') == my:
                if 'error' in msg:
                    raise RuntimeError('%s: %s' % (method, msg['error']))
                return msg.get('result', {})
            if ws is getattr(self, 'ws', None):
                self.events.append(msg)

    def call(self, method, params=None):
        return self._call(self.ws, method, params)

    def pump(self, seconds):
        self.ws.settimeout(seconds)
        try:
            while True:
                self.events.append(json.loads(self.ws.recv()))
        except websocket.WebSocketTimeoutException:
            pass
        finally:
            self.ws.settimeout(None)

    def eval(self, expr):
        r = self.call('Runtime.evaluate', {'expression': expr, 'returnByValue': True})
        return r.get('result', {}).get('value')

    def wait(self, expr, timeout):
        end = time.time() + timeout
        while time.time() < end:
            v = self.eval(expr)
            if v:
                return v
            self.pump(0.05)
        return None

    def start_tap(self, timeout=60):
        """The loading screen's play button touched once it shows (the page holds the game till then)."""
        box = self.wait("(() => { const e = document.getElementById('mandapora-play');"
                        " if (!e || getComputedStyle(e).display === 'none') return null;"
                        " const r = e.getBoundingClientRect(); return [r.left + r.width / 2, r.top + r.height / 2]; })()",
                        timeout)
        if not box:
            raise RuntimeError('no play button on the loading screen within %d s' % timeout)
        self.call('Input.dispatchTouchEvent', {'type': 'touchStart', 'touchPoints': [{'x': box[0], 'y': box[1], 'id': 1}]})
        self.call('Input.dispatchTouchEvent', {'type': 'touchEnd', 'touchPoints': []})

    def console(self):
        out = []
        for e in self.events:
            if e.get('method') == 'Runtime.consoleAPICalled':
                out.append(' '.join(str(a.get('value', '')) for a in e['params']['args']))
        return out

    def close(self):
        self.proc.kill()
        self.proc.wait()
        shutil.rmtree(self.profile, ignore_errors=True)


def bytes_downloaded(events):
    total = 0
    for e in events:
        if e.get('method') == 'Network.loadingFinished':
            total += e['params'].get('encodedDataLength', 0)
    return total


def start(args):
    httpd, base = serve()
    firsts, sizes = [], []
    for _ in range(args.runs):
        b = Browser()
        try:
            b.call('Page.navigate', {'url': base + 'index.html?seed=1'})
            b.start_tap(30)
            ms = b.wait("window.mandaporaTest && mandaporaTest.firstFrameMs !== undefined && "
                        "mandaporaTest.runningScene() === 'SplashScreen' && mandaporaTest.firstFrameMs", 30)
            b.pump(1.0)
            firsts.append(ms)
            sizes.append(bytes_downloaded(b.events))
        finally:
            b.close()
    httpd.shutdown()
    print('first splash frame: median %.0f ms of %s' % (statistics.median(firsts), ', '.join('%.0f' % f for f in firsts)))
    print('downloaded: %.2f MB (%d bytes)' % (statistics.median(sizes) / 1e6, statistics.median(sizes)))


def script(args):
    httpd, base = serve()
    b = Browser()
    try:
        url = '%sindex.html?script=scripts/%s&seed=%d%s' % (base, args.name, args.seed, args.query)
        if args.frame_times:
            url += '&frametimes=1'
        t0 = time.time()
        b.call('Page.navigate', {'url': url})
        status = b.wait("window.mandaporaTest && mandaporaTest.status.startsWith('script') && mandaporaTest.status", 1800)
        wall = time.time() - t0
        frames = b.eval('mandaporaTest.frames')
        first = b.eval('mandaporaTest.firstFrameMs') or 0
        print('%s: %s in %.1f s wall from the navigation (%.1f s after the first frame), %s frames' %
              (args.name, status, wall, wall - first / 1000.0, frames))
        for line in b.console():
            if 'mandapora: script' in line or ':' in line and args.name in line:
                print('  console: ' + line)
        if args.frame_times:
            text = b.eval("FS.readFile('/frame-times.txt', {encoding: 'utf8'})")
            with open(args.frame_times, 'w') as f:
                f.write(text)
            print('frame times written to ' + args.frame_times)
    finally:
        b.close()
        httpd.shutdown()


def shot(args):
    w, h = (int(v) for v in args.size.split('x'))
    httpd, base = serve()
    b = Browser(w, h)
    try:
        b.call('Page.navigate', {'url': '%sindex.html?script=scripts/%s&seed=1&hold=1' % (base, args.name)})
        print(b.wait("window.mandaporaTest && mandaporaTest.status.startsWith('script') && mandaporaTest.status", 1800))
        b.pump(0.5)
        data = b.call('Page.captureScreenshot', {'format': 'png'})['data']
        with open(args.out, 'wb') as f:
            f.write(base64.b64decode(data))
        for line in b.console()[-15:]:
            print('  console: ' + line)
    finally:
        b.close()
        httpd.shutdown()


# Each step: wait for the scene, let it settle, then tap a design point.
LIVE_STEPS = [('MainScreen', 2.5, (393, 512 + (300 - 512) * 0.8)),
              ('LevelScreen', 1.0, (409, 512 + (556 - 512) * 0.8)),
              ('BoyBeardSalon', 3.0, None)]


def live_run(base, query):
    b = Browser()
    try:
        b.call('Page.navigate', {'url': base + 'index.html?seed=1' + query})
        b.wait('window.mandaporaTest && mandaporaTest.status === "running"', 30)
        b.start_tap(30)
        b.eval("""window.mpGaps = []; (function tick(last) { requestAnimationFrame(function (t) {
                  if (last) mpGaps.push([t - last, mandaporaTest.runningScene()]); tick(t); }); })(0)""")
        for scene, settle, tap in LIVE_STEPS:
            b.wait("mandaporaTest.runningScene() === '%s'" % scene, 30)
            b.pump(settle)
            if tap:
                p = json.loads(b.eval('JSON.stringify(mandaporaTest.designToPage(%f, %f))' % tap))
                b.call('Input.dispatchTouchEvent', {'type': 'touchStart', 'touchPoints': [{'x': p['x'], 'y': p['y'], 'id': 1}]})
                b.pump(0.05)
                b.call('Input.dispatchTouchEvent', {'type': 'touchEnd', 'touchPoints': []})
        return json.loads(b.eval('JSON.stringify(mpGaps)'))
    finally:
        b.close()


def live(args):
    httpd, base = serve()
    for label, query in (('worker', ''), ('in the frames', '&decoder=0')):
        worst, over = [], []
        for _ in range(args.runs):
            gaps = live_run(base, query)
            worst.append(max(g for g, _ in gaps))
            over.append(sum(1 for g, _ in gaps if g > 34))
        print('%s: worst frame interval median %.0f ms (%s), intervals over two frames: median %d' %
              (label, statistics.median(worst), ', '.join('%.0f' % w for w in worst), statistics.median(over)))
    httpd.shutdown()


def main():
    p = argparse.ArgumentParser()
    sub = p.add_subparsers(dest='what', required=True)
    s = sub.add_parser('start')
    s.add_argument('--runs', type=int, default=5)
    s = sub.add_parser('script')
    s.add_argument('name')
    s.add_argument('--frame-times')
    s.add_argument('--seed', type=int, default=1)
    s.add_argument('--query', default='', help='more of the address, e.g. "&decoder=1"')
    s = sub.add_parser('shot')
    s.add_argument('name')
    s.add_argument('out')
    s.add_argument('--size', default='768x1024')
    s = sub.add_parser('live')
    s.add_argument('--runs', type=int, default=3)
    args = p.parse_args()
    {'start': start, 'script': script, 'shot': shot, 'live': live}[args.what](args)


if __name__ == '__main__':
    sys.exit(main())
