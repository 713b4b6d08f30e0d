#!/usr/bin/python3
"""Engine time a frame by scene, the page in script mode against the native headless build, side by
side: each run starts the native program (`--frame-times`, its thread's CPU time, frames paced at
60 a second) and meanwhile runs the page (`frametimes=1`, the frame's wall time: a page has no CPU
clock) on the same script, then reads both files. With several pages (--page, e.g. a build before
a change and after it) each run takes every page in turn, so their runs are interleaved.

    tools/perf/web_vs_native.py [--runs N] [--script NAME] [--page DIR]... [--scenes A,B]

Prints, per scene and page, the mean ms a frame of each run, and the median over the runs of the
page's mean over the native mean of the same run.
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import web_measure  # noqa: E402

ROOT = web_measure.ROOT


def by_scene(text):
    sums = {}
    for line in text.splitlines():
        if line.startswith('#') or not line.strip():
            continue
        parts = line.split()
        total, count = sums.get(parts[6], (0.0, 0))
        sums[parts[6]] = (total + float(parts[1]), count + 1)
    return {scene: (total / count, count) for scene, (total, count) in sums.items()}


def native_start(program, script, out, seed):
    env = dict(os.environ, SDL_AUDIODRIVER='dummy')
    data = tempfile.mkdtemp(prefix='mp-native-')
    return subprocess.Popen([program, '--headless', '--script', os.path.join(ROOT, 'tests', 'scripts', script),
                             '--data-dir', data, '--seed', str(seed), '--frame-times', out],
                            env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def page_run(page, script, seed, query):
    web_measure.PAGE = page
    httpd, base = web_measure.serve()
    b = web_measure.Browser()
    try:
        url = '%sindex.html?script=scripts/%s&seed=%d&frametimes=1%s' % (base, script, seed, query)
        b.call('Page.navigate', {'url': url})
        status = b.wait("window.mandaporaTest && mandaporaTest.status.startsWith('script') && mandaporaTest.status", 1800)
        if status != 'script passed':
            raise SystemExit('%s: the page says %s' % (page, status))
        return b.eval("FS.readFile('/frame-times.txt', {encoding: 'utf8'})")
    finally:
        b.close()
        httpd.shutdown()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--runs', type=int, default=3)
    ap.add_argument('--script', default='chain_full_playthrough.txt')
    ap.add_argument('--page', action='append', help='a built page (default build/web); may be given more than once')
    ap.add_argument('--native', default=os.path.join(ROOT, 'build', 'default', 'mandapora'))
    ap.add_argument('--scenes', default='SplashScreen,MainScreen,LevelScreen')
    ap.add_argument('--seed', type=int, default=1)
    ap.add_argument('--query', default='', help='more of the page address, e.g. "&decoder=0"')
    a = ap.parse_args()
    pages = a.page or [web_measure.PAGE]
    scenes = a.scenes.split(',')
    native, web = [], {p: [] for p in pages}
    for run in range(a.runs):
        out = tempfile.mktemp(prefix='mp-native-frames-')
        proc = native_start(a.native, a.script, out, a.seed)
        texts = [page_run(page, a.script, a.seed, a.query) for page in pages]
        if proc.wait() != 0:
            raise SystemExit('the native run failed')
        native.append(by_scene(open(out).read()))
        os.unlink(out)
        for page, text in zip(pages, texts):
            web[page].append((by_scene(text), native[-1]))
        print('run %d done' % (run + 1), file=sys.stderr)
    for scene in scenes:
        ns = [n[scene][0] for n in native if scene in n]
        print('%s: native mean ms a frame %s (median %.3f)' % (scene, ', '.join('%.3f' % v for v in ns), statistics.median(ns)))
        for page in pages:
            means = [w[scene][0] for w, _ in web[page] if scene in w]
            ratios = [w[scene][0] / n[scene][0] for w, n in web[page] if scene in w and scene in n]
            print('  %s: %s (median %.3f), page / native median %.2fx (%s)' % (
                page, ', '.join('%.3f' % v for v in means), statistics.median(means), statistics.median(ratios),
                ', '.join('%.2f' % r for r in ratios)))


if __name__ == '__main__':
    sys.exit(main())
