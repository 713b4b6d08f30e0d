"""Headless Chromium driven through the DevTools protocol, and the static server it loads from.

The web tests need three things and nothing more: a static server for the built page on a free
port of 127.0.0.1, one headless Chromium with a fresh profile, and a DevTools connection to its
page to navigate, evaluate, read the console, send touches and take screenshots. Every wait is
bounded and says what it waited for; Chromium and the temporary profile go away on every exit,
a failing one or an interrupted one included.
"""

import base64
import ctypes
import io
import json
import os
import queue
import shutil
import signal
import sys
import subprocess
import tempfile
import threading
import time
import urllib.request

import websocket  # Debian's python3-websocket
from PIL import Image  # Debian's python3-pil

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import web_server  # noqa: E402  (the project's own static server)


class WebTestError(Exception):
    """A test failure or a page that did not answer: the message says which."""


# ----------------------------------------------------------------------------- static server

class StaticServer(web_server.Server):
    """Serves `root` (and `mounts`, prefix -> folder) on a free port of 127.0.0.1, as
    tools/setup.sh web does (the precompressed copies by Accept-Encoding), with `headers` on every
    answer (by default `Cache-Control: no-store`: every test starts cold); over an emulated link
    when rate (bytes a second, shared by every connection) and rtt_ms are given. `serve(root)`
    puts another folder at the root from the next request on, as a deployment of a new build
    does; link.set_offline(True) drops the network."""

    def __init__(self, root, mounts=None, headers=None, rate=0, rtt_ms=0):
        super().__init__(root, 0, rate, rtt_ms, mounts=mounts,
                         headers={"Cache-Control": "no-store"} if headers is None else dict(headers))

    def add_mount(self, prefix, folder):
        """Serves folder under /prefix/ from now on."""
        self._site["mounts"][prefix] = folder


# ----------------------------------------------------------------------------- DevTools

class DevTools:
    """One page target's DevTools connection: commands, events, the console kept as lines, and the
    browser's own messages about the page (its warnings, Log.entryAdded) in browser_log."""

    def __init__(self, ws_url, timeout):
        self._ws = websocket.create_connection(ws_url, timeout=timeout, suppress_origin=True)
        # The reader waits as long as the page is quiet; each command has its own limit.
        self._ws.settimeout(None)
        self._timeout = timeout
        self._next_id = 0
        self._lock = threading.Lock()
        self._replies = {}
        self._reply_ready = threading.Condition(self._lock)
        self._events = queue.Queue()
        self.console = []
        self.browser_log = []
        self._closed = False
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()

    def _read(self):
        while True:
            try:
                raw = self._ws.recv()
            except Exception:
                break
            if not raw:
                continue
            msg = json.loads(raw)
            if "id" in msg:
                with self._lock:
                    self._replies[msg["id"]] = msg
                    self._reply_ready.notify_all()
                continue
            method = msg.get("method")
            params = msg.get("params", {})
            if method == "Runtime.consoleAPICalled":
                self.console.append(" ".join(_console_text(a) for a in params.get("args", [])))
            elif method == "Runtime.exceptionThrown":
                details = params.get("exceptionDetails", {})
                exc = details.get("exception", {})
                self.console.append("uncaught: " + (exc.get("description") or details.get("text", "?")))
            elif method == "Log.entryAdded":
                entry = params.get("entry", {})
                self.browser_log.append("%s: %s" % (entry.get("level", "?"), entry.get("text", "")))
            self._events.put((method, params))
        with self._lock:
            self._closed = True
            self._reply_ready.notify_all()

    def send(self, method, params=None, timeout=None):
        with self._lock:
            self._next_id += 1
            cid = self._next_id
        self._ws.send(json.dumps({"id": cid, "method": method, "params": params or {}}))
        deadline = time.monotonic() + (timeout or self._timeout)
        with self._lock:
            while cid not in self._replies:
                left = deadline - time.monotonic()
                if self._closed:
                    raise WebTestError("the browser closed its DevTools connection during %s" % method)
                if left <= 0:
                    raise WebTestError("no answer to %s within %.0f s" % (method, timeout or self._timeout))
                self._reply_ready.wait(left)
            reply = self._replies.pop(cid)
        if "error" in reply:
            raise WebTestError("%s failed: %s" % (method, reply["error"].get("message")))
        return reply.get("result", {})

    def wait_event(self, method, timeout, predicate=lambda p: True):
        deadline = time.monotonic() + timeout
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                raise WebTestError("no %s event within %.0f s" % (method, timeout))
            try:
                name, params = self._events.get(timeout=min(left, 0.5))
            except queue.Empty:
                continue
            if name == method and predicate(params):
                return params

    def drain_events(self):
        while not self._events.empty():
            self._events.get_nowait()

    def close(self):
        try:
            self._ws.close()
        except Exception:
            pass


