#!/usr/bin/env python3
"""Splits the assets into the page's packs, in the order a child meets them.

Each scene's files: the pictures it states where it registers (scene_facts.txt, written by the
native build), each with its numbered siblings (a picture numbered from the game state may be any
of them) and band strips, and every picture or sound its sources name (its own file, and what it
includes from the game's tree, so the shared helpers' sounds come with the first scene using
them). A file goes into the pack of the first scene needing it, one pack a scene: the splash
picture alone first (the page's loading screen shows it: the pack is the PNG itself), the
splash's (the page starts with both), then the title's, the level map's and the first level's,
the music a pack of its own, needed by no scene (it starts when it lands), and the other levels'.
The pictures of a change still waiting go with the first. What no scene names goes last, needed
by none (listed on stderr).

  packs.py --facts scene_facts.txt --assets DIR --source ROOT --out DIR

writes OUT/packs.txt (the manifest engine/base/packs.h reads) and OUT/packs/NAME.HASH.pack
(the files end to end; the name changes with the content, so no cache serves an old one).
"""
import argparse
import hashlib
import os
import re
import sys

MUSIC = "music 3.mp3"
# The page's loading screen shows it before anything else, and the splash then: a pack of its own,
# first, which is the file itself.
LOADING = "splash-screen.png"
# Shown by any scene change still waiting for its pack: with the first pack.
FIRST_SOURCES = ("app/pack_gate.cpp",)
LITERAL = re.compile(r'"([^"\n]*\.(?:png|mp3))"')
STRIPS = ("left", "right", "top", "bottom")
INCLUDE = re.compile(r'#include\s+"([^"]+)"')
TOKENS = re.compile(r'"(?:\\.|[^"\\\n])*"|//[^\n]*|/\*.*?\*/', re.S)


def code(text):
    """The text without its comments (a comment's example name is not a file loaded)."""
    return TOKENS.sub(lambda m: m.group(0) if m.group(0).startswith('"') else " ", text)


def family(name):
    return re.sub(r"\d+", "#", name)


def pattern(literal):
    """A printf-style literal as a regular expression over file names."""
    out = ""
    for part in re.split(r"(%[0-9]*[a-z]+)", literal):
        if re.fullmatch(r"%[0-9]*[a-z]+", part):
            out += r"\d+" if part[-1] in "diu" else ".*"
        else:
            out += re.escape(part)
    return re.compile(out + "$")


def sources_of(root, first):
    """The file and its includes from the game's tree (not the engine), transitively; each .h
    brings its .cpp. Another scene's file is not followed: a scene naming the next one's class
    does not load its pictures."""
    seen, todo = set(), [first]
    while todo:
        f = todo.pop()
        if f in seen or not os.path.exists(os.path.join(root, f)):
            continue
        with open(os.path.join(root, f), encoding="utf-8") as fh:
            text = fh.read()
        if f != first and "ENG_REGISTER_SCENE(" in text:
            continue
        seen.add(f)
        for inc in INCLUDE.findall(text):
            if inc.split("/")[0] in ("app", "screens", "activities"):
                todo.append(inc)
                if inc.endswith(".h"):
                    todo.append(inc[:-2] + ".cpp")
    if first.endswith(".cpp"):
        seen.add(first[:-4] + ".h")
    return seen


