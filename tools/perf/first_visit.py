#!/usr/bin/env python3
"""A child's first visit over a phone's network: how soon something shows, when the title comes,
when every level is there, and the bytes of each file.

The page (build/web) is served by the project's own server (tools/web_server.py) over an
emulated link: one bandwidth shared by every connection of the browser, its service worker and
its workers included (DevTools throttling applies per target and misses those), each request a
round trip late. Chromium starts with a fresh profile each run. Something shows: the first
screenshot (taken every 0.1 s) that is not the blank page's one colour (the loading screen's
bar); the splash picture: the loading screen's hook (mandaporaTest.loadingShownMs); the play
button (mandaporaTest.playShownMs), touched at once. The title: the test hook's running scene is
MainScreen. Every level there: the last pack of packs.txt has come.

  first_visit.py [--root build/web] [--runs 3] [--links slow4g,4g,wifi] [--json FILE]
"""
import argparse
import base64
import io
import json
import os
import statistics
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from visit import DEFAULT_ROOT, LINKS, Visit  # noqa: E402
from browser import WebTestError  # noqa: E402

# Fifteen of the 16 million colours at most on a blank page's capture (its one colour, and the
# browser's few edge pixels); the splash has thousands.
BLANK_COLOURS = 16


def shows_something(png):
    from PIL import Image
    im = Image.open(io.BytesIO(png)).convert("RGB").resize((135, 225))
    return len(set(im.getdata())) > BLANK_COLOURS


def one_run(root, rate, rtt, timeout):
    out = {}
    with Visit(root, (rate, rtt)) as v:
        browser = v.browser
        packs = [url for _, url in v.packs]
        v.start(before_load="""
            window.__visit = {};
            setInterval(function () {
              var t = window.mandaporaTest;
              if (t && !window.__visit.title && t.runningScene && t.runningScene() === 'MainScreen')
                window.__visit.title = performance.now();
            }, 20);""")
        t0 = v.t0
        deadline = t0 + timeout
        while time.monotonic() < deadline and "shows" not in out:
            before = time.monotonic()
            try:
                png = base64.b64decode(browser.page.send("Page.captureScreenshot", {"format": "png"}, timeout=60)["data"])
            except WebTestError:
                png = None  # the page not there yet
            if png and shows_something(png):
                out["shows"] = (before + time.monotonic()) / 2 - t0
            time.sleep(0.1)
        # The play button touched as soon as it shows: the title's time is the page's, not a child's.
        browser.start_tap(max(1, deadline - time.monotonic()))
        out["play"] = browser.evaluate("mandaporaTest.playShownMs") / 1000.0
        while time.monotonic() < deadline:
            try:
                title = browser.evaluate("window.__visit && window.__visit.title || 0")
            except WebTestError:
                title = 0
            if title:
                out["title"] = title / 1000.0  # the page's clock starts at the navigation
                shown = browser.evaluate("mandaporaTest.loadingShownMs || 0")
                if shown:
                    out["picture"] = shown / 1000.0
                break
            time.sleep(0.1)
        while time.monotonic() < deadline:
            sent = v.packs_in()
            if len(sent) == len(packs):
                out["all"] = max(sent.values())
                break
            time.sleep(0.2)
        time.sleep(1.0)  # anything the service worker fetches after
        files = v.files()
        out["files"] = files
        out["bytes"] = sum(n for ns in files.values() for n in ns if n > 0)
        out["twice"] = sorted(p for p, ns in files.items() if sum(1 for n in ns if n > 0) > 1)
    return out


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--root", default=DEFAULT_ROOT)
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--links", default="slow4g,4g,wifi")
    ap.add_argument("--timeout", type=float, default=240)
    ap.add_argument("--json")
    a = ap.parse_args()
    report = {}
    for name in a.links.split(","):
        rate, rtt = LINKS[name]
        runs = [one_run(a.root, rate, rtt, a.timeout) for _ in range(a.runs)]
        med = lambda k: statistics.median(r[k] for r in runs if k in r) if any(k in r for r in runs) else None  # noqa: E731
        report[name] = {"rate": rate, "rtt_ms": rtt, "runs": runs,
                        "shows": med("shows"), "picture": med("picture"), "play": med("play"), "title": med("title"), "all": med("all"),
                        "bytes": med("bytes")}
        print("%-7s %9d B/s %4d ms: something shows %s s, the splash picture %s s, the play button %s s, "
              "title %s s, every pack %s s, %s bytes (median of %d)%s" % (
                  name, rate, rtt, fmt(med("shows")), fmt(med("picture")), fmt(med("play")), fmt(med("title")),
                  fmt(med("all")),
                  med("bytes"), a.runs,
            "; fetched twice: " + " ".join(runs[0]["twice"]) if runs[0]["twice"] else ""))
        for p, ns in sorted(runs[0]["files"].items(), key=lambda kv: -max(kv[1])):
            print("    %9d  %s%s" % (max(ns), p, "" if len(ns) == 1 else "  (%d requests)" % len(ns)))
    if a.json:
        with open(a.json, "w") as fh:
            json.dump(report, fh, indent=1)


def fmt(v):
    return "-" if v is None else "%.2f" % v


if __name__ == "__main__":
    main()