def _console_text(arg):
    if "value" in arg:
        v = arg["value"]
        return v if isinstance(v, str) else json.dumps(v)
    return arg.get("description", arg.get("type", ""))


# ----------------------------------------------------------------------------- browser

def _die_with_parent():
    # A runner killed outright (a CTest timeout) takes Chromium with it; its children follow it.
    try:
        libc = ctypes.CDLL(None, use_errno=True)
        libc.prctl(1, signal.SIGKILL)  # PR_SET_PDEATHSIG
    except (OSError, AttributeError):
        pass


def find_chromium():
    for candidate in (os.environ.get("MANDAPORA_CHROMIUM"), shutil.which("chromium"),
                      shutil.which("chromium-browser"), "/usr/lib/chromium/chromium"):
        if candidate and os.path.exists(candidate):
            return candidate
    raise WebTestError("no Chromium found: run tests/web/install-deps.sh or set MANDAPORA_CHROMIUM")


class Browser:
    """A headless Chromium with a fresh profile and one page at width x height CSS pixels."""

    def __init__(self, width=540, height=900, timeout=30, scale=1, mobile=False):
        self.width, self.height = width, height
        self.scale, self.mobile = scale, mobile
        self._profile = tempfile.mkdtemp(prefix="mandapora-chromium-")
        self._proc = None
        self.page = None
        try:
            self._start(timeout)
        except BaseException:
            self.close()
            raise

    def _start(self, timeout):
        args = [find_chromium(), "--headless",
                # WebGL on the CPU: SwiftShader through ANGLE (no GPU on the test machines).
                "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
                "--disable-background-networking", "--disable-component-update",
                "--no-first-run", "--no-default-browser-check", "--disable-sync",
                "--disable-quic", "--disable-extensions", "--mute-audio",
                # Frames keep coming in a page nobody looks at.
                "--disable-background-timer-throttling", "--disable-renderer-backgrounding",
                "--disable-backgrounding-occluded-windows",
                "--window-size=%d,%d" % (self.width, self.height),
                "--user-data-dir=" + self._profile,
                "--remote-debugging-port=0", "--remote-debugging-address=127.0.0.1",
                "about:blank"]
        if hasattr(os, "geteuid") and os.geteuid() == 0:
            args.insert(2, "--no-sandbox")
        self._log = open(os.path.join(self._profile, "chromium.log"), "wb")
        # A session of its own, so that the wrapper script and every child go with one signal.
        # Chromium leaves scratch folders in TMPDIR; inside the profile they go with it.
        scratch = os.path.join(self._profile, "tmp")
        os.mkdir(scratch)
        env = dict(os.environ, TMPDIR=scratch)
        self._proc = subprocess.Popen(args, stdin=subprocess.DEVNULL, stdout=self._log, env=env,
                                      stderr=subprocess.STDOUT, start_new_session=True,
                                      preexec_fn=_die_with_parent)
        port_file = os.path.join(self._profile, "DevToolsActivePort")
        deadline = time.monotonic() + timeout
        port = None
        while port is None:
            if self._proc.poll() is not None:
                raise WebTestError("Chromium exited at start (status %d): %s"
                                   % (self._proc.returncode, self._log_tail()))
            if time.monotonic() > deadline:
                raise WebTestError("Chromium opened no DevTools port within %d s" % timeout)
            try:
                with open(port_file) as f:
                    first = f.readline().strip()
                if first:
                    port = int(first)
            except (OSError, ValueError):
                time.sleep(0.1)
        targets = None
        while not targets:
            try:
                with urllib.request.urlopen("http://127.0.0.1:%d/json/list" % port, timeout=5) as r:
                    targets = [t for t in json.load(r) if t.get("type") == "page"]
            except OSError:
                pass
            if not targets:
                if time.monotonic() > deadline:
                    raise WebTestError("Chromium shows no page target within %d s" % timeout)
                time.sleep(0.1)
        self._port = port
        self._timeout = timeout
        self.page = DevTools(targets[0]["webSocketDebuggerUrl"], timeout)
        self.target = targets[0]["id"]
        self._tabs = []
        self.page.send("Runtime.enable")
        self.page.send("Page.enable")
        self.page.send("Log.enable")
        self.set_size(self.width, self.height, self.scale, self.mobile)

    def renderer_memory(self):
        """The page's renderer processes as the system sees them: resident kB, anonymous kB, and
        how many mappings are the size of a 540 x 900 RGBA frame (1.8 to 2.1 MB)."""
        total = {"rss_kb": 0, "anon_kb": 0, "frame_maps": 0}
        session = os.getsid(self._proc.pid)
        for pid in os.listdir("/proc"):
            if not pid.isdigit():
                continue
            try:
                if os.getsid(int(pid)) != session:
                    continue
                with open("/proc/%s/cmdline" % pid, "rb") as f:
                    if b"--type=renderer" not in f.read():
                        continue
                with open("/proc/%s/smaps_rollup" % pid) as f:
                    for line in f:
                        key, _, rest = line.partition(":")
                        if key in ("Rss", "Anonymous"):
                            total["rss_kb" if key == "Rss" else "anon_kb"] += int(rest.split()[0])
                with open("/proc/%s/maps" % pid) as f:
                    for line in f:
                        fields = line.split()
                        lo, hi = (int(x, 16) for x in fields[0].split("-"))
                        if len(fields) == 5 and 1_800_000 <= hi - lo <= 2_100_000:
                            total["frame_maps"] += 1
            except (OSError, ProcessLookupError, ValueError):
                continue
        return total

    def new_tab(self):
        """Another tab of the same browser (the same profile and storage): a Browser-like handle
        whose page, navigate, evaluate and wait_for work as this one's; close_tab ends it."""
        target = self.page.send("Target.createTarget", {"url": "about:blank"})["targetId"]
        with urllib.request.urlopen("http://127.0.0.1:%d/json/list" % self._port, timeout=5) as r:
            found = [t for t in json.load(r) if t.get("id") == target]
        if not found:
            raise WebTestError("the new tab %s has no DevTools target" % target)
        tab = object.__new__(Browser)
        tab.width, tab.height = self.width, self.height
        tab._proc, tab._profile, tab._port, tab._timeout, tab._tabs = None, None, self._port, self._timeout, []
        tab.page = DevTools(found[0]["webSocketDebuggerUrl"], self._timeout)
        tab.target = target
        tab.page.send("Runtime.enable")
        tab.page.send("Page.enable")
        tab.set_size(self.width, self.height)
        self._tabs.append(tab)
        return tab

    def close_tab(self, tab):
        """Closes a tab as a person does (its pagehide runs)."""
        self.page.send("Target.closeTarget", {"targetId": tab.target})
        tab.page.close()
        tab.page = None
        if tab in self._tabs:
            self._tabs.remove(tab)

    def _log_tail(self):
        try:
            with open(os.path.join(self._profile, "chromium.log"), "rb") as f:
                return f.read()[-2000:].decode("utf-8", "replace")
        except OSError:
            return "(no log)"

    def set_size(self, width, height, scale=1, mobile=False):
        """A window of width x height CSS pixels, `scale` device pixels to each; mobile: as a
        phone's browser lays the page out (its viewport tag honoured), turned as its proportions say."""
        self.width, self.height, self.scale, self.mobile = width, height, scale, mobile
        self.page.send("Emulation.setDeviceMetricsOverride",
                       {"width": width, "height": height, "deviceScaleFactor": scale, "mobile": mobile,
                        "screenOrientation": {"type": "landscapePrimary" if width > height else "portraitPrimary",
                                              "angle": 90 if width > height else 0}})
        # A phone's screen: touch events exist and reach the page, several fingers at once.
        self.page.send("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})

    def navigate(self, url, timeout=30):
        """Loads url (a reload when it is the page's own); the console starts empty."""
        self.page.drain_events()
        self.page.console.clear()
        self.page.browser_log.clear()
        self.page.send("Page.navigate", {"url": url})
        self.page.wait_event("Page.loadEventFired", timeout)

    def evaluate(self, expression, timeout=30):
        """The expression's value (promises awaited); a thrown exception is a WebTestError."""
        result = self.page.send("Runtime.evaluate",
                                {"expression": expression, "returnByValue": True,
                                 "awaitPromise": True}, timeout=timeout)
        if "exceptionDetails" in result:
            details = result["exceptionDetails"]
            text = details.get("exception", {}).get("description") or details.get("text")
            raise WebTestError("evaluating %r threw %s" % (expression, text))
        return result.get("result", {}).get("value")

    def wait_for(self, expression, timeout, what):
        """Polls until the expression is truthy; its last value, or a WebTestError naming `what`
        (a string, or a function giving one, asked when the time is up)."""
        deadline = time.monotonic() + timeout
        while True:
            value = self.evaluate(expression)
            if value:
                return value
            if time.monotonic() > deadline:
                raise WebTestError("timed out after %.0f s waiting for %s"
                                   % (timeout, what() if callable(what) else what))
            time.sleep(0.1)

    def screenshot(self):
        """The page as the compositor shows it, an RGB picture of its device pixels (width x
        height times the scale)."""
        data = self.page.send("Page.captureScreenshot", {"format": "png"}, timeout=60)["data"]
        return Image.open(io.BytesIO(base64.b64decode(data))).convert("RGB")

    def touch(self, kind, x, y):
        """One touch phase ('start', 'move', 'end') of the first finger at CSS pixels x, y."""
        points = [] if kind == "end" else [{"x": x, "y": y, "id": 0, "radiusX": 1, "radiusY": 1,
                                            "force": 1}]
        self.page.send("Input.dispatchTouchEvent",
                       {"type": {"start": "touchStart", "move": "touchMove", "end": "touchEnd"}[kind],
                        "touchPoints": points})

    def start_tap(self, timeout=60):
        """The start tap as a child makes it: once the loading screen shows its play button, a
        finger's touch on the button's middle. Returns the button's box (CSS pixels)."""
        box = self.wait_for("(() => { const e = document.getElementById('mandapora-play');"
                            " if (!e || getComputedStyle(e).display === 'none') return null;"
                            " const r = e.getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; })()",
                            timeout, "the loading screen's play button")
        x, y = box[0] + box[2] / 2, box[1] + box[3] / 2
        self.touch("start", x, y)
        self.touch("end", x, y)
        return box

    def set_hidden(self, hidden):
        """Minimises the browser's window or brings it back: the page becomes hidden or shown
        (visibilitychange), as a phone's page does when another app comes to the front."""
        found = self.page.send("Browser.getWindowForTarget")
        window = found["windowId"]
        if hidden and found.get("bounds", {}).get("windowState") == "fullscreen":
            # A page that went full screen (at its first touch) must leave it to be minimised.
            self.page.send("Browser.setWindowBounds", {"windowId": window, "bounds": {"windowState": "normal"}})
        self.page.send("Browser.setWindowBounds",
                       {"windowId": window, "bounds": {"windowState": "minimized" if hidden else "normal"}})

    def fingers(self, kind, points):
        """A touch phase of several fingers: points are (id, x, y) in CSS pixels, every finger still
        down (a 'start' with one more adds it); 'end' lifts them all."""
        touch_points = [] if kind == "end" else [{"x": x, "y": y, "id": i, "radiusX": 1, "radiusY": 1,
                                                  "force": 1} for i, x, y in points]
        self.page.send("Input.dispatchTouchEvent",
                       {"type": {"start": "touchStart", "move": "touchMove", "end": "touchEnd"}[kind],
                        "touchPoints": touch_points})

    def close(self):
        for tab in getattr(self, "_tabs", []):
            if tab.page:
                tab.page.close()
        if self.page:
            self.page.close()
            self.page = None
        if self._proc and self._proc.poll() is None:
            try:
                os.killpg(self._proc.pid, signal.SIGTERM)
                self._proc.wait(5)
            except (ProcessLookupError, subprocess.TimeoutExpired):
                pass
            if self._proc.poll() is None:
                try:
                    os.killpg(self._proc.pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
                self._proc.wait(5)
        if self._proc:
            # The wrapper may be gone while children of its session linger.
            try:
                os.killpg(self._proc.pid, signal.SIGKILL)
            except (ProcessLookupError, PermissionError):
                pass
        if getattr(self, "_log", None):
            self._log.close()
        if self._profile:
            shutil.rmtree(self._profile, ignore_errors=True)
