#!/usr/bin/env python3
"""Serves the built page as a static host with precompressed files does, and, for the first-visit
benchmark and the browser tests, over an emulated link.

Precompressed: a request for FILE whose Accept-Encoding takes br (or gzip) gets FILE.br (or
FILE.gz) when the build wrote one, with Content-Encoding and Vary: Accept-Encoding; the type is
always FILE's own (application/wasm for the wasm: the browser compiles it while it streams).

The link (rate, rtt): one bandwidth shared by every connection (each chunk sent takes its turn on
one clock, so two downloads at once each get half) and each request answered a round trip late;
`offline` drops every request and cuts every answer under way (a network gone mid-pack), and
hold(part) stops the answers for paths containing part half way until released. Every
answer is logged (path, bytes sent, start and end), for the benchmark's bytes per file.

Caching: packs/ immutable (named after their content), the rest `no-cache` with an ETag and
Last-Modified (revalidated, answered 304 when unchanged); `headers` replace those (the tests'
`no-store`, or any others) and are added to every answer.

  web_server.py [--port 8080] [--rate BYTES_PER_S] [--rtt MS] [--no-store] DIR
"""
import argparse
import email.utils
import functools
import http.server
import os
import socketserver
import sys
import threading
import time

TYPES = {
    ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".wasm": "application/wasm",
    ".json": "application/json", ".webmanifest": "application/manifest+json",
    ".txt": "text/plain; charset=utf-8", ".cfg": "text/plain; charset=utf-8", ".png": "image/png",
    ".mp3": "audio/mpeg", ".pack": "application/octet-stream",
}
CHUNK = 16384


class Link:
    """The emulated link: rate bytes a second shared by all, rtt seconds a request; or none."""

    def __init__(self, rate=0, rtt=0.0):
        self.rate, self.rtt = rate, rtt
        self.offline = False
        self._held = set()
        self._cond = threading.Condition()
        self._lock = threading.Lock()
        self._free_at = 0.0
        self.log = []  # (path, bytes, start, end, status)

    def hold(self, part):
        with self._cond:
            self._held.add(part)

    def release(self, part):
        with self._cond:
            self._held.discard(part)
            self._cond.notify_all()

    def set_offline(self, offline):
        with self._cond:
            self.offline = offline
            self._cond.notify_all()

    def _wait_if_held(self, path):
        with self._cond:
            while not self.offline and any(p in path for p in self._held):
                self._cond.wait(0.1)

    def send(self, wfile, data, path=""):
        """Sends data in chunks, each waiting its turn on the shared clock; False if cut."""
        half = len(data) // 2
        for at in range(0, len(data), CHUNK):
            if at <= half < at + CHUNK:
                wfile.flush()
                self._wait_if_held(path)
            if self.offline:
                return False
            part = data[at:at + CHUNK]
            if self.rate:
                with self._lock:
                    start = max(time.monotonic(), self._free_at)
                    self._free_at = start + len(part) / self.rate
                    done = self._free_at
                delay = done - time.monotonic()
                if delay > 0:
                    time.sleep(delay)
            wfile.write(part)
        return True


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def __init__(self, *args, site, link, headers, **kwargs):
        self.site, self.link, self.headers_out = site, link, headers
        super().__init__(*args, **kwargs)

    def log_message(self, fmt, *args):
        pass

    def _path(self):
        clean = self.path.split("?", 1)[0].split("#", 1)[0]
        parts = [p for p in clean.split("/") if p not in ("", ".", "..")]
        base = self.site["root"]
        # A mount: its prefix's parts, the longest first.
        for prefix in sorted(self.site["mounts"], key=len, reverse=True):
            pre = [p for p in prefix.split("/") if p]
            if pre and parts[:len(pre)] == pre:
                base, parts = self.site["mounts"][prefix], parts[len(pre):]
                break
        path = os.path.join(base, *parts)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        return clean, path

    def do_HEAD(self):
        self.do_GET(body=False)

    def do_GET(self, body=True):
        start = time.monotonic()
        if self.link.rtt:
            time.sleep(self.link.rtt)
        if self.link.offline:
            self.close_connection = True
            self.connection.close()
            self.link.log.append((self.path, 0, start, time.monotonic(), 0))
            return
        clean, path = self._path()
        if not os.path.isfile(path):
            self.send_error(404)
            self.link.log.append((self.path, 0, start, time.monotonic(), 404))
            return
        accept = self.headers.get("Accept-Encoding", "")
        taken = [e.strip().split(";")[0] for e in accept.split(",")]
        served, encoding = path, None
        for enc, ext in (("br", ".br"), ("gzip", ".gz")):
            # A copy older than its file is left alone: it may be an old build's.
            if enc in taken and os.path.isfile(path + ext) and os.path.getmtime(path + ext) >= os.path.getmtime(path):
                served, encoding = path + ext, enc
                break
        st = os.stat(path)
        etag = '"%x-%x%s"' % (int(st.st_mtime_ns), st.st_size, "-" + encoding if encoding else "")
        no_store = "no-store" in self.headers_out.get("Cache-Control", "")
        since = self.headers.get("If-Modified-Since")
        try:
            unchanged_since = since is not None and "If-None-Match" not in self.headers and \
                int(st.st_mtime) <= email.utils.parsedate_to_datetime(since).timestamp()
        except (TypeError, ValueError):
            unchanged_since = False
        if not no_store and (self.headers.get("If-None-Match") == etag or unchanged_since):
            # Revalidated: the browser's copy is current (a service worker's update check).
            self.send_response(304)
            self.send_header("ETag", etag)
            self.send_header("Vary", "Accept-Encoding")
            self.end_headers()
            self.link.log.append((self.path, 0, start, time.monotonic(), 304))
            return
        with open(served, "rb") as fh:
            data = fh.read()
        self.send_response(200)
        self.send_header("Content-Type", TYPES.get(os.path.splitext(path)[1], "application/octet-stream"))
        self.send_header("Content-Length", str(len(data)))
        self.send_header("Last-Modified", email.utils.formatdate(os.path.getmtime(path), usegmt=True))
        self.send_header("ETag", etag)
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.send_header("Vary", "Accept-Encoding")
        if "Cache-Control" not in self.headers_out:
            if clean.startswith("/packs/"):
                # Named after their content: never stale.
                self.send_header("Cache-Control", "public, max-age=31536000, immutable")
            else:
                self.send_header("Cache-Control", "no-cache")
        for name, value in self.headers_out.items():
            self.send_header(name, value)
        self.end_headers()
        ok = True
        try:
            ok = self.link.send(self.wfile, data, clean) if body else True
        except (BrokenPipeError, ConnectionResetError):
            ok = False
        if not ok:
            self.close_connection = True
        self.link.log.append((self.path, len(data) if ok else -1, start, time.monotonic(), 200))


