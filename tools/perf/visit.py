"""A child's first visit, as the benchmarks of it stage one: the page (build/web) served by the
project's own server (tools/web_server.py) with ordinary caching headers over an emulated phone's
link (one bandwidth shared by every connection of the browser, its service worker and its
workers included: DevTools throttling applies per target and misses those; each request a round
trip late), and a headless Chromium with a fresh profile (a cold cache) navigated to it. Times
are seconds from the navigation; the server's log says when each pack's last byte went."""
import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "web"))
import web_server  # noqa: E402
from browser import Browser  # noqa: E402

DEFAULT_ROOT = os.path.join(HERE, "..", "..", "build", "web")
# Bytes a second and the round trip in ms.
LINKS = {
    "slow4g": (200_000, 150),
    "4g": (1_125_000, 60),
    "wifi": (3_750_000, 20),
}


def read_packs(root):
    """packs.txt: the packs in fetch order as (name, url), and the packs each scene needs."""
    packs, needs = [], {}
    with open(os.path.join(root, "packs.txt"), encoding="utf-8") as fh:
        for line in fh:
            w = line.split()
            if w and w[0] == "pack":
                packs.append((w[1], "/" + w[2]))
            elif w and w[0] == "need":
                needs[w[1]] = w[2:]
    return packs, needs


class Visit:
    """The server over the link and a fresh browser; start() navigates (t0)."""

    def __init__(self, root, link, width=540, height=900, timeout=60):
        rate, rtt = LINKS[link] if isinstance(link, str) else link
        self.packs, self.needs = read_packs(root)
        self.server = web_server.Server(root, 0, rate, rtt)
        try:
            self.browser = Browser(width=width, height=height, timeout=timeout)
        except BaseException:
            self.server.close()
            raise
        self.t0 = None

    def start(self, query="", before_load=None):
        """Navigates to the page; before_load: a script the page runs before any of its own."""
        if before_load:
            self.browser.page.send("Page.addScriptToEvaluateOnNewDocument", {"source": before_load})
        self.t0 = time.monotonic()
        self.browser.page.send("Page.navigate", {"url": self.server.url("index.html" + query)})

    def packs_in(self):
        """Each pack whose answer has been sent whole: name -> seconds from the navigation."""
        by_url = {url: name for name, url in self.packs}
        return {by_url[p]: e - self.t0 for (p, n, s, e, st) in self.server.link.log if p in by_url and n > 0}

    def files(self):
        """Each file asked for: path -> the bytes of each answer (0 for a 304, -1 for one cut)."""
        out = {}
        for (p, n, s, e, st) in self.server.link.log:
            out.setdefault(p.split("?")[0], []).append(n)
        return out

    def close(self):
        self.browser.close()
        self.server.close()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
