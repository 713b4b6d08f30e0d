#!/usr/bin/env python3
"""The desktop program as a person meets it: a real window on a virtual X server, a session bus
with a notification service, a private home. Each case is one CTest test:

    window_tests.py CASE --program P --poke X --fake F --assets DIR --work DIR

The window is driven by x_poke (a click, the window manager's close, a key, hiding it); waits
are on what the game logs or the desktop sees, never a fixed time against the game's clock."""
import argparse
import glob
import os
import signal
import subprocess
import sys
import time

# Window pixels of the title screen's share button at --size 600x1000 (design point (50, 625)).
SHARE = (39, 390)
SIZE = "600x1000"
# The title logs the file it is about to write when its share button is taken.
SHARE_TAKEN = "imageNameToSave.png"


class Fail(Exception):
    pass


def wait_for(what, test, timeout=20.0, step=0.02):
    until = time.monotonic() + timeout
    while time.monotonic() < until:
        value = test()
        if value:
            return value
        time.sleep(step)
    raise Fail("gave up waiting for " + what)


class Desktop:
    """Xvfb on a free display with a window manager, a session bus, the fake notification service."""

    def __init__(self, args, invoke=False):
        self.args = args
        self.procs = []
        read, write = os.pipe()
        self.x_log = os.path.join(args.work, "xvfb.txt")
        with open(self.x_log, "w") as log:
            xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                                    pass_fds=[write], stdout=log, stderr=log)
        os.close(write)
        self.procs.append(xvfb)
        # Xvfb writes the number, then a newline: read both, or its second write fails and it quits.
        number = b""
        while not number.endswith(b"\n"):
            part = os.read(read, 64)
            if not part:
                break
            number += part
        number = number.decode().strip()
        os.close(read)
        if not number:
            raise Fail("Xvfb did not start")
        self.env = dict(os.environ, DISPLAY=":" + number, SDL_AUDIODRIVER="dummy")
        self.env.pop("WAYLAND_DISPLAY", None)
        wm_log = os.path.join(args.work, "openbox.txt")
        with open(wm_log, "w") as log:
            wm = subprocess.Popen(["openbox", "--sm-disable"], env=dict(self.env, HOME=args.work), stdout=log, stderr=log)
        self.procs.append(wm)
        r = self.poke("wm", 30)
        if r.returncode != 0:
            raise Fail("the window manager did not start on :%s (%s):\n%s\n%s" %
                       (number, r.stderr.strip(), open(wm_log).read(), open(self.x_log).read()))
        bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"], stdout=subprocess.PIPE,
                               text=True)
        self.procs.append(bus)
        self.env["DBUS_SESSION_BUS_ADDRESS"] = bus.stdout.readline().strip()
        self.notices = os.path.join(args.work, "notices.txt")
        fake = subprocess.Popen([args.fake, self.notices] + (["--invoke"] if invoke else []), env=self.env,
                                stdout=subprocess.PIPE, text=True)
        self.procs.append(fake)
        if fake.stdout.readline().strip() != "ready":
            raise Fail("the fake notification service did not start")

    def close(self):
        for p in reversed(self.procs):
            p.terminate()
            try:
                p.wait(5)
            except subprocess.TimeoutExpired:
                p.kill()

    def notice_lines(self):
        try:
            with open(self.notices, errors="replace") as f:
                return f.read().splitlines()
        except FileNotFoundError:
            return []

    def poke(self, *words):
        return subprocess.run([self.args.poke] + [str(w) for w in words], env=self.env, capture_output=True, text=True,
                              timeout=30)


