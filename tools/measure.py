#!/usr/bin/env python3
"""Start-up time and peak memory of the game, measured from outside.

  python3 tools/measure.py first-frame [--runs 9] [--scene Kite_Fly]
      time from starting the process to its "First frame presented" log line (offscreen, 1920x1080)
  python3 tools/measure.py memory [--seconds 60] [--scene Kite_Fly]
      peak resident memory (ru_maxrss) of a windowed run; needs a display (e.g. under Xvfb)
"""
import argparse
import os
import resource
import statistics
import subprocess
import sys
import tempfile
import time

BINARY = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "build", "kiteduel")


def first_frame(args):
    times = []
    env = dict(os.environ)
    env.pop("DISPLAY", None)
    env.pop("WAYLAND_DISPLAY", None)
    env["SDL_VIDEODRIVER"] = "offscreen"
    with tempfile.TemporaryDirectory() as tmp:
        for i in range(args.runs):
            cmd = [BINARY, "--scene", args.scene, "--frames", "2", "--size", "1920x1080", "--seed", "1",
                   "--store", os.path.join(tmp, "p.db")]
            start = time.monotonic()
            proc = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=env, text=True)
            seen = None
            for line in proc.stdout:
                if "First frame presented" in line and seen is None:
                    seen = time.monotonic() - start
            proc.wait()
            if seen is None:
                sys.exit("no 'First frame presented' line from " + " ".join(cmd))
            times.append(seen * 1000.0)
    print("start to first presented frame, %d runs: median %.0f ms, min %.0f ms, max %.0f ms"
          % (len(times), statistics.median(times), min(times), max(times)))


def memory(args):
    if not os.environ.get("DISPLAY"):
        sys.exit("memory needs a display: e.g. Xvfb :77 & DISPLAY=:77 python3 tools/measure.py memory")
    frames = int(args.seconds * 60)
    with tempfile.TemporaryDirectory() as tmp:
        cmd = [BINARY, "--scene", args.scene, "--frames", str(frames), "--seed", "1", "--store",
               os.path.join(tmp, "p.db")]
        start = time.monotonic()
        subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        took = time.monotonic() - start
    peak_kib = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
    print("windowed run of %d frames (%.0f s): peak resident memory %.1f MiB" % (frames, took, peak_kib / 1024.0))


def main():
    parser = argparse.ArgumentParser(description="Start-up time and peak memory of the game.")
    parser.add_argument("what", choices=["first-frame", "memory"])
    parser.add_argument("--runs", type=int, default=9)
    parser.add_argument("--seconds", type=float, default=60.0)
    parser.add_argument("--scene", default="Kite_Fly")
    args = parser.parse_args()
    first_frame(args) if args.what == "first-frame" else memory(args)


if __name__ == "__main__":
    main()