class _Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True

    def handle_error(self, request, client_address):
        # A browser closing a connection it no longer needs is no error of ours.
        if not isinstance(sys.exc_info()[1], (ConnectionError, TimeoutError)):
            super().handle_error(request, client_address)


class Server:
    """Serves root (and mounts: first path part -> folder) on 127.0.0.1 in a thread of its own."""

    def __init__(self, root, port=0, rate=0, rtt_ms=0, mounts=None, headers=None):
        self.link = Link(rate, rtt_ms / 1000.0)
        self.headers = dict(headers or {})
        self._site = {"root": root, "mounts": dict(mounts or {})}
        handler = functools.partial(Handler, site=self._site, link=self.link, headers=self.headers)
        self._server = _Server(("127.0.0.1", port), handler)
        self.port = self._server.server_address[1]
        self._thread = threading.Thread(target=self._server.serve_forever, daemon=True)
        self._thread.start()

    def url(self, path=""):
        return "http://127.0.0.1:%d/%s" % (self.port, path)

    def origin(self):
        return "http://127.0.0.1:%d" % self.port

    def serve(self, root):
        """Another folder at the root from the next request on (a new build deployed)."""
        self._site["root"] = root

    def close(self):
        if self._server:
            self._server.shutdown()
            self._server.server_close()
            self._server = None


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("root")
    ap.add_argument("--port", type=int, default=8080)
    ap.add_argument("--rate", type=int, default=0, help="bytes a second shared by all connections (0: unlimited)")
    ap.add_argument("--rtt", type=float, default=0, help="milliseconds each request waits")
    ap.add_argument("--no-store", action="store_true", help="tell the browser to keep nothing")
    a = ap.parse_args()
    s = Server(a.root, a.port, a.rate, a.rtt, headers={"Cache-Control": "no-store"} if a.no_store else None)
    sys.stderr.write("serving %s on %s\n" % (a.root, s.url()))
    try:
        while True:
            time.sleep(3600)
    except KeyboardInterrupt:
        s.close()


if __name__ == "__main__":
    main()