class Game:
    def __init__(self, desktop, home, extra=(), program=None, env=None):
        self.desktop = desktop
        self.home = home
        os.makedirs(home, exist_ok=True)
        self.err_path = os.path.join(home, "..", os.path.basename(home) + "-stderr.txt")
        self.err = open(self.err_path, "w")
        e = dict(desktop.env, HOME=home)
        for k in ("XDG_DATA_HOME", "XDG_CONFIG_HOME"):
            e.pop(k, None)
        e.update(env or {})
        cmd = [program or desktop.args.program, "--assets", desktop.args.assets] + list(extra)
        self.proc = subprocess.Popen(cmd, env=e, stdout=subprocess.DEVNULL, stderr=self.err)
        self.window = None

    def log(self):
        with open(self.err_path, errors="replace") as f:
            return f.read()

    def find_window(self):
        r = self.desktop.poke("find", "Mandapora", 30)
        if r.returncode != 0:
            raise Fail("no window appeared:\n" + self.log())
        self.window = r.stdout.strip()
        return self.window

    def tap_share_until_taken(self, at=SHARE, timeout=30):
        """Taps the share button until the title takes it (its listeners come on 2 s after it shows)."""
        def taken():
            if SHARE_TAKEN in self.log():
                return True
            self.desktop.poke("click", self.window, *at)
            # Give the game a moment to log it before the next tap.
            try:
                wait_for("the tap", lambda: SHARE_TAKEN in self.log(), timeout=0.5)
            except Fail:
                return False
            return True
        try:
            wait_for("the share button to be taken", taken, timeout=timeout, step=0.05)
        except Fail as e:
            raise Fail("%s in %s:\n%s" % (e, self.home, self.log()))

    def wait(self, timeout=10):
        try:
            return self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            raise Fail("the game did not end within %d s of being asked to quit:\n%s" % (timeout, self.log()))
        finally:
            self.err.close()

    def close_window(self):
        """The window manager's close; the game must then end by itself, with exit code 0."""
        self.desktop.poke("close", self.window)
        check(self.wait() == 0, "exit code %d:\n%s" % (self.proc.returncode, self.log()))

    def gallery(self):
        folder = os.path.join(self.home, "Pictures", "Mandapora")
        return sorted(os.listdir(folder)) if os.path.isdir(folder) else []


def check(condition, message):
    if not condition:
        raise Fail(message)


def is_png(path):
    with open(path, "rb") as f:
        return f.read(8) == b"\x89PNG\r\n\x1a\n"


def shares_taken(game):
    """How many times the title took its share button: it logs the path of each picture it writes."""
    return sum(1 for line in game.log().splitlines() if line.endswith("/" + SHARE_TAKEN))


def check_one_shared_picture(game):
    # A loaded machine may let a second tap through before the first one's line shows; each tap
    # taken asked for a picture, and every one asked for must be there.
    names = game.gallery()
    asked = shares_taken(game)
    check(asked >= 1 and len(names) == asked and all(n.startswith("Mandapora picture to share ") for n in names),
          "the gallery holds %r, not the %d picture(s) asked for\n%s" % (names, asked, game.log()))
    for name in names:
        check(is_png(os.path.join(game.home, "Pictures", "Mandapora", name)), "the copy %s is not a whole PNG" % name)


def case_save_then_quit(args, desktop):
    """Quitting right after a save, by the window's close (as its button or Alt+F4 sends it), the
    window manager's close or SIGTERM: the picture is in Pictures every time."""
    quits = [("close", 0.0), ("close", 0.05), ("wmclose", 0.15), ("close", 0.3), ("sigterm", 0.0), ("sigterm", 0.1),
             ("wmclose", 0.0), ("sigterm", 0.0), ("close", 0.1), ("close", 0.0), ("wmclose", 0.05), ("close", 0.2)]
    for n, (how, delay) in enumerate(quits):
        game = Game(desktop, os.path.join(args.work, "home-%d" % n), ["--size", SIZE])
        game.find_window()
        game.tap_share_until_taken()
        time.sleep(delay)
        if how != "sigterm":
            desktop.poke(how, game.window)
        else:
            game.proc.send_signal(signal.SIGTERM)
        check(game.wait() == 0, "try %d (%s after %.2f s): exit code %d" % (n, how, delay, game.proc.returncode))
        try:
            check_one_shared_picture(game)
        except Fail as e:
            raise Fail("try %d (%s after %.2f s): %s" % (n, how, delay, e))