def registering_file(root, cls):
    for top in ("screens", "activities", "app"):
        for d, _, files in os.walk(os.path.join(root, top)):
            for f in files:
                if f.endswith(".cpp"):
                    p = os.path.join(d, f)
                    with open(p, encoding="utf-8") as fh:
                        if re.search(r"ENG_REGISTER_SCENE\(\s*%s\s*," % re.escape(cls), fh.read()):
                            return os.path.relpath(p, root)
    return None


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--facts", required=True)
    ap.add_argument("--assets", required=True)
    ap.add_argument("--source", required=True)
    ap.add_argument("--out", required=True)
    a = ap.parse_args()

    assets = sorted(f for f in os.listdir(a.assets)
                    if not f.startswith(".") and not f.startswith("mandapora-icon-") and f != "mandapora.svg"
                    and os.path.isfile(os.path.join(a.assets, f)))
    by_family = {}
    for f in assets:
        by_family.setdefault(family(f), []).append(f)

    scenes = []
    with open(a.facts, encoding="utf-8") as fh:
        for line in fh:
            w = line.split()
            if w and w[0] == "scene":
                scenes.append((w[1], int(w[2]), w[3:]))

    def files_of(cls, stated, extra=()):
        want = set()
        for p in stated:
            want.update(by_family.get(family(p), [p] if p in assets else []))
        src = registering_file(a.source, cls)
        srcs = sources_of(a.source, src) if src else set()
        for e in extra:
            srcs |= sources_of(a.source, e)
        for f in srcs:
            with open(os.path.join(a.source, f), encoding="utf-8") as fh:
                for lit in LITERAL.findall(code(fh.read())):
                    rx = pattern(lit)
                    want.update(x for x in assets if rx.match(x))
        # A backdrop's band strips (NAME_left.png ...) go with it.
        for f in list(want):
            stem, ext = os.path.splitext(f)
            want.update(x for x in (stem + "_" + side + ext for side in STRIPS) if x in assets)
        want.discard(MUSIC)
        return want

    packs = []  # (name, files)
    needs = {}  # scene -> set of pack names
    owner = {}
    if LOADING in assets:
        packs.append(("loading", [LOADING]))
        owner[LOADING] = "loading"
    def add_music():
        if MUSIC in assets and MUSIC not in owner:
            packs.append(("music", [MUSIC]))
            owner[MUSIC] = "music"

    for i, (cls, level, stated) in enumerate(scenes):
        if level > 1:
            add_music()
        files = files_of(cls, stated, FIRST_SOURCES if i == 0 else ())
        own = sorted(f for f in files if f not in owner)
        if own:
            name = cls
            packs.append((name, own))
            for f in own:
                owner[f] = name
        needs[cls] = sorted({owner[f] for f in files}, key=[p[0] for p in packs].index)
    add_music()
    rest = [f for f in assets if f not in owner]
    if rest:
        sys.stderr.write("packs: named by no scene, fetched last: %s\n" % " ".join(rest))
        packs.append(("rest", rest))

    os.makedirs(os.path.join(a.out, "packs"), exist_ok=True)
    lines, keep = [], set()
    for name, files in packs:
        blobs = []
        for f in files:
            with open(os.path.join(a.assets, f), "rb") as fh:
                blobs.append(fh.read())
        data = b"".join(blobs)
        ext = os.path.splitext(files[0])[1] if len(files) == 1 and name == "loading" else ".pack"
        url = "packs/%s.%s%s" % (name, hashlib.sha256(data).hexdigest()[:12], ext)
        keep.add(os.path.basename(url))
        path = os.path.join(a.out, url)
        if not os.path.exists(path):
            with open(path + ".tmp", "wb") as fh:
                fh.write(data)
            os.replace(path + ".tmp", path)
        lines.append("pack %s %s %d" % (name, url, len(data)))
        off = 0
        for f, b in zip(files, blobs):
            # Names with spaces ("music 3.mp3") are written with %20, as in an address.
            lines.append("file %s %d %d" % (f.replace(" ", "%20"), off, len(b)))
            off += len(b)
    for cls, _, _ in scenes:
        lines.append("need %s %s" % (cls, " ".join(needs[cls])))
    for old in os.listdir(os.path.join(a.out, "packs")):
        if old not in keep:
            os.remove(os.path.join(a.out, "packs", old))
    text = "\n".join(lines) + "\n"
    target = os.path.join(a.out, "packs.txt")
    if not os.path.exists(target) or open(target, encoding="utf-8").read() != text:
        with open(target, "w", encoding="utf-8") as fh:
            fh.write(text)


if __name__ == "__main__":
    main()
