#!/usr/bin/python3
"""Process start to the end of the splash's first frame, repeated; prints each and the median.

    tools/perf/start_time.py build/default/mandapora [RUNS] [--cold]

--cold turns the GL driver's shader cache off (MESA_SHADER_CACHE_DISABLE=true), as on a first
start: every shader is compiled afresh.
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time


def once(program, cold):
    with tempfile.TemporaryDirectory() as d:
        script = os.path.join(d, "s.txt")
        frames = os.path.join(d, "f.txt")
        open(script, "w").write("wait 0.0167\nexpect scene SplashScreen\n")
        env = dict(os.environ, SDL_AUDIODRIVER="dummy")
        if cold:
            env["MESA_SHADER_CACHE_DISABLE"] = "true"
        start = time.time() * 1000
        subprocess.run([program, "--headless", "--script", script, "--data-dir", os.path.join(d, "data"),
                        "--seed", "1", "--frame-times", frames], env=env, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for line in open(frames):
            if not line.startswith("#"):
                return float(line.split()[3]) - start
    raise SystemExit("no frame recorded")


def main():
    args = [a for a in sys.argv[1:] if a != "--cold"]
    cold = "--cold" in sys.argv[1:]
    program = args[0]
    runs = int(args[1]) if len(args) > 1 else 11
    times = [once(program, cold) for _ in range(runs)]
    print(" ".join("%.1f" % t for t in times))
    print("median %.1f ms, worst %.1f ms over %d runs" % (statistics.median(times), max(times), runs))


if __name__ == "__main__":
    main()
