#!/usr/bin/env python3
"""A child's first visit played in order at a child's pace: every scene change, when the child
asked for it, whether it waited for its pack and for how long.

The visit as first_visit.py stages it (tools/perf/visit.py: a fresh profile, the page over an
emulated phone's link shared by every connection). The child is tests/web/web_tests.py's Child:
the whole game in order (the chain playthrough's gestures: the title's play button, level 1 on
the map, every level's taps and strokes, each left by its next button, then the camera) with
real DevTools touches, each gesture at least PACE s of wall time after the child's last one or
after a new scene came into sight, and never before the scene lets it (the script's own waits,
in the game's clock: the listeners' two seconds, every animation). PACE is the time a young
child takes between two gestures: looking, reaching, touching, 1.5 to 3 s; 1.5 s (the default)
is a quick child and the hardest for the packs. MIN-MAX draws each gap evenly from that range
(seeded by the run). The page's test hook records each change (mandaporaTest.sceneChanges: asked
at, waited, for how long); the server's log says when each pack's last byte went, so each row
also says when the scene's packs were all in and by how much they came before it was asked
for (the slack; negative when it waited).

  child_pace.py [--root build/web] [--runs 3] [--link slow4g] [--pace 1.5|MIN-MAX] [--until-packs]
                [--json FILE]
"""
import argparse
import json
import os
import random
import statistics
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from visit import DEFAULT_ROOT, LINKS, Visit  # noqa: E402
import web_tests  # noqa: E402  (tests/web, put on the path by visit)


def pace_of(text, seed):
    if "-" in text:
        lo, hi = (float(v) for v in text.split("-"))
        rng = random.Random(seed)
        return lambda: rng.uniform(lo, hi)
    return float(text)


def one_run(root, link, pace, seed, until_packs=False):
    with Visit(root, link) as v:
        b = v.browser
        # A child's address: no seed, no script (a query would also miss the worker's copy).
        v.start()
        web_tests.wait_started(b, timeout=120)
        start = time.monotonic()
        # Once every pack is in no later change can wait: --until-packs stops there.
        stop = (lambda: b.evaluate("mandaporaTest.packsMissing()") == 0) if until_packs else None
        web_tests.Child(b, pace_of(pace, seed)).play(stop=stop)
        played = time.monotonic() - start
        changes = web_tests.scene_changes(b)
        sent = v.packs_in()
        files = v.files()
    rows = []
    for c in changes:
        needs = v.needs.get(c["scene"], [])
        packs = [sent[n] for n in needs if n in sent]
        rows.append({"scene": c["scene"], "asked": c["askedMs"] / 1000.0, "waited": c["waited"],
                     "wait": (c["waitedMs"] or 0) / 1000.0,
                     "in": max(packs) if packs else None})
    return {"changes": rows, "played": played, "all": max(sent.values()) if sent else None,
            "twice": sorted(p for p, ns in files.items() if sum(1 for n in ns if n > 0) > 1)}


def fmt(v, digits=1):
    return "-" if v is None else "%.*f" % (digits, v)


def med(values):
    values = [x for x in values if x is not None]
    return statistics.median(values) if values else None


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--root", default=DEFAULT_ROOT)
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--link", default="slow4g", choices=sorted(LINKS))
    ap.add_argument("--pace", default=str(web_tests.CHILD_PACE),
                    help="seconds between a child's gestures, or MIN-MAX drawn evenly")
    ap.add_argument("--until-packs", action="store_true", help="stop playing once every pack is in")
    ap.add_argument("--json")
    a = ap.parse_args()
    runs = []
    for run in range(a.runs):
        r = one_run(a.root, a.link, a.pace, run + 1, a.until_packs)
        runs.append(r)
        waits = ["%s %.1f s" % (c["scene"], c["wait"]) for c in r["changes"] if c["waited"]]
        print("run %d: played in %.0f s, every pack in at %s s; waited: %s%s" % (
            run + 1, r["played"], fmt(r["all"]), ", ".join(waits) or "nothing",
            "; fetched twice: " + " ".join(r["twice"]) if r["twice"] else ""), flush=True)
    rate, rtt = LINKS[a.link]
    print("%s (%d B/s, %d ms), a gesture every %s s at the least; median of %d runs:" % (
        a.link, rate, rtt, a.pace, a.runs))
    print("  %-16s %8s %8s %8s %9s %8s" % ("scene", "asked s", "waited", "wait s", "packs in", "slack s"))
    order = [c["scene"] for c in runs[0]["changes"]]
    for i, scene in enumerate(order):
        # The i-th change of each run: the same scene in the same order when the play held.
        same = [r["changes"][i] for r in runs if len(r["changes"]) > i and r["changes"][i]["scene"] == scene]
        asked = med(c["asked"] for c in same)
        packs_in = med(c["in"] for c in same)
        slack = med(c["asked"] - c["in"] for c in same if c["in"] is not None)
        waited = sum(1 for c in same if c["waited"])
        print("  %-16s %8s %8s %8s %9s %8s" % (scene, fmt(asked), "%d of %d" % (waited, len(same)),
                                               fmt(med(c["wait"] for c in same), 2), fmt(packs_in), fmt(slack)))
    print("  every pack in at %s s; the whole game played in %s s" % (
        fmt(med(r["all"] for r in runs)), fmt(med(r["played"] for r in runs), 0)))
    if a.json:
        with open(a.json, "w") as fh:
            json.dump({"link": a.link, "pace": a.pace, "runs": runs}, fh, indent=1)


if __name__ == "__main__":
    main()
