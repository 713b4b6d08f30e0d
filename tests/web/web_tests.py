#!/usr/bin/env python3
"""The game's page in headless Chromium, one test per invocation.

Each test serves the built page (build/web) and the tests' own scripts on a free port of
127.0.0.1, opens a fresh headless Chromium on it and plays a part of the game: a driver script in
script mode, or real touches in live mode aimed at design points through the page's
`mandaporaTest.designToPage`. Pictures are compared as the compositor shows them (DevTools
screenshots). A test prints what it did and exits 0 when every check held, 1 naming the first
that did not.

    web_tests.py --root build/web script scripts/NAME.txt
    web_tests.py --root build/web [--phone RATIO] touch|reload|context-loss|bands|band-touch|audio|live-save|back-key|background
    web_tests.py --root build/web repeat|round|fingers|exit|gate
    web_tests.py --root build/web photo-context-loss|context-storm
    web_tests.py --root build/web turn-phone|first-tap|saved-sign
    web_tests.py --root build/web pack-wait|pack-drop|child-pace|slow4g

Nothing waits a fixed time against the game: a test waits on the page's own state (the driver's
expectations through `mandaporaTest.check`, its game clock, its frames), each wait bounded.
"""

import argparse
import base64
import contextlib
import json
import io
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from PIL import Image  # noqa: E402

from browser import Browser, StaticServer, WebTestError  # noqa: E402
from PIL import Image  # noqa: E402
from pictures import changed_box, compare, luminance_spread  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE_DIR = os.path.dirname(os.path.dirname(HERE))
SEED = 1
# A 3:5 window: the presentation frame fills it exactly, so design points map without bands.
PHONE = (540, 900)
# A phone as its browser shows the page: 390 x 844 CSS pixels, two or three device pixels each.
HANDSET = (390, 844)
# Where the tests' own scripts are served, inside the page's scripts/ folder.
WEBTEST = "scripts/webtest"

# Design points (768 x 1024, origin lower left) of the buttons the live tests press; the scenes
# are squeezed to 0.8 about the window's middle row, which these already include.
PLAY_BUTTON = (393, 381.6)
SOUND_BUTTON = (50, 545.6)
TITLE = (416, 806.4)
LEVEL_1_BUTTON = (409, 547)
BEARD_3_CHOICE = (584, 752)
CONFIRM_BUTTON = (713, 981.6)
SCISSORS_ON_PANEL = (384, 167.2)
# The camera scene's shutter and the photo's save button, and where its sign shows.
CAMERA_SHUTTER = (260, 342.4)
SAVE_PHOTO = (185, 835.2)
SAVED_SIGN = (185, 743.2)
# Each lands the scissors' blades (80 points above the finger) on one long hair of beard 3.
SCISSOR_CUTS = [(425, 266.4), (432, 300.8), (403, 310.4), (369, 373.6)]


def require(condition, message):
    if not condition:
        raise WebTestError(message)


def log(message):
    print(message, flush=True)