def case_notices(args, desktop):
    """A saved picture's notice names the game's desktop entry and offers its folder; at quit it
    loses the button, whose press opens the folder while the game runs; a folder name that is not
    UTF-8 still reads; a copy that fails says why, once."""
    home = os.path.join(args.work, "home-notice")
    tools = os.path.join(args.work, "bin")
    os.makedirs(tools, exist_ok=True)
    opened = os.path.join(args.work, "opened.txt")
    # The desktop's opener, as the button would start it.
    with open(os.path.join(tools, "xdg-open"), "w") as f:
        f.write("#!/bin/sh\nprintf '%%s\\n' \"$1\" >> '%s'\n" % opened)
    os.chmod(os.path.join(tools, "xdg-open"), 0o755)
    game = Game(desktop, home, ["--size", SIZE], env={"PATH": tools + ":" + os.environ["PATH"]})
    game.find_window()
    game.tap_share_until_taken()
    shown = wait_for("the notice", lambda: [l for l in desktop.notice_lines() if l.startswith("notify ")])
    first = shown[0]
    check("summary=Picture ready to share" in first, first)
    check("app=Mandapora" in first and "desktop-entry=mandapora" in first, first)
    check("actions=default,open" in first, first)
    check("body=Mandapora picture to share " in first and "|in ~/Pictures/Mandapora" in first, first)
    folder = os.path.join(home, "Pictures", "Mandapora") + "/"
    wait_for("the folder to be opened", lambda: os.path.exists(opened) and open(opened).read() == folder + "\n")
    game.close_window()
    notice_id = first.split()[1]
    again = [l for l in desktop.notice_lines() if l.startswith("notify %s replaces=%s " % (notice_id, notice_id))]
    check(len(again) == 1 and again[0].endswith("actions= desktop-entry=mandapora"),
          "the notice was not shown again without its button: %r" % desktop.notice_lines())

    # A Pictures folder whose name is not UTF-8 is shown with a replacement character.
    odd = os.path.join(args.work, "home-odd")
    os.makedirs(os.path.join(odd, ".config"), exist_ok=True)
    with open(os.path.join(odd, ".config", "user-dirs.dirs"), "wb") as f:
        f.write(b'XDG_PICTURES_DIR="$HOME/Bild\xff"\n')
    before = len(desktop.notice_lines())
    game = Game(desktop, odd, ["--size", SIZE])
    game.find_window()
    game.tap_share_until_taken()
    shown = wait_for("the notice", lambda: desktop.notice_lines()[before:])
    check("|in ~/Bild\ufffd/Mandapora" in shown[0], shown[0])
    game.close_window()
    check("CRITICAL" not in game.log(), game.log())
    check(len(os.listdir(os.path.join(odd.encode(), b"Bild\xff", b"Mandapora"))) == 1, "not saved there")

    # A Pictures folder that cannot be: a plain file where it goes.
    broken = os.path.join(args.work, "home-broken")
    os.makedirs(broken, exist_ok=True)
    open(os.path.join(broken, "Pictures"), "w").close()
    before = len(desktop.notice_lines())
    game = Game(desktop, broken, ["--size", SIZE])
    game.find_window()
    game.tap_share_until_taken()
    failed = wait_for("the failure's notice", lambda: desktop.notice_lines()[before:])
    check("summary=Picture to share not saved" in failed[0], failed[0])
    check("the folder is missing." in failed[0] and "actions= " in failed[0], failed[0])
    game.close_window()
    check(game.log().count("could not be saved") == 1, "not one log line:\n" + game.log())


def case_focus_and_hiding(args, desktop):
    """Another window taking the focus leaves the game playing; minimised, it takes no taps; all the
    while the screensaver is never held off."""
    game = Game(desktop, os.path.join(args.work, "home-focus"), ["--size", SIZE])
    game.find_window()
    # The title is ready once it takes a tap; a tap on the title is harmless.
    game.tap_share_until_taken()
    taken = game.log().count(SHARE_TAKEN)
    desktop.poke("unfocus", game.window)
    time.sleep(0.2)
    desktop.poke("click", game.window, *SHARE)
    wait_for("a tap while unfocused", lambda: game.log().count(SHARE_TAKEN) > taken)
    # Minimised it is in the background: a click that still reaches it is not a touch.
    desktop.poke("minimise", game.window)
    wait_for("the window to be minimised", lambda: desktop.poke("gone", game.window, 0.1).returncode == 0)
    taken = game.log().count(SHARE_TAKEN)
    desktop.poke("click", game.window, *SHARE)
    time.sleep(0.5)
    check(game.log().count(SHARE_TAKEN) == taken, "a minimised game took a tap")
    game.close_window()
    held = [l for l in desktop.notice_lines() if l.startswith("inhibit ")]
    check(not held, "the game held the screensaver off: %r" % held)


