#!/usr/bin/env python3
"""The generator must refuse a manifest entry it cannot draw, name it, and write nothing.

    check_unknown_entry.py --generator tools/assetgen/assetgen.py --manifest tools/assetgen/manifest.txt
"""
import argparse
import os
import subprocess
import sys
import tempfile

BOGUS = "GD_hair_11.png"  # the bride has ten hairstyles; an eleventh is a typo in the manifest


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--generator", required=True)
    ap.add_argument("--manifest", required=True)
    a = ap.parse_args()
    with tempfile.TemporaryDirectory() as d:
        man = os.path.join(d, "manifest.txt")
        with open(a.manifest, encoding="utf-8") as src, open(man, "w", encoding="utf-8") as dst:
            dst.write(src.read().rstrip("\n") + "\n" + BOGUS + "\n")
        out = os.path.join(d, "out")
        p = subprocess.run([sys.executable, a.generator, "--manifest", man, "--out", out, "--jobs", "1"],
                           capture_output=True, text=True)
        problems = []
        if p.returncode == 0:
            problems.append("generator succeeded with an entry it cannot draw")
        if BOGUS not in p.stderr:
            problems.append("generator did not name %s; stderr was:\n%s" % (BOGUS, p.stderr))
        if os.path.isdir(out) and os.listdir(out):
            problems.append("generator wrote files before refusing the manifest")
    for m in problems:
        print(m)
    if problems:
        return 1
    print("generator refuses %s and names it" % BOGUS)
    return 0


if __name__ == "__main__":
    sys.exit(main())