class Session:
    """The page's server, the tests' scripts among the page's own under scripts/webtest/ (script
    mode runs nothing else), and one browser."""

    def __init__(self, root, size=PHONE, headers=None, scale=1, mobile=False, rate=0, rtt_ms=0):
        index = os.path.join(root, "index.html")
        if not os.path.isfile(index):
            raise WebTestError("%s not found: build the page first (bash tools/setup.sh web-build)" % index)
        self._scripts = tempfile.mkdtemp(prefix="mandapora-webtest-")
        for name in os.listdir(os.path.join(HERE, "scripts")):
            shutil.copy(os.path.join(HERE, "scripts", name), self._scripts)
        self.server = StaticServer(root, {WEBTEST: self._scripts}, headers, rate, rtt_ms)
        try:
            self.browser = Browser(*size, scale=scale, mobile=mobile)
        except BaseException:
            self.server.close()
            shutil.rmtree(self._scripts, ignore_errors=True)
            raise

    def add_script(self, name, text):
        with open(os.path.join(self._scripts, name), "w") as f:
            f.write(text)
        return WEBTEST + "/" + name

    def url(self, script=None, hold=False, extra=()):
        query = []
        if script:
            query.append("script=" + script)
        query.append("seed=%d" % SEED)
        if hold:
            query.append("hold=1")
        query.extend(extra)
        return self.server.url("index.html?" + "&".join(query))

    def close(self):
        self.browser.close()
        self.server.close()
        shutil.rmtree(self._scripts, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


# ----------------------------------------------------------------------------- page helpers

def wait_started(b, timeout=60, tap=True):
    """Waits for the page's test hook and for it to leave 'loading'. A live page (not script mode,
    which starts by itself) is started as a child starts it: a touch on the loading screen's
    play button (unless tap is false)."""
    b.wait_for("typeof window.mandaporaTest === 'object' && window.mandaporaTest !== null",
               timeout, "window.mandaporaTest to appear")
    if tap and not b.evaluate("new URLSearchParams(location.search).has('script')"):
        b.start_tap(timeout)
    return b.wait_for("mandaporaTest.status !== 'loading' && mandaporaTest.status", timeout,
                      "the page to finish loading (mandaporaTest.status still 'loading')")


def wait_script_end(b, timeout, stall=30):
    """The script's end status; fails on a page that for `stall` s neither steps a frame nor takes
    in a pack (a script's frames wait while one is on its way), or on timeout."""
    wait_started(b)
    deadline = time.monotonic() + timeout
    last, last_change = None, time.monotonic()
    while True:
        state = b.evaluate("({status: mandaporaTest.status, frames: mandaporaTest.frames, missing:"
                           " mandaporaTest.packsMissing ? mandaporaTest.packsMissing() : -1})")
        last_frames = state["frames"]
        if state["status"] in ("script passed", "script failed"):
            return state["status"], state["frames"]
        now = time.monotonic()
        if (state["frames"], state["missing"]) != last:
            last, last_change = (state["frames"], state["missing"]), now
        elif now - last_change > stall:
            raise WebTestError("the page stopped at frame %s, %s packs missing, for %d s (status '%s')"
                               % (last_frames, state["missing"], stall, state["status"]))
        if now > deadline:
            raise WebTestError("the script had not ended after %d s (frame %s)" % (timeout, last_frames))
        time.sleep(0.2)


def run_script(b, url, timeout):
    """Loads the page in script mode and checks that the script passed, with the console's word."""
    b.navigate(url)
    start = time.monotonic()
    try:
        status, frames = wait_script_end(b, timeout)
    finally:
        # What the page said, also when it hung.
        lines = list(b.page.console)
        for line in lines:
            log("  console: " + line)
    log("%s: %s after %d frames in %.1f s" % (url, status, frames, time.monotonic() - start))
    script = url.split("script=", 1)[1].split("&", 1)[0]
    failures = [line for line in lines if line.startswith(script + ":")]
    require(status == "script passed", "the script failed: %s" % ("; ".join(failures) or status))
    require("mandapora: script passed" in lines, "the console has no line 'mandapora: script passed'")
    require("mandapora: script failed" not in lines, "the console says the script failed")
    require_no_exception(lines)


def require_no_exception(lines):
    uncaught = [line for line in lines if line.startswith("uncaught: ")]
    require(not uncaught, "the page threw: %s" % (uncaught[0] if uncaught else ""))


def design_to_page(b, point):
    p = b.evaluate("mandaporaTest.designToPage(%r, %r)" % (float(point[0]), float(point[1])))
    require(isinstance(p, dict) and "x" in p and "y" in p,
            "mandaporaTest.designToPage gave %r, not {x, y}" % (p,))
    return p["x"], p["y"]


def wait_scene(b, name, timeout):
    return b.wait_for("mandaporaTest.runningScene() === %r" % name, timeout,
                      lambda: "the running scene to be %s (it is %s)"
                      % (name, b.evaluate("String(mandaporaTest.runningScene())")))


def check(b, line):
    """'' when the driver's expectation holds in the live game now, else what failed."""
    return b.evaluate("mandaporaTest.check(%s)" % json.dumps(line))


def wait_check(b, line, timeout=30):
    """Waits until the driver's expectation holds in the live game (`expect touchable`, ...)."""
    return b.wait_for("mandaporaTest.check(%s) === ''" % json.dumps(line), timeout,
                      lambda: "'%s' (%s)" % (line, check(b, line)))


def wait_game_time(b, seconds, timeout=30):
    """Waits until the game's own clock has gone on by `seconds`, however fast the page steps."""
    until = b.evaluate("mandaporaTest.gameTime()") + seconds
    b.wait_for("mandaporaTest.gameTime() >= %r" % until, timeout,
               lambda: "%.2f s of game time (the game's clock is at %.2f)"
               % (seconds, b.evaluate("mandaporaTest.gameTime()")))


def wait_frames(b, count=1, timeout=10):
    """Waits until the page has stepped `count` more frames."""
    until = b.evaluate("mandaporaTest.frames") + count
    b.wait_for("mandaporaTest.frames >= %d" % until, timeout, "%d more frames" % count)


def tap_page(b, x, y, hold=0.05):
    """A finger's tap: down, held a moment (the finger's time, not the game's), up."""
    b.touch("start", x, y)
    time.sleep(hold)
    b.touch("end", x, y)


def tap(b, point):
    tap_page(b, *design_to_page(b, point))


def drag(b, points, steps=10, lift=True):
    """Finger down at the first point, `steps` moves along each segment a frame apart, up at the
    last (unless lift is false)."""
    page = [design_to_page(b, p) for p in points]
    b.touch("start", *page[0])
    for (x0, y0), (x1, y1) in zip(page, page[1:]):
        for i in range(1, steps + 1):
            wait_frames(b)
            b.touch("move", x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps)
    wait_frames(b)
    if lift:
        b.touch("end", *page[-1])


def require_canvas_keeps_touches(b, points):
    """Under each design point the canvas, which the browser may not claim a drag on (panning,
    zoom, pull-to-refresh) and which no page scroll moves."""
    for point in points:
        x, y = design_to_page(b, point)
        found = b.evaluate("(() => { const e = document.elementFromPoint(%r, %r);"
                           " return e ? [e.id, getComputedStyle(e).touchAction] : null; })()" % (x, y))
        require(found and found[0] == "canvas",
                "under the finger at %r is %r, not the game's canvas" % ((x, y), found))
        require(found[1] == "none",
                "the canvas's touch-action is '%s': the browser claims a drag on it for itself" % found[1])


def wait_still(b, timeout, what, interval=0.5):
    """A screenshot that the next one, `interval` s later, equals: the scene has come to rest."""
    deadline = time.monotonic() + timeout
    previous = b.screenshot()
    while True:
        time.sleep(interval)
        shot = b.screenshot()
        if compare(previous, shot).max_diff <= 8:
            return shot
        if time.monotonic() > deadline:
            raise WebTestError("the picture did not come to rest within %d s (%s)" % (timeout, what))
        previous = shot


def sounds(b):
    value = b.evaluate("Array.from(mandaporaTest.soundsStarted || [])")
    require(isinstance(value, list), "mandaporaTest.soundsStarted is not an array")
    return value


def save(picture, name):
    """Keeps a picture for a person to look at when MANDAPORA_WEB_SHOTS names a folder."""
    folder = os.environ.get("MANDAPORA_WEB_SHOTS")
    if folder:
        os.makedirs(folder, exist_ok=True)
        picture.save(os.path.join(folder, name))


# ----------------------------------------------------------------------------- a child playing

# The whole game in order, as the chain script plays it.
PLAYTHROUGH = os.path.join(SOURCE_DIR, "tests", "scripts", "chain_full_playthrough.txt")
# A young child's gestures: one comes at least this long after the last one ended, or after a
# new scene came into sight; never sooner than the scene lets it (the script's own waits).
CHILD_PACE = 1.5
# A finger's move every 1/60 s, as a script's drags move a frame each.
FINGER_STEP = 1 / 60.0


class Child:
    """Plays a driver script live with real touches at a child's pace: the script's gestures
    (tapnode, downnode, dragnode, move, up) through DevTools touches where the script would touch
    (mandaporaTest.nodePoint), its waits as waits of the game's own clock (the scene's animations),
    and each gesture at least `pace` s of wall time after the last one or a new scene's arrival
    (`pace` a number, or a function giving one each time). `expect scene` waits for the scene,
    however long its pack takes; the other expectations, which hold at the script's exact frames,
    are left out (a live finger is not that exact). `stop()`, asked between commands, ends the play
    early (True returned)."""

    def __init__(self, b, pace=CHILD_PACE, scene_timeout=120):
        self.b = b
        self.pace = pace if callable(pace) else (lambda: pace)
        self.scene_timeout = scene_timeout
        self._since = time.monotonic()

    def _point(self, name, own=None):
        """The design point where the script would touch the node (waiting a little for it)."""
        expr = "mandaporaTest.nodePoint(%s%s)" % (json.dumps(name), "" if own is None else ", %r, %r" % own)
        p = self.b.wait_for(expr, 20, "the node %s to touch" % name)
        return p["x"], p["y"]

    def _gesture_due(self):
        left = self._since + self.pace() - time.monotonic()
        if left > 0:
            time.sleep(left)

    def _done(self):
        self._since = time.monotonic()

    def play(self, path=PLAYTHROUGH, stop=None):
        with open(path, encoding="utf-8") as f:
            lines = f.read().splitlines()
        for number, raw in enumerate(lines, 1):
            words = raw.split("#", 1)[0].split()
            if not words:
                continue
            if stop and stop():
                return True
            op, rest = words[0], words[1:]
            try:
                self._run(op, rest)
            except WebTestError as e:
                raise WebTestError("%s:%d: %s: %s" % (os.path.basename(path), number, " ".join(words), e))
        return False

    def _run(self, op, rest):
        b = self.b
        if op == "wait":
            wait_game_time(b, float(rest[0]), timeout=60)
        elif op == "expect":
            if rest[0] == "scene":
                if b.evaluate("mandaporaTest.runningScene()") != rest[1]:
                    wait_scene(b, rest[1], self.scene_timeout)
                    self._done()
        elif op in ("tapnode", "downnode", "tap", "down"):
            self._gesture_due()
            x, y = design_to_page(b, self._point(rest[0]) if op.endswith("node") else tuple(map(float, rest[:2])))
            if op.startswith("tap"):
                tap_page(b, x, y)
                self._done()
            else:
                b.touch("start", x, y)
        elif op == "move":
            time.sleep(FINGER_STEP)
            b.touch("move", *design_to_page(b, (float(rest[0]), float(rest[1]))))
        elif op == "up":
            b.touch("end", *design_to_page(b, (float(rest[0]), float(rest[1]))))
            self._done()
        elif op == "dragnode":
            self._gesture_due()
            # Every point converted at the touch down, as the driver does; 10 moves a segment.
            pts = [design_to_page(b, self._point(rest[0], tuple(map(float, w.split(","))))) for w in rest[1:]]
            b.touch("start", *pts[0])
            for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
                for i in range(1, 11):
                    time.sleep(FINGER_STEP)
                    b.touch("move", x0 + (x1 - x0) * i / 10, y0 + (y1 - y0) * i / 10)
            time.sleep(FINGER_STEP)
            b.touch("end", *pts[-1])
            self._done()
        else:
            raise WebTestError("a child's play has no '%s'" % op)


def scene_changes(b):
    """The page's record of every scene change: scene, askedMs, waited, waitedMs (None while it
    still waits)."""
    value = b.evaluate("mandaporaTest.sceneChanges || null")
    require(isinstance(value, list), "mandaporaTest.sceneChanges is %r, not a list" % (value,))
    return value


# ----------------------------------------------------------------------------- tests

def test_script(args):
    """A driver script of tests/scripts passes in script mode, the packs fetched as it goes."""
    with Session(args.root, rate=args.rate, rtt_ms=args.rtt) as s:
        run_script(s.browser, s.url(script=args.script), args.timeout)


def session_for(args, size=PHONE):
    """At --phone RATIO: a 390 x 844 phone of that device-pixel ratio; else `size` at 1."""
    if args.phone:
        return Session(args.root, HANDSET, scale=args.phone, mobile=True)
    return Session(args.root, size)


def wait_map_at_rest(b):
    """The level map taking touches, its pages still, and a frame drawn since."""
    wait_check(b, "expect touchable")
    wait_check(b, "expect node scrollLayer actions = 0")
    wait_frames(b, 2)


def test_repeat(args):
    """Script mode decodes through the worker and still steps the same frames every run: two runs of
    the whole playthrough, each in a fresh browser, record the same draw calls, texture memory and
    scene frame by frame, and the worker decoded pictures in both."""
    records = []
    for run in range(2):
        with Session(args.root) as s:
            run_script(s.browser, s.url(script="scripts/chain_full_playthrough.txt", extra=["frametimes=1"]),
                       args.timeout)
            decoded = s.browser.evaluate("typeof MPDecoder === 'object' ? MPDecoder.decoded : -1")
            require(isinstance(decoded, int) and decoded > 0,
                    "run %d: the worker decoded no picture (%r)" % (run + 1, decoded))
            text = s.browser.evaluate("FS.readFile('/frame-times.txt', {encoding: 'utf8'})")
            # frame cpu_ms wall_ms end_epoch_ms draw_calls texture_bytes scene: the times vary.
            rows = [line.split() for line in text.splitlines() if line.strip() and not line.startswith("#")]
            records.append([(r[0], r[4], r[5], r[6]) for r in rows])
            log("run %d: %d frames, %d pictures decoded by the worker" % (run + 1, len(rows), decoded))
    first, second = records
    for a, b in zip(first, second):
        require(a == b, "frame %s differs between the runs: draw calls, texture bytes, scene %s against %s"
                % (a[0], a[1:], b[1:]))
    require(len(first) == len(second), "the runs stepped %d and %d frames" % (len(first), len(second)))


def to_level_map(s, before_load=()):
    """Live: the page loaded (each script of before_load run first in every new document), the
    title's play button tapped, the level map open."""
    b = s.browser
    for source in before_load:
        b.page.send("Page.addScriptToEvaluateOnNewDocument", {"source": source})
    b.navigate(s.url())
    wait_started(b)
    wait_scene(b, "MainScreen", 30)
    wait_check(b, "expect touchable")
    tap(b, PLAY_BUTTON)
    wait_scene(b, "LevelScreen", 30)
    return b


def choose_beard(b):
    """The salon opening: beard 3 chosen and confirmed; the salon once it holds still."""
    wait_scene(b, "BoyBeardSalon", 20)
    # The choice popup: up, faded in and taking touches.
    wait_check(b, "expect node popupPanel opacity = 255")
    wait_check(b, "expect touchable")
    tap(b, BEARD_3_CHOICE)
    # A beard chosen: the confirm button pulses at full size.
    wait_check(b, "expect node confirmButton scaleX > 0.85")
    tap(b, CONFIRM_BUTTON)
    # The popup closes and the tool panel rises with the scissors.
    wait_check(b, "expect nonode popupPanel")
    wait_check(b, "expect node toolPanel actions = 0")
    return wait_still(b, 20, "the salon with the scissors on the panel")


def test_touch(args):
    """Real touches start the game, swipe the level map and trim the beard in the salon."""
    with session_for(args) as s:
        b = s.browser
        b.navigate(s.url())
        wait_started(b)
        wait_scene(b, "MainScreen", 30)
        log("window %r CSS pixels, device-pixel ratio %r" % (b.evaluate("[innerWidth, innerHeight]"),
                                                          b.evaluate("devicePixelRatio")))
        require(b.evaluate("devicePixelRatio") == b.scale, "the page's devicePixelRatio is not %r" % b.scale)
        wait_check(b, "expect touchable")
        tap(b, PLAY_BUTTON)
        wait_scene(b, "LevelScreen", 20)
        # The clouds drift; the page's medallion around its level button holds still.
        medallion = page_box(b, (LEVEL_1_BUTTON[0] - 200, LEVEL_1_BUTTON[1] + 190),
                             (LEVEL_1_BUTTON[0] + 200, LEVEL_1_BUTTON[1] - 190))
        wait_map_at_rest(b)
        map_first = b.screenshot()
        save(map_first, "touch_map_first.png")

        swipe = [(600, 300), (300, 300)]
        require_canvas_keeps_touches(b, swipe)
        drag(b, swipe)
        wait_check(b, "expect node scrollLayer x < -100")
        wait_map_at_rest(b)
        map_second = b.screenshot()
        save(map_second, "touch_map_second.png")
        turned = compare(map_first.crop(medallion), map_second.crop(medallion))
        log("swipe left, the medallion: %s" % turned)
        require(turned.changed_fraction > 0.2,
                "a swipe to the left left the level's medallion as it was (%s): the map did not move"
                % turned)
        drag(b, [(200, 300), (500, 300)])
        wait_check(b, "expect node scrollLayer x > -100")
        wait_map_at_rest(b)
        map_back = b.screenshot()
        back = compare(map_first.crop(medallion), map_back.crop(medallion))
        log("swipe back, the medallion: %s" % back)
        require(back.close(args.tolerance),
                "a swipe back did not bring the first page back (%s)" % back)
        require(b.evaluate("mandaporaTest.runningScene()") == "LevelScreen",
                "the swipes left the level map")

        tap(b, LEVEL_1_BUTTON)
        before = choose_beard(b)
        save(before, "touch_salon_before.png")

        path = [SCISSORS_ON_PANEL] + SCISSOR_CUTS
        b.touch("start", *design_to_page(b, path[0]))
        for point in path[1:]:
            # One cut at most every 0.2 s of the game's time.
            wait_game_time(b, 0.25)
            b.touch("move", *design_to_page(b, point))
        wait_game_time(b, 0.25)
        b.touch("end", *design_to_page(b, path[-1]))
        after = wait_still(b, 20, "the salon after four cuts")
        save(after, "touch_salon_after.png")

        # Around the finger's path, the blades riding 80 points above it, with 120 points to spare.
        xs, ys = [p[0] for p in path], [p[1] for p in path]
        near = page_box(b, (min(xs) - 120, max(ys) + 80 + 120), (max(xs) + 120, min(ys) - 120))
        box = changed_box(before, after)
        log("changed pixels within %r; the finger's surroundings %r" % (box, near))
        require(box is not None, "four scissor cuts changed no pixel of the salon")
        require(box[0] >= near[0] and box[1] >= near[1] and box[2] <= near[2] and box[3] <= near[3],
                "pixels changed within %r, beyond the finger's surroundings %r" % (box, near))
        cut = compare(before.crop(near), after.crop(near))
        require(cut.changed_pixels >= 200,
                "only %d pixels changed where the scissors went: no hair fell" % cut.changed_pixels)
        require(b.evaluate("mandaporaTest.runningScene()") == "BoyBeardSalon", "the salon was left")


def open_level_one_held(s):
    """Live: the title, the level map, level 1 tapped while the salon's pack is held half way."""
    s.server.link.hold("/packs/BoyBeardSalon.")
    b = to_level_map(s)
    wait_map_at_rest(b)
    tap(b, LEVEL_1_BUTTON)
    # The change waits: the cover's shade dark, its dots come.
    b.wait_for("(mandaporaTest.sceneChanges || []).some((c) => c.scene === 'BoyBeardSalon' && c.waited)", 20,
               "level 1's change to wait for its pack")
    wait_check(b, "expect node shade opacity = 255")
    wait_check(b, "expect node packDots visible = 1")
    wait_frames(b, 2)
    require(b.evaluate("mandaporaTest.runningScene()") == "LevelScreen",
            "level 1 opened before its pack came")
    return b


def colour_share(picture, box, test):
    """The share of the box's pixels for which test(r, g, b) holds."""
    px = list(picture.convert("RGB").crop(box).getdata())
    return sum(1 for p in px if test(*p)) / max(1, len(px))


def is_gold(r, g, b):
    return r > 200 and 140 < g < 200 and b < 90


def is_red(r, g, b):
    return r > 180 and g < 80 and b < 100


def test_first_visit(args):
    """Over a slow link the loading screen shows before the wasm has come, then the title."""
    with Session(args.root, rate=200_000, rtt_ms=150) as s:
        b = s.browser
        b.page.send("Page.navigate", {"url": s.url()})
        shown = b.wait_for("window.mandaporaTest && mandaporaTest.loadingShownMs", 30,
                           "the loading screen's picture")
        arrived = [p for (p, n, *_r) in s.server.link.log if n > 0]
        frames = b.evaluate("mandaporaTest.frames")
        shot = b.screenshot()
        save(shot, "first_visit_loading.png")
        log("the loading screen at %.2f s; arrived by then: %s" % (shown / 1000, " ".join(arrived)))
        require("/mandapora.wasm" not in arrived, "the wasm came before the loading screen showed")
        require(frames == 0, "the engine drew before the loading screen showed")
        require(luminance_spread(shot) > 20, "the loading screen shows no picture")
        # The engine's splash takes over without a jump: the same picture in the same place
        # (the bar, near the bottom, left out).
        b.start_tap(60)
        b.wait_for("mandaporaTest.frames > 0", 60, "the engine's first frame")
        splash = b.screenshot()
        if b.evaluate("mandaporaTest.runningScene()") == "SplashScreen":
            save(splash, "first_visit_splash.png")
            keep = (0, 0, shot.size[0], int(shot.size[1] * 0.85))
            same = compare(shot.crop(keep), splash.crop(keep))
            log("the loading screen against the engine's splash: %s" % same)
            require(same.close(args.tolerance * 2), "the splash jumped from the loading screen (%s)" % same)
        wait_scene(b, "MainScreen", 60)
        title = b.evaluate("performance.now()") / 1000
        log("the title by %.2f s" % title)


def test_offline_replay(args):
    """After one visit (every pack in), offline: the whole playthrough plays, nothing fetched."""
    with Session(args.root) as s:
        b = s.browser
        b.navigate(s.url())
        wait_started(b)
        wait_scene(b, "MainScreen", 60)
        with open(os.path.join(args.root, "packs.txt")) as f:
            packs = sum(1 for line in f if line.startswith("pack "))
        b.wait_for("navigator.serviceWorker.controller !== null", 60, "the service worker to take the page")
        b.wait_for("caches.open('mandapora.packs').then((c) => c.keys()).then((k) => k.length === %d)" % packs,
                   120, "every pack in the packs' cache")
        before = len(s.server.link.log)
        s.server.link.set_offline(True)
        run_script(b, s.url(script="scripts/chain_full_playthrough.txt"), args.timeout)
        asked = [p for (p, *_r) in s.server.link.log[before:]]
        log("asked of the network while offline: %s" % (" ".join(asked) or "nothing"))
        require(not any("/packs/" in p for p in asked), "a pack was fetched again: %s" % asked)


def test_pack_wait(args):
    """A level opened before its pack came waits behind the cover, the dots turning, then plays."""
    with Session(args.root) as s:
        b = open_level_one_held(s)
        centre = page_box(b, (284, 612), (484, 412))
        first = b.screenshot()
        wait_game_time(b, 0.3)
        second = b.screenshot()
        save(first, "pack_wait_dots.png")
        whole = (0, 0) + first.size
        dark = colour_share(first, whole, lambda r, g, b_: r + g + b_ < 30)
        log("dark share %.3f, gold in the centre %.3f" % (dark, colour_share(first, centre, is_gold)))
        require(dark > 0.9, "the map was not under the cover while level 1 waited (%.2f dark)" % dark)
        require(colour_share(first, centre, is_gold) > 0.01, "no dots on the cover")
        turned = compare(first.crop(centre), second.crop(centre))
        require(turned.changed_pixels > 50, "the dots did not turn (%s)" % turned)
        s.server.link.release("/packs/BoyBeardSalon.")
        salon = choose_beard(b)
        save(salon, "pack_wait_salon.png")
        require(colour_share(salon, (0, 0) + salon.size, lambda r, g, b_: r + g + b_ < 30) < 0.5,
                "the salon is still dark")
        require(b.evaluate("mandaporaTest.runningScene()") == "BoyBeardSalon", "the salon was left")


def test_pack_drop(args):
    """A link gone mid-pack shows the no-network picture and the retry button; back, it goes on."""
    with Session(args.root) as s:
        b = open_level_one_held(s)
        s.server.link.set_offline(True)
        top = page_box(b, (184, 812), (584, 532))
        wait_check(b, "expect node packOffline visible = 1", 15)
        wait_check(b, "expect node packRetry visible = 1")
        wait_frames(b, 2)
        shot = b.screenshot()
        save(shot, "pack_drop_offline.png")
        require(colour_share(shot, top, is_red) > 0.01, "no sign of the lost network on the cover")
        button = page_box(b, (294, 462), (474, 282))
        require(colour_share(shot, button, is_gold) > 0.2, "no retry button under the picture")
        s.server.link.set_offline(False)
        s.server.link.release("/packs/BoyBeardSalon.")
        tap(b, (384, 372))
        wait_scene(b, "BoyBeardSalon", 20)


def test_child_pace(args):
    """A first visit over slow 4G (200,000 B/s shared by every connection, 150 ms a request; or
    --rate/--rtt), a fresh profile and ordinary caching: a child playing the game in order, a
    gesture at least every CHILD_PACE s, reaches no scene after the title before its packs are in.
    Played until every pack is in: no later change can wait."""
    rate, rtt = args.rate or 200_000, args.rtt or 150
    with Session(args.root, headers={}, rate=rate, rtt_ms=rtt) as s:
        b = s.browser
        # The address a child opens: no query (the service worker keeps the page under its name).
        b.page.send("Page.navigate", {"url": s.server.url("index.html")})
        wait_started(b, timeout=120)
        stopped = Child(b).play(stop=lambda: b.evaluate("mandaporaTest.packsMissing()") == 0)
        changes = scene_changes(b)
        for c in changes:
            log("%-16s asked at %6.2f s%s" % (c["scene"], c["askedMs"] / 1000,
                                              ", waited %.2f s" % ((c["waitedMs"] or 0) / 1000) if c["waited"] else ""))
        require(stopped, "the whole game was played before every pack came (%d missing)"
                % b.evaluate("mandaporaTest.packsMissing()"))
        titles = [i for i, c in enumerate(changes) if c["scene"] == "MainScreen"]
        require(titles, "no change to the title was recorded")
        late = [c for c in changes[titles[0] + 1:] if c["waited"]]
        require(len(changes) > titles[0] + 2, "the child got no further than %s before every pack came"
                % changes[-1]["scene"])
        require(not late, "after the title, at a gesture every %.1f s over %d B/s and %d ms: %s" % (
            CHILD_PACE, rate, rtt, "; ".join("%s waited %.2f s for its pack" % (c["scene"], (c["waitedMs"] or 0) / 1000)
                                             for c in late)))


def test_slow4g(args):
    """A first visit over slow 4G (200,000 B/s shared by every connection, 150 ms a request; or
    --rate/--rtt), a fresh profile and ordinary caching: the whole playthrough in script mode, its
    packs fetched as it goes, passes as natively, runs to its last command and fetches every pack
    once."""
    rate, rtt = args.rate or 200_000, args.rtt or 150
    with Session(args.root, headers={}, rate=rate, rtt_ms=rtt) as s:
        b = s.browser
        run_script(b, s.url(script="scripts/chain_full_playthrough.txt"), args.timeout)
        commands = b.evaluate("mandaporaTest.scriptCommands()")
        require(commands["of"] > 0 and commands["run"] == commands["of"],
                "the script stopped after %(run)d of its %(of)d commands" % commands)
        waited = [c for c in scene_changes(b) if c["waited"]]
        for c in waited:
            log("%-16s waited %.2f s for its pack" % (c["scene"], (c["waitedMs"] or 0) / 1000))
        if not waited:
            log("no scene change waited for its pack (the script's frames wait while one is on its way)")
        with open(os.path.join(args.root, "packs.txt")) as f:
            packs = ["/" + parts[2] for parts in (line.split() for line in f) if parts[:1] == ["pack"]]
        # Each answer's status and bytes sent (a precompressed copy's, -1 when cut).
        asked = {}
        for path, sent, _start, _end, status in s.server.link.log:
            asked.setdefault(path.split("?", 1)[0], []).append((status, sent))
        wrong = ["%s %s" % (p, asked.get(p, "never")) for p in sorted(packs)
                 if len(asked.get(p, [])) != 1 or asked[p][0][0] != 200 or asked[p][0][1] <= 0]
        require(not wrong, "not every pack came once and whole (status, bytes of each answer): %s" % "; ".join(wrong))
        require(b.evaluate("mandaporaTest.packsMissing()") == 0, "the page misses a pack it was sent")


def page_box(b, top_left, bottom_right):
    """The screenshot's pixel box between two design points (y up), as PIL's (left, top, right,
    bottom): CSS pixels times the device-pixel ratio."""
    x0, y0 = design_to_page(b, top_left)
    x1, y1 = design_to_page(b, bottom_right)
    return tuple(int(round(v * b.scale)) for v in (x0, y0, x1, y1))


def test_reload(args):
    """The sound switch and the couple picture survive a reload made the moment the script
    ends (the store's last writes still under way), whatever the page was doing."""
    with Session(args.root) as s:
        run_script(s.browser, s.url(script=WEBTEST + "/persist_set.txt"), args.timeout)
        run_script(s.browser, s.url(script=WEBTEST + "/persist_check.txt"), args.timeout)
        # A first visit's look for an earlier build's store leaves none behind.
        names = s.browser.evaluate("indexedDB.databases().then((d) => d.map((x) => x.name))")
        require(names == ["mandapora"], "the page's origin holds the databases %r" % names)
        # What a going page could not finish writing, left in localStorage: a file (byte 255 as
        # itself) and a damaged copy. The next page places and stores the one, drops the other.
        b = s.browser
        b.evaluate("localStorage.setItem('mandapora-pending:left.txt', 'Pkept\\xff');"
                   "localStorage.setItem('mandapora-pending:bad.txt', 'Xnot a copy'); true")
        run_script(b, s.url(script=s.add_script("left_kept.txt", "expect file left.txt\n")), args.timeout)
        wait_store_idle(b)
        left = store_entries(b)
        require(left.get("left.txt") == "kept\xff" and "bad.txt" not in left,
                "the store holds %r after a page left writes unfinished" % sorted(left))
        copies = b.evaluate("Object.keys(localStorage).filter((k) => k.startsWith('mandapora-pending:'))")
        require(copies == [], "the unfinished writes' copies stayed: %r" % copies)
    # Live: the page reloaded the moment the couple picture goes to the worker, before it is
    # encoded; the page's going must write it.
    with Session(args.root, (768, 1024)) as s:
        b = s.browser
        b.page.send("Page.addScriptToEvaluateOnNewDocument", {"source": COUNT_ENCODES})
        run_script(b, s.url(script=photo_shoot_ready(s, False)), args.timeout)
        tap(b, (708, 964))
        b.wait_for("__webtestEncodes.asked === 1", 10, "the couple picture to go to the worker")
        answered = b.evaluate("__webtestEncodes.answered")
        run_script(b, s.url(script=s.add_script("couple_kept.txt", "expect file saveImage.png 768x1024\n")),
                   args.timeout)
        log("reloaded with the worker's answer %s" % ("in" if answered else "still to come"))


def salon_midway(s):
    """The salon script up to its fifth tool: the canvas holds the shaved beard."""
    with open(os.path.join(SOURCE_DIR, "tests", "scripts", "salon_play_to_end.txt")) as f:
        lines = f.read().splitlines()
    stop = [i for i, line in enumerate(lines) if line.startswith("# 5.")]
    require(stop, "salon_play_to_end.txt has no '# 5.' step to stop at")
    return s.add_script("salon_midway.txt", "\n".join(lines[:stop[0]]) + "\n")


def photo_shoot_ready(s, with_tap):
    """The full playthrough up to the photo-shoot dressing's camera button, tapped or not."""
    with open(os.path.join(SOURCE_DIR, "tests", "scripts", "chain_full_playthrough.txt")) as f:
        lines = f.read().splitlines()
    tap = [i for i, line in enumerate(lines) if line == "tapnode cameraViewButton"]
    require(tap, "chain_full_playthrough.txt has no 'tapnode cameraViewButton' to stop at")
    name = "photo_shoot_%s.txt" % ("tapped" if with_tap else "ready")
    # Tapped: the script's next frame waits for the writer, so the save is encoded in place.
    body = lines[:tap[0] + 1] + ["wait 0.5"] if with_tap else lines[:tap[0]]
    return s.add_script(name, "\n".join(body) + "\n")


# Counts the saves handed to the pictures' worker and its answers.
COUNT_ENCODES = """(() => {
    const Native = window.Worker;
    window.__webtestEncodes = {asked: 0, answered: 0};
    window.Worker = function (url) {
        const w = new Native(url);
        const post = w.postMessage.bind(w);
        w.postMessage = (m, transfer) => {
            if (m && m.encode) __webtestEncodes.asked++;
            return post(m, transfer);
        };
        w.addEventListener('message', e => { if (e.data && e.data.png) __webtestEncodes.answered++; });
        return w;
    };
})()"""

READ_COUPLE = """(() => {
    const a = FS.readFile('/data/saveImage.png');
    let s = '';
    for (let i = 0; i < a.length; i += 8192) s += String.fromCharCode.apply(null, a.subarray(i, i + 8192));
    return btoa(s);
})()"""


def test_live_save(args):
    """A couple picture saved in live play is encoded by the worker, not in the frame, into the
    file the engine thread's own encoding writes, and the camera scene follows."""
    size = (768, 1024)
    with Session(args.root, size) as s:
        run_script(s.browser, s.url(script=photo_shoot_ready(s, True)), args.timeout)
        in_place = base64.b64decode(s.browser.evaluate(READ_COUPLE))
    with Session(args.root, size) as s:
        b = s.browser
        b.page.send("Page.addScriptToEvaluateOnNewDocument", {"source": COUNT_ENCODES})
        run_script(b, s.url(script=photo_shoot_ready(s, False)), args.timeout)
        # The camera button, in the top right corner, as a person taps it.
        tap(b, (708, 964))
        wait_scene(b, "Photoshoot", 10)
        counts = b.evaluate("__webtestEncodes")
        log("the worker: %r" % (counts,))
        require(counts["asked"] == 1 and counts["answered"] == 1,
                "the couple picture was not encoded by the worker: %r" % (counts,))
        by_worker = base64.b64decode(b.evaluate(READ_COUPLE))
        require(by_worker == in_place, "the worker's file (%d bytes) differs from the one encoded in place (%d bytes)"
                % (len(by_worker), len(in_place)))
        # Its recording light blinks, so it never comes to rest: a picture after its fade.
        wait_game_time(b, 1.0)
        save(b.screenshot(), "camera_after_live_save.png")


LOSE_CONTEXT = """(() => {
    const canvas = (window.Module && Module.canvas) || document.querySelector('canvas');
    const gl = canvas.getContext('webgl') || canvas.getContext('experimental-webgl')
            || canvas.getContext('webgl2');
    if (!gl) throw new Error('the page has no WebGL context on its canvas');
    window.__webtest = {ext: gl.getExtension('WEBGL_lose_context'), lost: false, restored: false};
    if (!__webtest.ext) throw new Error('no WEBGL_lose_context');
    canvas.addEventListener('webglcontextlost', () => { __webtest.lost = true; });
    canvas.addEventListener('webglcontextrestored', () => { __webtest.restored = true; });
    __webtest.ext.loseContext();
    return true;
})()"""


def test_context_loss(args):
    """A WebGL context lost mid-salon and restored shows the same picture again."""
    with Session(args.root) as s:
        b = s.browser
        run_script(b, s.url(script=salon_midway(s), hold=True), args.timeout)
        before = wait_still(b, 20, "the salon held after the script")
        save(before, "context_before.png")

        b.evaluate(LOSE_CONTEXT)
        b.wait_for("__webtest.lost", 10, "webglcontextlost")
        # Without this the test could pass on a context that was never lost.
        deadline = time.monotonic() + 10
        while True:
            lost = b.screenshot()
            if compare(before, lost).changed_fraction > 0.2:
                break
            require(time.monotonic() < deadline,
                    "the picture stayed while the context was lost: the loss did not happen")
            time.sleep(0.2)
        save(lost, "context_lost.png")

        b.evaluate("__webtest.ext.restoreContext(), true")
        b.wait_for("__webtest.restored", 20, "webglcontextrestored (did the page prevent the lost "
                                               "event's default?)")
        deadline = time.monotonic() + 30
        while True:
            time.sleep(0.5)
            after = b.screenshot()
            result = compare(before, after)
            if result.close(args.tolerance):
                break
            if time.monotonic() > deadline:
                save(after, "context_after.png")
                raise WebTestError("after the restore the picture differs from before: %s" % result)
        save(after, "context_after.png")
        log("after restore: %s" % result)
        require_no_exception(b.page.console)


# Loses and restores the page's WebGL context on demand, counting both events.
CONTEXT_SWITCH = """(() => {
    const canvas = (window.Module && Module.canvas) || document.querySelector('canvas');
    const gl = canvas.getContext('webgl') || canvas.getContext('experimental-webgl')
            || canvas.getContext('webgl2');
    if (!gl) throw new Error('the page has no WebGL context on its canvas');
    const ext = gl.getExtension('WEBGL_lose_context');
    if (!ext) throw new Error('no WEBGL_lose_context');
    window.__webtestContext = {ext: ext, lost: 0, restored: 0};
    canvas.addEventListener('webglcontextlost', () => { __webtestContext.lost++; });
    canvas.addEventListener('webglcontextrestored', () => { __webtestContext.restored++; });
    return true;
})()"""


def lose_and_restore(b, held=0.3):
    """One real context loss: lost, held a moment, restored; waits for both events."""
    before = b.evaluate("__webtestContext.restored")
    b.evaluate("__webtestContext.ext.loseContext(), true")
    b.wait_for("__webtestContext.lost > %d" % before, 10, "webglcontextlost")
    time.sleep(held)
    b.evaluate("__webtestContext.ext.restoreContext(), true")
    b.wait_for("__webtestContext.restored > %d" % before, 20,
               "webglcontextrestored (did the page prevent the lost event's default?)")


def decoded(png_base64):
    return Image.open(io.BytesIO(base64.b64decode(png_base64))).convert("RGBA")


# Design points (y up) inside the groom's and the bride's bodies in the couple picture, and a
# corner that the picture leaves clear.
GROOM_BODY = (248, 444)
BRIDE_BODY = (472, 430)
CLEAR_CORNER = (10, 1010)


def require_couple(picture, what):
    require(picture.size == (768, 1024), "%s is %dx%d, not 768x1024" % ((what,) + picture.size))
    alpha = lambda p: picture.getpixel((p[0], 1023 - p[1]))[3]  # noqa: E731
    opaque = sum(1 for a in picture.getchannel("A").getdata() if a > 0) / (768 * 1024)
    log("%s: %.1f%% opaque; groom %d, bride %d, corner %d" % (what, 100 * opaque, alpha(GROOM_BODY),
                                                            alpha(BRIDE_BODY), alpha(CLEAR_CORNER)))
    require(opaque > 0.1, "%s is blank (%.2f%% opaque)" % (what, 100 * opaque))
    require(alpha(GROOM_BODY) == 255 and alpha(BRIDE_BODY) == 255, "%s has no couple" % what)
    require(alpha(CLEAR_CORNER) == 0, "%s is not on a clear ground" % what)


def test_photo_context_loss(args):
    """A real context loss in the photo-shoot dressing, then the camera button: the couple picture
    holds the couple, as it does with no loss."""
    size = (768, 1024)
    with Session(args.root, size) as s:
        run_script(s.browser, s.url(script=photo_shoot_ready(s, True)), args.timeout)
        unlost = decoded(s.browser.evaluate(READ_COUPLE))
    require_couple(unlost, "the couple picture with no loss")
    with Session(args.root, size) as s:
        b = s.browser
        run_script(b, s.url(script=photo_shoot_ready(s, False)), args.timeout)
        b.evaluate(CONTEXT_SWITCH)
        lose_and_restore(b)
        # The page draws again before the player taps.
        time.sleep(1.0)
        save(b.screenshot(), "photo_after_loss.png")
        tap(b, (708, 964))
        wait_scene(b, "Photoshoot", 10)
        lost = decoded(b.evaluate(READ_COUPLE))
        save(lost, "couple_after_loss.png")
        require_couple(lost, "the couple picture after the loss")
        same = compare(unlost, lost)
        log("against the picture with no loss: %s" % same)
        require(same.close(args.tolerance), "the couple picture after the loss differs: %s" % same)
        lines = list(b.page.console)
        require(not [line for line in lines if "not written" in line or "no couple" in line],
                "the page says the couple picture was not made: %s"
                % [line for line in lines if "not written" in line or "no couple" in line])
        require_no_exception(lines)


# Loses the context again and again from inside the page, as a failing GPU process does: held
# 20 to 140 ms, given back, lost again 100 to 400 ms later, until __webtestStorm.stop.
CONTEXT_STORM = """(() => {
    const canvas = (window.Module && Module.canvas) || document.querySelector('canvas');
    const gl = canvas.getContext('webgl') || canvas.getContext('experimental-webgl');
    const ext = gl && gl.getExtension('WEBGL_lose_context');
    if (!ext) throw new Error('no WEBGL_lose_context');
    const storm = window.__webtestStorm = {lost: 0, restored: 0, stop: false};
    canvas.addEventListener('webglcontextlost', () => {
        storm.lost++;
        setTimeout(() => ext.restoreContext(), 20 + 40 * (storm.lost % 4));
    });
    canvas.addEventListener('webglcontextrestored', () => {
        storm.restored++;
        if (!storm.stop) setTimeout(() => { if (!storm.stop) ext.loseContext(); }, 100 + 100 * (storm.lost % 4));
    });
    ext.loseContext();
    return true;
})()"""

# The camera scene's buttons in design points, squeezed to 0.8 about the middle row.
SHUTTER_BUTTON = (260, 342.4)
SAVE_BUTTON = (185, 835.2)


def live_photo(b):
    """From the dressing to a saved photo with real taps: camera, shutter, save; the photo."""
    tap(b, (708, 964))
    wait_scene(b, "Photoshoot", 30)
    wait_frames(b, 100, 30)  # its listeners come on after 1.0 s
    tap(b, SHUTTER_BUTTON)
    wait_frames(b, 160, 30)  # the frame spins in, then the three buttons
    tap(b, SAVE_BUTTON)
    deadline = time.monotonic() + 30
    while not any("saved to the gallery as" in line for line in b.page.console):
        require(time.monotonic() < deadline, "the photo did not reach the gallery")
        time.sleep(0.2)
    return decoded(b.evaluate(READ_COUPLE))


def test_context_storm(args):
    """Context losses one after another through the playthrough (its script to the dressing, then
    the photo by real taps): the script passes, and the photo is the photo of a run with no loss."""
    size = (768, 1024)
    with Session(args.root, size) as s:
        run_script(s.browser, s.url(script=photo_shoot_ready(s, False)), args.timeout)
        unlost = live_photo(s.browser)
    save(unlost, "storm_photo_unlost.png")
    with Session(args.root, size) as s:
        b = s.browser
        b.navigate(s.url(script=photo_shoot_ready(s, False)))
        wait_started(b)
        b.evaluate(CONTEXT_STORM)
        status, frames = wait_script_end(b, args.timeout)
        scripted = b.evaluate("__webtestStorm.lost")
        lines = list(b.page.console)
        require(status == "script passed", "the playthrough failed under the losses: %s"
                % "; ".join(line for line in lines if "playthrough" in line or "photo_shoot" in line))
        photo = live_photo(b)
        b.evaluate("__webtestStorm.stop = true")
        b.wait_for("__webtestStorm.lost === __webtestStorm.restored", 10, "the last restore")
        total = b.evaluate("__webtestStorm.lost")
        log("%d losses in the script's %d frames, %d in the photo's" % (scripted, frames, total - scripted))
        require(scripted >= 2 and total >= 14,
                "too few losses: %d in the script, %d in the photo" % (scripted, total - scripted))
        save(photo, "storm_photo.png")
        same = compare(unlost, photo)
        log("the photo against the one with no loss: %s" % same)
        require(same.close(args.tolerance), "the photo after the losses differs: %s" % same)
        require_no_exception(list(b.page.console))


# Windows of other proportions than the frame's 3:5, and where the frame must stand in each.
BAND_CASES = [
    # A laptop: the frame centred across.
    ((1600, 900), (530, 0, 1070, 900)),
    # A tall phone: the frame centred down.
    ((450, 1000), (0, 125, 450, 875)),
]


def bands_of(window, frame):
    """The boxes round the frame: left and right, or above and below."""
    w, h = window
    l, t, r, b = frame
    boxes = [("left", (0, 0, l, h)), ("right", (r, 0, w, h)), ("top", (0, 0, w, t)), ("bottom", (0, b, w, h))]
    return [(name, box) for name, box in boxes if box[2] > box[0] and box[3] > box[1]]


def test_bands(args):
    """A window of other proportions shows the frame centred, and calm bands round it."""
    script = WEBTEST + "/title_held.txt"
    for window, frame in BAND_CASES:
        fw, fh = frame[2] - frame[0], frame[3] - frame[1]
        with Session(args.root, size=(fw, fh)) as s:
            b = s.browser
            # The same held frame in a window of the frame's own size: what the frame must show.
            run_script(b, s.url(script=script, hold=True), args.timeout)
            alone = wait_still(b, 20, "the title at %d x %d" % (fw, fh))
            save(alone, "bands_%dx%d.png" % (fw, fh))

            b.set_size(*window)
            run_script(b, s.url(script=script, hold=True), args.timeout)
            shown = wait_still(b, 20, "the title at %d x %d" % window)
            save(shown, "bands_%dx%d.png" % window)
            require(shown.size == window, "the screenshot is %dx%d, not %dx%d" % (shown.size + window))

            corners = [design_to_page(b, (0, 0)), design_to_page(b, (768, 1024))]
            log("%dx%d: design (0,0) -> %r, (768,1024) -> %r" % (window + tuple(corners)))
            for got, want in zip(corners, [(frame[0], frame[3]), (frame[2], frame[1])]):
                require(abs(got[0] - want[0]) < 1 and abs(got[1] - want[1]) < 1,
                        "at %dx%d designToPage puts the frame's corner at %r, not %r"
                        % (window + (got, want)))

            framed = compare(alone, shown.crop(frame))
            log("%dx%d: the frame against the %dx%d page: %s" % (window + (fw, fh, framed)))
            require(framed.close(args.tolerance),
                    "at %dx%d the frame %r is not the game's picture: %s" % (window + (frame, framed)))
            # Three pixels either way along the bands would take in a band or cut the picture.
            across = (3, 0) if frame[0] > 0 else (0, 3)
            for sign in (-1, 1):
                dx, dy = sign * across[0], sign * across[1]
                off = compare(alone, shown.crop((frame[0] + dx, frame[1] + dy, frame[2] + dx, frame[3] + dy)))
                require(not off.close(args.tolerance),
                        "at %dx%d the picture matches %d pixels off the frame too: it has no edge"
                        % (window + (dx + dy,)))

            # The bands carry the backdrop on: next to the frame's edge they look like the edge.
            for name, box in bands_of(window, frame):
                inside, outside = edge_strips(frame, name, 6)
                near = compare(shown.crop(inside), shown.crop(outside).transpose(
                    Image.FLIP_LEFT_RIGHT if name in ("left", "right") else Image.FLIP_TOP_BOTTOM))
                log("%dx%d: %s band against the frame's edge: %s" % (window + (name, near)))
                require(near.mean_diff < 40,
                        "at %dx%d the %s band does not go on from the frame's edge (%s)"
                        % (window + (name, near)))


def edge_strips(frame, side, width):
    """The strips `width` pixels wide just inside and just outside one edge of the frame."""
    l, t, r, b = frame
    return {"left": ((l, t, l + width, b), (l - width, t, l, b)),
            "right": ((r - width, t, r, b), (r, t, r + width, b)),
            "top": ((l, t, r, t + width), (l, t - width, r, t)),
            "bottom": ((l, b - width, r, b), (l, b, r, b + width))}[side]


def test_band_touch(args):
    """In a 1600 x 900 window a touch in a band reaches nothing, not even the frame's edge."""
    window, frame = BAND_CASES[0]
    with Session(args.root, size=window) as s:
        b = s.browser
        b.navigate(s.url())
        wait_started(b)
        wait_scene(b, "MainScreen", 30)
        wait_check(b, "expect touchable")
        corner = design_to_page(b, (0, 0))
        require(abs(corner[0] - frame[0]) < 1 and abs(corner[1] - frame[3]) < 1,
                "no frame: designToPage(0, 0) is %r, not %r" % (corner, (frame[0], frame[3])))
        # The sound button touches the frame's left edge; its picture shows whether a touch got there.
        button = page_box(b, (0, SOUND_BUTTON[1] + 40), (100, SOUND_BUTTON[1] - 40))
        before = b.screenshot().crop(button)
        y = design_to_page(b, SOUND_BUTTON)[1]
        tap_page(b, frame[0] - 5, y)
        wait_game_time(b, 0.5)
        wait_frames(b, 2)
        after_band = compare(before, b.screenshot().crop(button))
        log("sound button after a tap in the band: %s" % after_band)
        require(after_band.close(args.tolerance),
                "a tap in the band, 5 pixels off the frame, reached the sound button (%s)" % after_band)
        tap(b, SOUND_BUTTON)
        wait_check(b, "expect state Music = 0")
        wait_frames(b, 2)
        after_tap = compare(before, b.screenshot().crop(button))
        log("sound button after a tap on it: %s" % after_tap)
        require(not after_tap.close(args.tolerance),
                "a tap on the sound button left its picture as it was (%s)" % after_tap)


# Installed before the page's own scripts: every AudioContext made and every source started,
# seen from the browser's side rather than through the page's own hook.
AUDIO_WATCH = """(() => {
    const contexts = [];
    let starts = 0;
    window.__webtestAudio = {states: () => contexts.map((c) => c.state), starts: () => starts};
    if (window.AudioContext) {
        const Base = window.AudioContext;
        window.AudioContext = class extends Base {
            constructor(...args) { super(...args); contexts.push(this); }
        };
    }
    // A buffer source has a start of its own, over its base's.
    for (const Node of [window.AudioScheduledSourceNode, window.AudioBufferSourceNode]) {
        if (!Node || !Object.prototype.hasOwnProperty.call(Node.prototype, 'start')) continue;
        const start = Node.prototype.start;
        Node.prototype.start = function (...args) {
            starts++;
            return start.apply(this, args);
        };
    }
})()"""


def test_audio(args):
    """Web Audio starts the splash's music at the start tap, and nothing once sound is off."""
    with Session(args.root) as s:
        b = s.browser
        b.page.send("Page.addScriptToEvaluateOnNewDocument", {"source": AUDIO_WATCH})
        b.navigate(s.url())
        wait_started(b, tap=False)
        b.wait_for("(%s).play" % LOADING_STATE, 60, "the loading screen's play button")
        states = b.evaluate("__webtestAudio.states()")
        log("before any touch: contexts %r, sounds %r" % (states, sounds(b)))
        # The browser's rule, without which this test would prove nothing about the first touch.
        require("running" not in states, "an AudioContext runs before any touch: %r" % states)

        b.start_tap()
        b.wait_for("__webtestAudio.states().includes('running')", 10,
                   lambda: "an AudioContext to run after the first touch (states %r)"
                   % b.evaluate("__webtestAudio.states()"))
        b.wait_for("mandaporaTest.soundsStarted.includes('music 3.mp3')", 10,
                   lambda: "the music 'music 3.mp3' to start (started: %r)" % sounds(b))
        wait_scene(b, "MainScreen", 20)
        b.wait_for("mandaporaTest.soundsStarted.includes('Mandapora_1.mp3')", 10,
                   lambda: "the title's sound 'Mandapora_1.mp3' (started: %r)" % sounds(b))
        wait_check(b, "expect touchable")
        tap(b, SOUND_BUTTON)
        wait_check(b, "expect state Music = 0")
        before_off = sounds(b)
        starts_off = b.evaluate("__webtestAudio.starts()")
        log("sound switched off after: %r (%d sources started)" % (before_off, starts_off))

        # Each of these makes a sound with the switch on: the title's tune again, the play
        # button's sparkle, the level button's tap, the salon's popup.
        # The title takes a tap once its first three seconds are over.
        wait_check(b, "expect node titleSprite actions = 0")
        tap(b, TITLE)
        wait_game_time(b, 0.5)
        tap(b, PLAY_BUTTON)
        wait_scene(b, "LevelScreen", 20)
        wait_check(b, "expect touchable")
        tap(b, LEVEL_1_BUTTON)
        wait_scene(b, "BoyBeardSalon", 20)
        # Its popup, which comes with a sound, is up.
        wait_check(b, "expect node popupPanel opacity = 255")
        wait_frames(b, 2)
        late = sounds(b)[len(before_off):]
        late_starts = b.evaluate("__webtestAudio.starts()") - starts_off
        log("with the switch off: %r in the hook, %d sources started" % (late, late_starts))
        require(not late, "sounds started with the sound switch off: %r" % late)
        require(late_starts == 0, "%d Web Audio sources started with the sound switch off" % late_starts)


def test_back_key(args):
    """The phone's back button (the browser's history going back) is the game's back key, each
    time: on the title it opens the exit popup and closes it again, on the level map it goes home."""
    with session_for(args) as s:
        b = s.browser
        b.navigate(s.url())
        wait_started(b)
        wait_scene(b, "MainScreen", 30)
        wait_check(b, "expect touchable")
        b.evaluate("history.back(), true")
        wait_check(b, "expect node exitPopup visible = 1")
        # One press acts once within half a second: the title's own gate, then the next press.
        wait_check(b, "expect node background actions = 0")
        b.evaluate("history.back(), true")
        wait_check(b, "expect nonode exitPopup")
        tap(b, PLAY_BUTTON)
        wait_scene(b, "LevelScreen", 20)
        wait_check(b, "expect touchable")
        b.evaluate("history.back(), true")
        wait_scene(b, "MainScreen", 20)
        require(b.evaluate("location.pathname").endswith("/index.html"),
                "the back button left the page for %s" % b.evaluate("location.href"))
        log("three back presses: the popup opened and closed, the map went home")


def test_background(args):
    """The page hidden (another app in front) pauses the game, silences it and cancels the finger
    that was down; shown again, the game runs on and takes the next touch."""
    with session_for(args) as s:
        b = to_level_map(s, before_load=[AUDIO_WATCH])
        wait_map_at_rest(b)
        b.wait_for("__webtestAudio.states().includes('running')", 10, "the page's AudioContext to run")

        # A finger down on the map, a little way into a swipe, when the page goes.
        drag(b, [(600, 300), (570, 300)], steps=3, lift=False)
        b.set_hidden(True)
        b.wait_for("document.visibilityState === 'hidden'", 10, "the page to be hidden")
        b.wait_for("mandaporaTest.paused()", 10, "the game to pause while hidden")
        b.wait_for("!__webtestAudio.states().includes('running')", 10,
                   lambda: "the AudioContext to stop while hidden (%r)" % b.evaluate("__webtestAudio.states()"))
        clock = b.evaluate("mandaporaTest.gameTime()")

        b.set_hidden(False)
        b.wait_for("document.visibilityState === 'visible'", 10, "the page to be shown again")
        b.wait_for("!mandaporaTest.paused()", 10, "the game to run again once shown")
        b.wait_for("__webtestAudio.states().includes('running')", 10, "the AudioContext to run again")
        wait_game_time(b, 0.2)
        log("hidden at game time %.2f s; running again" % clock)

        # The same finger goes on and lifts: cancelled with the background, it moves nothing.
        for x in (500, 400, 300):
            wait_frames(b)
            b.touch("move", *design_to_page(b, (x, 300)))
        wait_frames(b)
        b.touch("end", *design_to_page(b, (300, 300)))
        wait_map_at_rest(b)
        require(check(b, "expect node scrollLayer x > -100") == "",
                "a finger cancelled by the background turned the map after it (%s)"
                % check(b, "expect node scrollLayer x > -100"))
        # And no finger is left down: the next touch opens the level.
        tap(b, LEVEL_1_BUTTON)
        wait_scene(b, "BoyBeardSalon", 20)


# Phones and a tablet, in CSS pixels, each at device-pixel ratios 2 and 3.
ROUND_SIZES = [(360, 800), (390, 844), (412, 915), (800, 1280)]
# Rays that miss the level's number badge (up and right) and the beard over the disc's bottom.
ROUND_SKIP = [(20, 70), (235, 305)]


def teal(p):
    """The inside of the level map's disc: teal, greener than the sky and the rim."""
    r, g, b = p
    return g - r > 60 and g >= b - 5


def disc_ratio(shot, centre, reach):
    """Height over width of the disc round centre (device pixels): its teal edge found along rays
    and an axis-aligned ellipse fitted to them (1/r^2 = cos^2/a^2 + sin^2/b^2)."""
    import math
    px = shot.load()
    w, h = shot.size
    rows = []
    for deg in range(0, 360, 5):
        if any(lo <= deg <= hi for lo, hi in ROUND_SKIP):
            continue
        c, s_ = math.cos(math.radians(deg)), -math.sin(math.radians(deg))
        edge = None
        for step in range(int(reach * 0.5), int(reach * 1.6)):
            x, y = int(round(centre[0] + c * step)), int(round(centre[1] + s_ * step))
            if 0 <= x < w and 0 <= y < h and teal(px[x, y]):
                edge = step
        if edge:
            rows.append((c * c, s_ * s_, 1.0 / (edge * edge)))
    require(len(rows) >= 30, "the disc's edge was found along only %d rays" % len(rows))
    # Least squares for p = 1/a^2, q = 1/b^2.
    scc = sum(a * a for a, _b, _r in rows)
    sss = sum(b * b for _a, b, _r in rows)
    scs = sum(a * b for a, b, _r in rows)
    scr = sum(a * r for a, _b, r in rows)
    ssr = sum(b * r for _a, b, r in rows)
    det = scc * sss - scs * scs
    p_ = (scr * sss - ssr * scs) / det
    q_ = (ssr * scc - scr * scs) / det
    return math.sqrt(p_ / q_)


def test_round(args):
    """The level map's disc is round (height/width within 1 %) on phones and a tablet."""
    with Session(args.root) as s:
        b = s.browser
        for ratio in (2, 3):
            for size in ROUND_SIZES:
                b.set_size(*size, scale=ratio, mobile=True)
                run_script(b, s.url(script=WEBTEST + "/level_held.txt", hold=True), args.timeout)
                shot = wait_still(b, 20, "the level map at %dx%d x%d" % (size + (ratio,)))
                save(shot, "round_%dx%d_at_%d.png" % (size + (ratio,)))
                left, right = design_to_page(b, (0, 0)), design_to_page(b, (768, 0))
                frame_width = (right[0] - left[0]) * ratio
                cx, cy = design_to_page(b, LEVEL_1_BUTTON)
                got = disc_ratio(shot, (cx * ratio, cy * ratio), 0.2 * frame_width)
                log("%dx%d at %d: the disc's height/width %.4f" % (size + (ratio, got)))
                require(abs(got - 1) <= 0.01,
                        "at %dx%d, ratio %d, the disc is %.3f times as tall as wide" % (size + (ratio, got)))


def open_title(b, url):
    b.navigate(url)
    wait_started(b)
    wait_scene(b, "MainScreen", 30)
    wait_check(b, "expect touchable")


def test_fingers(args):
    """A finger resting on the title does not block another's tap on play."""
    with Session(args.root) as s:
        b = s.browser
        b.set_size(390, 844, scale=3, mobile=True)
        open_title(b, s.url())
        rest = design_to_page(b, (700, 120))  # the floor: nothing there
        play = design_to_page(b, PLAY_BUTTON)
        b.fingers("start", [(0,) + rest])
        wait_frames(b, 2)
        b.fingers("start", [(0,) + rest, (1,) + play])
        # The press: the button's squash runs beside its endless bounce.
        wait_check(b, "expect node playButton actions = 2")
        b.fingers("end", [])
        wait_scene(b, "LevelScreen", 20)
        log("with a finger resting on the floor, a tap on play opened the level map")


def wait_exit_popup(b):
    """The exit popup up and taking touches: the title's half-second guard of the back key over,
    longer than the popup's own wait for its listeners."""
    wait_check(b, "expect node exitPopup visible = 1")
    wait_check(b, "expect node background actions = 0")


# The exit popup's yes button, in design points (the title's squeeze included).
EXIT_YES = (497.5, 434.4)
END_PLAY = (393, 550.4)


def test_exit(args):
    """Yes in the exit popup: a tab goes back where it came from; with nowhere to go, the end
    screen shows, still drawing, and plays again."""
    with Session(args.root) as s:
        b = s.browser
        b.set_size(360, 800, scale=3, mobile=True)
        came_from = s.server.url(WEBTEST + "/title_held.txt")
        b.navigate(came_from)
        open_title(b, s.url())
        # The phone's back button: the exit popup.
        b.evaluate("history.back()")
        wait_exit_popup(b)
        tap(b, EXIT_YES)
        b.wait_for("location.href === %r" % came_from, 20,
                   lambda: "the tab to go back to where it came from (it tried %r, at %r, %s entries)"
                   % tuple(b.evaluate(e) for e in ("window.mandaporaTest && mandaporaTest.leaving",
                                                   "location.href", "history.length")))
        log("yes went back to %s" % came_from)

    with Session(args.root) as s:
        b = s.browser
        b.set_size(360, 800, scale=3, mobile=True)
        open_title(b, s.url())
        # A tab opened on the game: nothing to go back to.
        b.page.send("Page.resetNavigationHistory")
        # The back button's own entry again, above the one entry left.
        b.evaluate("history.pushState({mandapora: true}, '')")
        b.evaluate("history.back()")
        wait_exit_popup(b)
        tap(b, EXIT_YES)
        wait_scene(b, "EndScreen", 20)
        require(b.evaluate("mandaporaTest.leaving") == "stay",
                "leaving was %r, not 'stay'" % b.evaluate("mandaporaTest.leaving"))
        # Frames go on, and so does the game's clock on them.
        clock = b.evaluate("mandaporaTest.gameTime()")
        wait_frames(b, 30)
        require(b.evaluate("mandaporaTest.gameTime()") > clock, "the end screen is a frozen frame")
        save(b.screenshot(), "exit_end_screen.png")
        tap(b, END_PLAY)
        wait_scene(b, "MainScreen", 20)
        log("with nowhere to go, yes showed the end screen, and its button played again")


MORE_APPS = (50, 704.8)
PADLOCK = (384, 508)


def test_gate(args):
    """More apps behind the parent's gate: a child's quick taps open nothing; a grown-up's hold of
    three seconds opens the address in a new tab on the lift, past the popup blocker."""
    with Session(args.root) as s:
        b = s.browser
        # The page again under /gate/, with an address for the more-apps button.
        folder = tempfile.mkdtemp(prefix="mandapora-gate-")
        try:
            for name in os.listdir(args.root):
                if name != "activity.cfg":
                    os.symlink(os.path.abspath(os.path.join(args.root, name)), os.path.join(folder, name))
            target = s.server.url(WEBTEST + "/title_held.txt")
            with open(os.path.join(folder, "activity.cfg"), "w") as f:
                f.write("otherAppsURL = %s\n" % target)
            s.server.add_mount("gate", folder)
            b.set_size(390, 844, scale=3, mobile=True)
            open_title(b, s.server.url("gate/index.html?seed=%d" % SEED))

            def tabs():
                return [t for t in b.page.send("Target.getTargets")["targetInfos"]
                        if t["type"] == "page" and t["url"] == target]

            tap(b, MORE_APPS)
            time.sleep(0.5)
            for _ in range(12):
                tap(b, PADLOCK)
                time.sleep(0.1)
            b.touch("start", *design_to_page(b, PADLOCK))
            time.sleep(1.5)
            b.touch("end", *design_to_page(b, PADLOCK))
            time.sleep(1.0)
            require(not tabs(), "a child's taps and a short press opened %s" % target)
            b.touch("start", *design_to_page(b, PADLOCK))
            time.sleep(3.4)
            b.touch("end", *design_to_page(b, PADLOCK))
            b.wait_for("true", 5, "the page")
            deadline = time.monotonic() + 10
            while not tabs():
                require(time.monotonic() < deadline, "a grown-up's hold opened no tab for %s (console: %s)"
                        % (target, [l for l in b.page.console if "AppActivity" in l]))
                time.sleep(0.2)
            require(not any("did not open a tab" in l for l in b.page.console),
                    "the popup blocker stopped the tab")
            log("the gate held for 3.4 s opened %s in a new tab" % target)
        finally:
            shutil.rmtree(folder, ignore_errors=True)

# The store's entries as the page's origin sees them: name -> its bytes as text (or a note of
# what else the value is).
READ_STORE = """new Promise((resolve, reject) => {
    const open = indexedDB.open('mandapora');
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
        const db = open.result, out = {};
        if (!db.objectStoreNames.contains('files')) { db.close(); resolve(out); return; }
        const tx = db.transaction('files', 'readonly');
        const c = tx.objectStore('files').openCursor();
        c.onsuccess = () => {
            const e = c.result;
            if (!e) return;
            const v = e.value;
            out[String(e.key)] = v instanceof Uint8Array ? new TextDecoder('latin1').decode(v) : '(' + typeof v + ')';
            e.continue();
        };
        tx.oncomplete = () => { db.close(); resolve(out); };
    };
})"""


def store_entries(b):
    return b.evaluate(READ_STORE)


def wait_store_idle(b, timeout=20):
    """The page's store has written everything it was given (nothing under way or waiting)."""
    return b.wait_for("(() => { const s = mandaporaTest.store(); return s && s.writing === 0 && s.waiting === 0; })()",
                      timeout, lambda: "the store to finish writing (%r)" % (b.evaluate("mandaporaTest.store()"),))


def notices(b):
    return b.evaluate("Array.from(mandaporaTest.notices)")


def test_storage_full(args):
    """A store too small for the couple picture says so in the page's toast and the game goes
    on; once space is there again the picture is written without another save, and a reload
    finds it."""
    with Session(args.root) as s:
        b = s.browser
        b.page.send("Storage.overrideQuotaForOrigin", {"origin": s.server.origin(), "quotaSize": 20000})
        run_script(b, s.url(script=WEBTEST + "/persist_set.txt"), args.timeout)
        b.wait_for("mandaporaTest.store().full", 20, lambda: "the store to find itself full (%r)"
                   % (b.evaluate("mandaporaTest.store()"),))
        full = notices(b)
        log("store full: %r, toast %r" % (b.evaluate("mandaporaTest.store()"), full))
        require(any("full" in n for n in full), "the toast did not say the storage is full: %r" % full)
        require("saveImage.png" not in store_entries(b), "the couple picture is in a store too small for it")
        frames = b.evaluate("mandaporaTest.frames")
        b.wait_for("mandaporaTest.frames > %d" % (frames + 30), 10, "the game to go on with the store full")
        # Space freed: the waiting files go through on their own.
        b.page.send("Storage.overrideQuotaForOrigin", {"origin": s.server.origin()})
        wait_store_idle(b, 90)
        after = notices(b)
        log("space again: toast %r" % after[len(full):])
        require(any("saved again" in n for n in after[len(full):]), "no word that the data is saved again: %r" % after)
        require(not b.evaluate("mandaporaTest.store().full"), "the store still says it is full")
        run_script(b, s.url(script=WEBTEST + "/persist_check.txt"), args.timeout)


def test_two_tabs(args):
    """A second tab plays but writes nothing, and says the game is open elsewhere; when the
    first closes it takes over, and its writes remove none of the first tab's files."""
    with Session(args.root) as s:
        first = s.browser
        run_script(first, s.url(script=WEBTEST + "/persist_set.txt"), args.timeout)
        wait_store_idle(first)
        kept = store_entries(first)
        require("saveImage.png" in kept and "settings.txt" in kept, "the first tab stored %r" % sorted(kept))
        second = first.new_tab()
        sound_on = s.add_script("sound_on.txt", "expect file saveImage.png 768x1024\nexpect state Music = 0\n"
                                "wait 4.2\ntapnode soundButton\nexpect state Music = 1\n")
        run_script(second, s.url(script=sound_on), args.timeout)
        state = second.evaluate("mandaporaTest.store()")
        log("second tab: store %r, toast %r" % (state, notices(second)))
        require(state["writer"] is False, "the second tab writes the store too: %r" % state)
        require(any("another tab" in n for n in notices(second)), "the second tab did not say the game is open elsewhere")
        require(store_entries(first) == kept, "the second tab's sound switch reached the store")
        # The first tab goes; the second keeps what changes from now on, and only that.
        first.page.send("Page.navigate", {"url": "about:blank"})
        second.wait_for("mandaporaTest.store().writer", 20, "the second tab to take over the store")
        # Reloaded, it reads what the first kept (the switch off) and turns the sound on.
        run_script(second, s.url(script=s.add_script("takes_over.txt", "expect state Music = 0\nwait 4.2\n"
                                                     "tapnode soundButton\nexpect state Music = 1\n")), args.timeout)
        wait_store_idle(second)
        now = store_entries(second)
        require(now.get("saveImage.png") == kept["saveImage.png"], "the couple picture changed or went: %r" % sorted(now))
        run_script(second, s.url(script=s.add_script("kept.txt", "expect file saveImage.png 768x1024\n"
                                                     "expect state Music = 1\n")), args.timeout)


# Pages without a store: no IndexedDB at all, and one that refuses to open (a private mode).
NO_STORE_CASES = [
    ("no indexedDB", "Object.defineProperty(window, 'indexedDB', {value: undefined, configurable: true});"),
    ("open refused", "IDBFactory.prototype.open = function () { throw new DOMException('no', 'InvalidStateError'); };"),
]


def test_no_store(args):
    """Without a usable IndexedDB the page starts and plays, saying once that nothing is kept."""
    for name, patch in NO_STORE_CASES:
        with Session(args.root) as s:
            b = s.browser
            b.page.send("Page.addScriptToEvaluateOnNewDocument", {"source": patch})
            run_script(b, s.url(script=WEBTEST + "/persist_set.txt"), args.timeout)
            said = [n for n in notices(b)]
            lines = [l for l in b.page.console if "nothing will be kept" in l]
            log("%s: toast %r, log %r" % (name, said, lines))
            require(len(said) == 1 and "keeps nothing" in said[0], "%s: the toast said %r" % (name, said))
            require(len(lines) == 1, "%s: %d log lines say nothing is kept" % (name, len(lines)))
            require(b.evaluate("mandaporaTest.store().kept") is False, "%s: the store thinks it keeps" % name)


# Entries the page did not write as it writes them, put in the store before it loads.
DAMAGE = r"""new Promise((resolve, reject) => {
    const open = indexedDB.open('mandapora', 1);
    open.onupgradeneeded = () => open.result.createObjectStore('files');
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
        const db = open.result, tx = db.transaction('files', 'readwrite'), store = tx.objectStore('files');
        const bytes = (t) => new TextEncoder().encode(t);
        store.put({timestamp: 5, mode: 16877}, 'settings.txt');          // a folder where a file belongs
        store.put(bytes('kept'), 'imageNameToSave.png');                  // a file of ours
        store.put(42, 'saveImage.png');                                   // a number
        store.put('noise', 'noise.txt');                                  // a string
        store.put(bytes('x'), '../escape.txt');                           // a name that leaves the folder
        store.put(bytes('x'), 7);                                         // a key that is no name
        store.put(bytes('x'), 'sub/dir.txt');                             // a path
        tx.oncomplete = () => { db.close(); resolve(true); };
        tx.onerror = () => reject(tx.error);
    };
}).then(() => new Promise((resolve, reject) => {
    // What emscripten's IDBFS kept for an earlier build: one file to take, two entries to drop.
    const open = indexedDB.open('/data', 21);
    open.onupgradeneeded = () => open.result.createObjectStore('FILE_DATA');
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
        const db = open.result, tx = db.transaction('FILE_DATA', 'readwrite'), store = tx.objectStore('FILE_DATA');
        store.put({timestamp: new Date(), mode: 16877}, '/data');
        store.put({timestamp: 5, mode: 33188, contents: new TextEncoder().encode('old')}, '/data/saveImage.png');
        store.put({timestamp: 5, mode: 16877}, '/data/settings.txt');   // a folder where a file belongs
        store.put('noise', '/data/noise');
        tx.oncomplete = () => { db.close(); resolve(true); };
        tx.onerror = () => reject(tx.error);
    };
}))"""


def test_damaged_store(args):
    """Damaged entries (ours and an earlier build's IDBFS) are dropped at start with one line,
    the rest is read (the earlier build's file taken into the store, its database gone), and
    the settings can be saved again."""
    with Session(args.root) as s:
        b = s.browser
        blank = s.add_script("blank.html", "<!doctype html><title>blank</title>")
        b.navigate(s.server.url(blank))
        b.evaluate(DAMAGE)
        check = s.add_script("damaged.txt", "expect file imageNameToSave.png\nexpect file saveImage.png\n"
                             "expect state Music = 1\nwait 4.2\ntapnode soundButton\nexpect state Music = 0\n")
        run_script(b, s.url(script=check), args.timeout)
        lines = [l for l in b.page.console if "damaged" in l and "dropped" in l]
        log("dropped: %r" % lines)
        require(len(lines) == 1 and "8 damaged entries" in lines[0], "not one line for eight damaged entries: %r" % lines)
        wait_store_idle(b)
        left = store_entries(b)
        require(sorted(left) == ["imageNameToSave.png", "saveImage.png", "settings.txt"], "the store holds %r" % sorted(left))
        require(left["saveImage.png"] == "old", "the earlier build's file is not the one taken")
        names = b.evaluate("indexedDB.databases().then((d) => d.map((x) => x.name))")
        require("/data" not in names, "the earlier build's database is still there: %r" % names)
        run_script(b, s.url(script=s.add_script("music_off.txt", "expect state Music = 0\n")), args.timeout)


def page_status(b, url, timeout=30):
    b.navigate(url)
    wait_started(b, timeout)
    return wait_script_end(b, timeout)[0]


def test_crafted_links(args):
    """Script mode runs only the page's own scripts, writes shots only into /tmp, and a wait of
    a million seconds leaves the page answering every animation frame."""
    with Session(args.root) as s:
        b = s.browser
        run_script(b, s.url(script=WEBTEST + "/persist_set.txt"), args.timeout)
        wait_store_idle(b)
        settings = store_entries(b)["settings.txt"]
        s.add_script("shot.txt", "shot /data/settings.txt\n")
        refused = ["data:text/plain,shot%20/data/settings.txt", "http://localhost:%d/%s/shot.txt" % (s.server.port, WEBTEST),
                   "index.html", "scripts/../index.html", "scripts/%2e%2e/index.html", "//example.org/scripts/x.txt"]
        for address in refused:
            status = page_status(b, s.server.url("index.html?script=" + urllib.parse.quote(address, safe="")))
            said = [l for l in b.page.console if "runs only the scripts of this page" in l]
            log("%s: %s, %r" % (address, status, said))
            require(status == "script failed" and said, "the page ran or fetched %s (%s)" % (address, status))
        status = page_status(b, s.url(script=WEBTEST + "/shot.txt"))
        require(status == "script failed" and any("shots go only into /tmp/" in l for l in b.page.console),
                "shot /data/settings.txt was not refused (%s)" % status)
        wait_store_idle(b)
        require(store_entries(b)["settings.txt"] == settings, "a script's shot wrote over the saved settings")
        # A wait of a million seconds: the page keeps getting animation frames and answering.
        b.navigate(s.url(script=s.add_script("long_wait.txt", "wait 1000000\n")))
        wait_started(b)
        start = b.evaluate("mandaporaTest.frames")
        gaps = b.evaluate("""new Promise((resolve) => {
            const times = [];
            const tick = (t) => { times.push(t); if (times.length < 30) requestAnimationFrame(tick);
                                  else resolve(times.slice(1).map((x, i) => x - times[i])); };
            requestAnimationFrame(tick);
        })""", timeout=20)
        log("animation frames during wait 1000000: longest gap %.0f ms, %d frames stepped"
            % (max(gaps), b.evaluate("mandaporaTest.frames") - start))
        require(max(gaps) < 250, "an animation frame waited %.0f ms during the wait" % max(gaps))
        require(b.evaluate("mandaporaTest.status") == "running", "the long wait ended")


CSP = "script-src 'self' 'wasm-unsafe-eval'"
WATCH_CSP = """window.__webtestCsp = [];
document.addEventListener('securitypolicyviolation', (e) => __webtestCsp.push(e.violatedDirective + ' ' + e.blockedURI));"""


def test_csp(args):
    """Served with a strict script policy the page starts, plays live (its worker too) and
    breaks no rule of the policy."""
    with Session(args.root, headers={"Cache-Control": "no-store", "Content-Security-Policy": CSP}) as s:
        b = s.browser
        b.page.send("Page.addScriptToEvaluateOnNewDocument", {"source": WATCH_CSP})
        b.page.send("Page.addScriptToEvaluateOnNewDocument", {"source": COUNT_ENCODES})
        run_script(b, s.url(script=photo_shoot_ready(s, False)), args.timeout)
        tap(b, (708, 964))
        wait_scene(b, "Photoshoot", 10)
        b.wait_for("__webtestEncodes.answered === 1", 20, "the worker to encode the couple picture")
        violations = b.evaluate("__webtestCsp")
        log("policy violations: %r" % violations)
        require(not violations, "the page broke its policy: %r" % violations)
        require_no_exception(b.page.console)


def make_build(root, into, marker):
    """A copy of the built page as a new build would be: its index.html marked, the service
    worker written again by the build's own script (so its cache's name is the build's)."""
    shutil.copytree(root, into)
    source = os.path.join(into, ".page-src")
    shutil.copytree(os.path.join(SOURCE_DIR, "hosts", "web", "page"), source)
    index = os.path.join(source, "index.html")
    with open(index) as f:
        text = f.read()
    with open(index, "w") as f:
        f.write(text.replace("<title>", '<meta name="mandapora-build" content="%s">\n<title>' % marker, 1))
    icons = ";".join(n for n in sorted(os.listdir(root)) if n.startswith("mandapora-icon-"))
    done = subprocess.run(["cmake", "-DPAGE_SRC=" + source, "-DOUT=" + into, "-DSCRIPTS=",
                           "-DCOPY=" + os.path.join(SOURCE_DIR, "engine", "render", "web", "decoder-worker.js"),
                           "-DEXTRA=" + icons,
                           # Its precompressed copies made again where the file changed.
                           "-DGZIP=" + (shutil.which("gzip") or ""), "-DBROTLI=" + (shutil.which("brotli") or ""),
                           "-P", os.path.join(SOURCE_DIR, "hosts", "web", "page.cmake")],
                          capture_output=True, text=True)
    require(done.returncode == 0, "page.cmake failed: %s" % done.stderr)
    shutil.rmtree(source)
    # Deployed later than the build before it (the server's Last-Modified answers revalidations).
    later = time.time() - {"first": 600, "second": 300}[marker]
    for folder, _dirs, files in os.walk(into):
        for name in files:
            os.utime(os.path.join(folder, name), (later, later))


CACHES = "caches.keys().then((k) => k.filter((n) => n.startsWith('mandapora-')))"
BUILD = "(document.querySelector('meta[name=mandapora-build]') || {content: 'first'}).content"
ACTIVITY_CFG = "new TextDecoder().decode(FS.readFile('/activity.cfg'))"


def launch(b, url):
    b.navigate(url)
    require(wait_started(b) == "running", "the page did not start (%s)" % b.evaluate("mandaporaTest.status"))
    b.wait_for("mandaporaTest.frames > 10", 30, "the game's first frames")


def test_new_build(args):
    """With ordinary caching headers an installed page takes a new build: the launch after the
    one that finds it runs it, and the old cache goes; the addresses' file edited on the server
    reaches the page at once; offline the page still starts, with what it last had."""
    work = tempfile.mkdtemp(prefix="mandapora-builds-")
    try:
        first, second = os.path.join(work, "first"), os.path.join(work, "second")
        make_build(args.root, first, "first")
        make_build(args.root, second, "second")
        with Session(first, headers={"Cache-Control": "max-age=3600"}) as s:
            b = s.browser
            url = s.server.url("index.html")
            launch(b, url)
            b.wait_for("navigator.serviceWorker.controller && %s.then((k) => k.length === 1)" % CACHES, 60,
                       "the service worker to take the page and fill its cache")
            old = b.evaluate(CACHES)
            s.server.serve(second)
            launch(b, url)
            log("relaunched on the second build: build %r, caches %r" % (b.evaluate(BUILD), b.evaluate(CACHES)))
            b.wait_for("%s.then((k) => k.length === 1 && k[0] !== %r)" % (CACHES, old[0]), 60,
                       lambda: "the new build's cache alone (caches %r)" % b.evaluate(CACHES))
            launch(b, url)
            require(b.evaluate(BUILD) == "second", "the launch after the update runs build %r" % b.evaluate(BUILD))
            with open(os.path.join(second, "activity.cfg"), "a") as f:
                f.write("otherAppsURL = https://example.org/edited\n")
            launch(b, url)
            require("example.org/edited" in b.evaluate(ACTIVITY_CFG), "the edited activity.cfg did not reach the page")
            s.server.close()
            launch(b, url)
            log("offline: build %r, status %r" % (b.evaluate(BUILD), b.evaluate("mandaporaTest.status")))
            require(b.evaluate(BUILD) == "second", "offline the page is build %r" % b.evaluate(BUILD))
            require("example.org/edited" in b.evaluate(ACTIVITY_CFG), "offline the addresses' file is not the last one")
    finally:
        shutil.rmtree(work, ignore_errors=True)


def test_soak(args):
    """Script-mode play (the monkey: taps, drags, scene changes, photo sessions) for
    --minutes: the renderer's memory, once warm, stays flat, and so does the game's heap."""
    with Session(args.root) as s:
        b = s.browser
        b.navigate(s.url(script=s.add_script("soak.txt", "monkey 1000000000 --seed 7\n")))
        wait_started(b)
        samples = []
        start = time.monotonic()
        end = start + args.minutes * 60
        while time.monotonic() < end:
            time.sleep(10)
            status = b.evaluate("mandaporaTest.status")
            require(status == "running", "the monkey stopped: %s" % status)
            m = b.renderer_memory()
            m["heap_mb"] = b.evaluate("Module.HEAPU8.length") / 1e6
            m["frames"] = b.evaluate("mandaporaTest.frames")
            m["t"] = time.monotonic() - start
            samples.append(m)
            log("%(t)5.0f s: %(frames)8d frames, renderer %(rss_kb)7d kB resident (%(anon_kb)7d kB anonymous), "
                "%(frame_maps)3d frame-sized mappings, heap %(heap_mb).0f MB" % m)
        require(len(samples) >= 6, "too few samples for --minutes %s" % args.minutes)
        # Warm after a third of the run (every scene and picture met); the garbage collector makes
        # each sample swing, so the lowest of the middle third stands against the lowest of the last.
        third = len(samples) // 3
        middle, last = samples[third:2 * third], samples[2 * third:]
        low = lambda part, key: min(m[key] for m in part)
        grown = (low(last, "anon_kb") - low(middle, "anon_kb")) / 1024
        maps = low(last, "frame_maps") - low(middle, "frame_maps")
        heap = samples[-1]["heap_mb"] - middle[0]["heap_mb"]
        log("from %.0f s to %.0f s: anonymous memory %+.0f MB, frame-sized mappings %+d, heap %+.0f MB (lowest of each part)"
            % (middle[0]["t"], last[-1]["t"], grown, maps, heap))
        # Each picture kept by mistake is 1 to 2 MB of it (the leak this found grew 4 MB a second);
        # the mappings' count swings with the collector, so it is only shown.
        require(grown < 48, "the renderer's anonymous memory grew %.0f MB once warm" % grown)
        require(heap <= 32, "the game's heap grew %.0f MB once warm" % heap)


# ----------------------------------------------------------------------------- a phone's page

# Phones' pixel ratios the page is tried at, with the browser's mobile viewport.
PHONE_SCALES = (2, 3)
PORTRAIT = (390, 844)
LANDSCAPE = (844, 390)

HINT_STATE = """(() => {
    const h = document.getElementById('turn-phone');
    const shown = !!h && getComputedStyle(h).display !== 'none';
    const top = document.elementFromPoint(innerWidth / 2, innerHeight / 2);
    return {shown: shown, onTop: shown && (top === h || h.contains(top)),
            text: h ? h.textContent.trim() : '', frames: mandaporaTest.frames,
            waiting: !!(window.mandaporaPage && mandaporaPage.waiting)};
})()"""


def test_turn_phone(args):
    """Sideways, a phone shows the picture asking to turn it and the game waits: no frames
    stepped, taps do nothing; turned back, the picture goes and the game plays on."""
    for scale in PHONE_SCALES:
        with Session(args.root, PORTRAIT, scale=scale, mobile=True) as s:
            b = s.browser
            b.navigate(s.url())
            wait_started(b)
            wait_scene(b, "MainScreen", 30)
            wait_check(b, "expect touchable")  # the title takes touches two seconds after it is built
            require(not b.evaluate(HINT_STATE)["shown"], "at %d: the hint shows on an upright phone" % scale)

            b.set_size(*LANDSCAPE, scale=scale, mobile=True)
            b.wait_for("(%s).shown" % HINT_STATE, 5, "the hint to show on a sideways phone")
            time.sleep(0.3)
            first = b.evaluate(HINT_STATE)
            log("at %d, sideways: %r" % (scale, first))
            save(b.screenshot(), "turn_phone_%d.png" % scale)
            require(first["onTop"], "at %d: the hint is not over the game" % scale)
            require(first["text"] == "", "at %d: the hint has words a child must read: %r" % (scale, first["text"]))
            # Where the play button was, and the middle of the screen.
            tap_page(b, LANDSCAPE[0] / 2, LANDSCAPE[1] / 2)
            tap_page(b, LANDSCAPE[0] / 2, LANDSCAPE[1] * 0.6)
            time.sleep(1.5)
            later = b.evaluate(HINT_STATE)
            require(later["frames"] == first["frames"],
                    "at %d: the game stepped %d frames behind the hint" % (scale, later["frames"] - first["frames"]))
            require(b.evaluate("mandaporaTest.runningScene()") == "MainScreen",
                    "at %d: a tap on the hint reached the game" % scale)

            b.set_size(*PORTRAIT, scale=scale, mobile=True)
            b.wait_for("!(%s).shown" % HINT_STATE, 5, "the hint to go on an upright phone")
            b.wait_for("mandaporaTest.frames > %d" % later["frames"], 5, "the game to step again")
            tap(b, PLAY_BUTTON)
            wait_scene(b, "LevelScreen", 20)
            log("at %d: upright again, the play button played" % scale)


# The loading screen's state: its play button, the lost-signal picture and the retry button
# (null where not shown, else their boxes in CSS pixels), and its words (none).
LOADING_STATE = """(() => {
    const shown = (id) => {
        const e = document.getElementById(id);
        if (!e || getComputedStyle(e).display === 'none' || !e.isConnected) return null;
        const r = e.getBoundingClientRect();
        return [r.left, r.top, r.width, r.height];
    };
    const screen = document.getElementById('mandapora-loading');
    return {play: shown('mandapora-play'), lost: shown('mandapora-offline'), retry: shown('mandapora-retry'),
            text: screen ? screen.textContent.trim() : '', breathing: !!document.getElementById('mandapora-play')
            && document.getElementById('mandapora-play').getAnimations().length > 0,
            retries: (window.mandaporaTest && mandaporaTest.loadingRetries) || []};
})()"""


def box_pixels(b, box):
    """A CSS-pixel box [left, top, width, height] as the screenshot's PIL box."""
    return tuple(int(round(v * b.scale)) for v in (box[0], box[1], box[0] + box[2], box[1] + box[3]))


def is_maroon(r, g, b):
    return 90 < r < 220 and g < 70 and 30 < b < 100


# The time of the game's clock at the first frame the title runs, watched from the page's frames.
TITLE_AT = """new Promise((resolve) => {
    const f = () => (mandaporaTest.runningScene() === 'MainScreen' ? resolve(mandaporaTest.gameTime())
                                                                  : requestAnimationFrame(f));
    f();
})"""


def test_first_tap(args):
    """A phone's page: the loading screen ends with a breathing play button over the engine's held
    splash, nothing sounding and the game's clock still; its tap unlocks Web Audio and sets the
    back button's trap; the splash then plays its two seconds from the tap with its music, the
    title's voice follows, and the browser never refuses an AudioContext."""
    for scale in PHONE_SCALES:
        with Session(args.root, PORTRAIT, scale=scale, mobile=True) as s:
            b = s.browser
            b.page.send("Page.addScriptToEvaluateOnNewDocument", {"source": AUDIO_WATCH})
            b.navigate(s.url())
            wait_started(b, tap=False)
            b.wait_for("(%s).play" % LOADING_STATE, 60, "the loading screen's play button")
            # The engine holds its first frame under the button: nothing stepped, nothing heard.
            b.evaluate("new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)))")
            held = b.evaluate(LOADING_STATE)
            shot = b.screenshot()
            save(shot, "first_tap_button_%d.png" % scale)
            log("at %d, held: %r, frames %r, clock %r, contexts %r" % (
                scale, held, b.evaluate("mandaporaTest.frames"), b.evaluate("mandaporaTest.gameTime()"),
                b.evaluate("__webtestAudio.states()")))
            require(held["text"] == "", "at %d: the loading screen has words: %r" % (scale, held["text"]))
            require(held["breathing"], "at %d: the play button does not breathe" % scale)
            require(held["lost"] is None, "at %d: the lost signal shows on a good link" % scale)
            button = box_pixels(b, held["play"])
            require(colour_share(shot, button, is_gold) > 0.1 and colour_share(shot, button, is_maroon) > 0.1,
                    "at %d: the play button is not gold and maroon (%.2f gold, %.2f maroon)"
                    % (scale, colour_share(shot, button, is_gold), colour_share(shot, button, is_maroon)))
            require(b.evaluate("mandaporaTest.gameTime()") == 0, "at %d: the game ran before the start tap" % scale)
            require(b.evaluate("__webtestAudio.states()") == [], "at %d: an AudioContext was made before the tap: %r"
                    % (scale, b.evaluate("__webtestAudio.states()")))
            require(sounds(b) == [], "at %d: sounds started before the tap: %r" % (scale, sounds(b)))
            require(b.evaluate("history.state") is None, "at %d: the back button's trap was set without a gesture" % scale)

            b.start_tap()
            title_at = b.evaluate(TITLE_AT, timeout=30)
            b.wait_for("__webtestAudio.states().includes('running')", 5,
                       lambda: "at %d: the context to run after the start tap (%r)"
                       % (scale, b.evaluate("__webtestAudio.states()")))
            # The canvas showed the same picture under the button: no jump when the screen goes.
            wait_scene(b, "MainScreen", 20)
            log("at %d: the title at %.3f s of game time" % (scale, title_at))
            require(1.99 <= title_at <= 2.1, "at %d: the splash lasted %.3f s of game time from the tap, not 2"
                    % (scale, title_at))
            require(b.evaluate("history.state && history.state.mandapora") is True,
                    "at %d: no back-button entry after the start tap" % scale)
            b.wait_for("mandaporaTest.soundsStarted.includes('Mandapora_1.mp3')", 10,
                       lambda: "at %d: the title's voice after the start tap (started: %r)" % (scale, sounds(b)))
            b.wait_for("mandaporaTest.soundsStarted.includes('music 3.mp3')", 60,
                       lambda: "at %d: the splash's music after the start tap (started: %r)" % (scale, sounds(b)))
            log("at %d: after the start tap: %r" % (scale, sounds(b)))
            refused = [l for l in b.page.browser_log + b.page.console if "AudioContext" in l]
            log("at %d: the browser's messages: %r" % (scale, b.page.browser_log))
            require(not refused, "at %d: the browser spoke of the AudioContext: %r" % (scale, refused))


def test_splash_held(args):
    """The engine's held splash under the play button is the loading screen's picture, in the same
    place: the screen going at the tap changes nothing but the button."""
    with Session(args.root, PORTRAIT, scale=3, mobile=True) as s:
        b = s.browser
        b.navigate(s.url())
        wait_started(b, tap=False)
        b.wait_for("(%s).play" % LOADING_STATE, 60, "the loading screen's play button")
        with_button = b.screenshot()
        button = box_pixels(b, b.evaluate(LOADING_STATE)["play"])
        b.evaluate("document.getElementById('mandapora-loading').style.visibility = 'hidden', true")
        b.evaluate("new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)))")
        canvas = b.screenshot()
        save(with_button, "splash_held_loading.png")
        save(canvas, "splash_held_canvas.png")
        # The button and its glow, breathing, left out.
        pad = int((button[2] - button[0]) * 0.1)
        mask = Image.new("RGB", with_button.size, (0, 0, 0))
        left, right = with_button.copy(), canvas.copy()
        for pic in (left, right):
            pic.paste(mask.crop((0, 0, button[2] - button[0] + 2 * pad, button[3] - button[1] + 2 * pad)),
                      (button[0] - pad, button[1] - pad))
        same = compare(left, right)
        log("the loading screen against the held canvas: %s" % same)
        require(same.close(args.tolerance * 2), "the loading screen and the engine's splash differ (%s)" % same)


# The page as the installed app or a tab, its browser letting it sound before a gesture or not
# (stubbed: headless Chromium is always a tab, and its policy always wants a gesture).
INSTALLED_CASES = [
    ("a tab that may sound", False, "allowed", True),
    ("the installed app that may not", True, "allowed-muted", True),
    ("the installed app that may sound", True, "allowed", False),
]
AS_INSTALLED = """(() => {
    const media = window.matchMedia.bind(window);
    window.matchMedia = (q) => (%s && /display-mode: *(fullscreen|standalone)/.test(q)
        ? {matches: true, media: q, addEventListener() {}, removeEventListener() {}} : media(q));
    navigator.getAutoplayPolicy = () => %s;
})()"""


def test_installed_start(args):
    """A tab always waits for the start tap; the installed app waits only where its browser would
    not let it sound, and otherwise starts by itself."""
    with Session(args.root, PORTRAIT, scale=2, mobile=True) as s:
        b = s.browser
        for name, installed, policy, waits in INSTALLED_CASES:
            added = b.page.send("Page.addScriptToEvaluateOnNewDocument",
                                {"source": AS_INSTALLED % ("true" if installed else "false", json.dumps(policy))})
            b.navigate(s.url())
            wait_started(b, tap=False)
            if waits:
                b.wait_for("(%s).play" % LOADING_STATE, 60, "%s: the play button" % name)
                require(b.evaluate("mandaporaTest.gameTime()") == 0, "%s: the game ran before the start tap" % name)
                b.start_tap()
            else:
                b.wait_for("mandaporaTest.frames > 0", 60, "%s: the game to start by itself" % name)
                require(not b.evaluate("(%s).play" % LOADING_STATE), "%s: the play button shows" % name)
            wait_scene(b, "MainScreen", 30)
            require(not b.evaluate("!!document.getElementById('mandapora-loading')"),
                    "%s: the loading screen stays over the title" % name)
            log("%s: %s" % (name, "waited for the start tap" if waits else "started by itself"))
            b.page.send("Page.removeScriptToEvaluateOnNewDocument", {"identifier": added["identifier"]})


def test_loading_retry(args):
    """The first packs cut on their way: the loading screen shows the lost signal and a round retry
    button, no words; it tries again by itself every few seconds, at the button's tap, and when
    the browser is online again, and then the game starts."""
    with Session(args.root) as s:
        b = s.browser
        s.server.link.hold("/packs/")
        b.navigate(s.url())
        b.wait_for("performance.getEntriesByType('resource').some((e) => e.name.endsWith('/mandapora.wasm'))", 30,
                   "the wasm to arrive")
        s.server.link.set_offline(True)
        b.wait_for("(%s).retry" % LOADING_STATE, 15, "the lost signal and the retry button on the loading screen")
        lost = b.evaluate(LOADING_STATE)
        shot = b.screenshot()
        save(shot, "loading_lost.png")
        log("cut: %r" % lost)
        require(lost["lost"] is not None, "no lost signal beside the retry button")
        require(lost["text"] == "", "the loading screen has words: %r" % lost["text"])
        require(lost["play"] is None, "the play button shows without the first packs")
        require(colour_share(shot, box_pixels(b, lost["lost"]), is_red) > 0.02, "the lost signal is not struck in red")
        retry_box = box_pixels(b, lost["retry"])
        log("the retry button: %.2f gold, %.2f maroon" % (colour_share(shot, retry_box, is_gold),
                                                          colour_share(shot, retry_box, is_maroon)))
        require(colour_share(shot, retry_box, is_gold) > 0.03 and colour_share(shot, retry_box, is_maroon) > 0.2,
                "the retry button is not the game's gold and maroon")
        # By itself, a few seconds later; cut again, the picture comes back.
        b.wait_for("(%s).retries.includes('timer')" % LOADING_STATE, 10, "a retry by itself")
        b.wait_for("(%s).retry" % LOADING_STATE, 15, "the retry button after a retry by itself")
        # The button's tap, still cut.
        retry = b.evaluate(LOADING_STATE)["retry"]
        tap_page(b, retry[0] + retry[2] / 2, retry[1] + retry[3] / 2)
        b.wait_for("(%s).retries.slice(-1)[0] === 'tap'" % LOADING_STATE, 5,
                   lambda: "a retry at the button's tap (%r)" % b.evaluate(LOADING_STATE)["retries"])
        b.wait_for("(%s).retry" % LOADING_STATE, 15, "the retry button after the tap's retry")
        # The browser offline, the link back, the browser online: it goes on by itself.
        b.page.send("Network.enable")
        conditions = {"latency": 0, "downloadThroughput": -1, "uploadThroughput": -1}
        b.page.send("Network.emulateNetworkConditions", dict(conditions, offline=True))
        s.server.link.set_offline(False)
        s.server.link.release("/packs/")
        b.page.send("Network.emulateNetworkConditions", dict(conditions, offline=False))
        b.wait_for("(%s).retries.slice(-1)[0] === 'online'" % LOADING_STATE, 10,
                   lambda: "a retry when the browser is online (%r)" % b.evaluate(LOADING_STATE)["retries"])
        wait_started(b)
        wait_scene(b, "MainScreen", 30)
        log("retries: %r" % b.evaluate(LOADING_STATE)["retries"])


def cream_fraction(picture):
    """The share of a picture's pixels in the sign medallion's cream and gold."""
    pixels = list(picture.getdata())
    return sum(1 for r, g, b in pixels if r > 230 and g > 190 and b > 120 and r - b > 20) / max(1, len(pixels))


def test_saved_sign(args):
    """A photo saved in live play: the game's sign beside the save button, and the page's toast
    telling where the browser put it."""
    size = (540, 900)
    with Session(args.root, size) as s:
        b = s.browser
        run_script(b, s.url(script=photo_shoot_ready(s, False)), args.timeout)
        tap(b, (708, 964))
        wait_scene(b, "Photoshoot", 10)
        wait_game_time(b, 1.8)
        tap(b, CAMERA_SHUTTER)
        wait_game_time(b, 2.5)
        box = page_box(b, (SAVED_SIGN[0] - 50, SAVED_SIGN[1] + 50), (SAVED_SIGN[0] + 50, SAVED_SIGN[1] - 50))
        before = cream_fraction(b.screenshot().crop(box))
        require(not any("download" in n.lower() for n in notices(b)), "a toast told of a download before the save")
        tap(b, SAVE_PHOTO)
        toast = b.wait_for("(() => { const t = document.getElementById('notice');"
                           " return t && t.classList.contains('shown') && t.textContent; })()", 5,
                           "the page's toast after the save")
        time.sleep(0.3)
        shot = b.screenshot()
        save(shot, "saved_sign.png")
        after = cream_fraction(shot.crop(box))
        log("toast %r; the sign's cream and gold: %.2f before, %.2f after" % (toast, before, after))
        require("download" in toast.lower(), "the toast does not say where the picture went: %r" % toast)
        require(after - before > 0.25, "no sign beside the save button (cream %.2f -> %.2f)" % (before, after))
        wait_game_time(b, 2.5)
        gone = cream_fraction(b.screenshot().crop(box))
        require(gone - before < 0.1, "the sign stays (cream %.2f)" % gone)


TESTS = {
    "repeat": test_repeat,
    "touch": test_touch,
    "round": test_round,
    "fingers": test_fingers,
    "exit": test_exit,
    "gate": test_gate,
    "reload": test_reload,
    "context-loss": test_context_loss,
    "photo-context-loss": test_photo_context_loss,
    "context-storm": test_context_storm,
    "bands": test_bands,
    "band-touch": test_band_touch,
    "audio": test_audio,
    "live-save": test_live_save,
    "back-key": test_back_key,
    "background": test_background,
    "storage-full": test_storage_full,
    "two-tabs": test_two_tabs,
    "no-store": test_no_store,
    "damaged-store": test_damaged_store,
    "crafted-links": test_crafted_links,
    "csp": test_csp,
    "new-build": test_new_build,
    "soak": test_soak,
    "turn-phone": test_turn_phone,
    "first-tap": test_first_tap,
    "splash-held": test_splash_held,
    "loading-retry": test_loading_retry,
    "installed-start": test_installed_start,
    "saved-sign": test_saved_sign,
    "first-visit": test_first_visit,
    "offline-replay": test_offline_replay,
    "pack-wait": test_pack_wait,
    "pack-drop": test_pack_drop,
    "child-pace": test_child_pace,
    "slow4g": test_slow4g,
}


def _terminated(_signum, _frame):
    raise KeyboardInterrupt


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--root", default=os.path.join(SOURCE_DIR, "build", "web"),
                        help="the built page's folder (default: build/web of the source tree)")
    parser.add_argument("--timeout", type=float, default=600,
                        help="seconds a script may run before the test fails")
    parser.add_argument("--tolerance", type=float, default=2.0,
                        help="mean channel difference two pictures may have and still be the same")
    parser.add_argument("--phone", type=float, default=0, metavar="RATIO",
                        help="touch, back-key, background: as a 390 x 844 phone of this device-pixel ratio")
    parser.add_argument("--minutes", type=float, default=3,
                        help="for 'soak': how long the page plays")
    parser.add_argument("--rate", type=int, default=0,
                        help="the emulated link's bytes a second, shared by every connection (0: no limit)")
    parser.add_argument("--rtt", type=float, default=0, help="the emulated link's round trip, ms")
    parser.add_argument("test", choices=["script"] + sorted(TESTS))
    parser.add_argument("script", nargs="?", help="for 'script': the script's path on the page")
    args = parser.parse_args()
    # CTest's timeout and a Ctrl-C both end the test through its clean-up.
    signal.signal(signal.SIGTERM, _terminated)
    if args.test == "script" and not args.script:
        parser.error("'script' needs the script's path, e.g. scripts/shell_level_map.txt")
    try:
        (test_script if args.test == "script" else TESTS[args.test])(args)
    except WebTestError as e:
        print("FAILED: %s" % e, flush=True)
        return 1
    except KeyboardInterrupt:
        print("FAILED: interrupted", flush=True)
        return 1
    print("passed", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