def case_window_memory(args, desktop):
    """Size and full screen are kept for the next launch; a size larger than the screen is fitted."""
    home = os.path.join(args.work, "home-memory")
    def launch(extra):
        game = Game(desktop, home, extra)
        game.find_window()
        size = wait_for("the window's size", lambda: desktop.poke("size", game.window).stdout.strip())
        return game, size
    game, size = launch(["--size", "450x750"])
    check(size == "450x750", size)
    game.close_window()
    game, size = launch([])
    check(size == "450x750", "not remembered: " + size)
    desktop.poke("key", game.window, "F11")
    wait_for("full screen", lambda: desktop.poke("size", game.window).stdout.strip() == "1280x1024")
    game.close_window()
    game, size = launch([])
    wait_for("full screen again", lambda: desktop.poke("size", game.window).stdout.strip() == "1280x1024")
    desktop.poke("key", game.window, "F11")
    wait_for("the window's own size back", lambda: desktop.poke("size", game.window).stdout.strip() == "450x750")
    game.close_window()

    game, size = launch(["--size", "16384x16384"])
    w, h = (int(v) for v in size.split("x"))
    check(w <= 1280 and h <= 1024 and w == h, "not fitted to the screen: " + size)
    check("larger than the screen" in game.log(), game.log())
    game.close_window()


def case_no_pictures(args, desktop):
    """An asset folder without the game's pictures: exit 1, naming the folder and how to make them."""
    empty = os.path.join(args.work, "empty-assets")
    os.makedirs(empty, exist_ok=True)
    args.assets = empty
    game = Game(desktop, os.path.join(args.work, "home-empty"))
    check(game.wait() == 1, "exit code %d" % game.proc.returncode)
    check(empty in game.log() and "tools/setup.sh build" in game.log(), game.log())


def case_sanitized(args, desktop):
    """The sanitized program plays, saves and quits with no report, third-party libraries' own
    leaks aside (the suppressions file)."""
    if not os.path.exists(args.program):
        raise Fail("no asan program at %s; build it with: cmake --preset asan && cmake --build build/asan --target "
                   "mandapora (tools/setup.sh test does it)" % args.program)
    # Mesa's GL driver leaks from its DRI module, which it unloads before LeakSanitizer looks,
    # so nothing would name it: loaded from the start, it stays, and the suppressions match it.
    env = {"ASAN_OPTIONS": "detect_leaks=1:verify_asan_link_order=0",
           "LSAN_OPTIONS": "suppressions=" + args.suppressions, "UBSAN_OPTIONS": "print_stacktrace=1"}
    drivers = sorted(glob.glob("/usr/lib/*/dri/swrast_dri.so"))
    if drivers:
        env["LD_PRELOAD"] = drivers[0]
    game = Game(desktop, os.path.join(args.work, "home-asan"), ["--size", "300x500"], program=args.program, env=env)
    game.find_window()
    game.tap_share_until_taken(at=(SHARE[0] // 2, SHARE[1] // 2), timeout=120)
    desktop.poke("close", game.window)
    code = game.wait(120)
    log = game.log()
    check(code == 0 and "Sanitizer" not in log and "runtime error" not in log, "exit %d:\n%s" % (code, log))
    check_one_shared_picture(game)


CASES = {
    "save_then_quit": case_save_then_quit,
    "notices": case_notices,
    "focus_and_hiding": case_focus_and_hiding,
    "window_memory": case_window_memory,
    "no_pictures": case_no_pictures,
    "sanitized": case_sanitized,
}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("case", choices=sorted(CASES))
    for option in ("--program", "--poke", "--fake", "--assets", "--work"):
        parser.add_argument(option, required=True)
    parser.add_argument("--suppressions")
    args = parser.parse_args()
    subprocess.run(["rm", "-rf", args.work])
    os.makedirs(args.work)
    try:
        # The notices' case has its service press the first button.
        desktop = Desktop(args, invoke=args.case == "notices")
        try:
            CASES[args.case](args, desktop)
        finally:
            desktop.close()
    except Fail as e:
        print("FAILED: %s" % e, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
