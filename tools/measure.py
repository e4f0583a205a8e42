#!/usr/bin/env python3
"""Frame cost, start-up time and peak memory of the game, measured from outside beside the floors
(bench/floors: bare SDL programs that open the same window with the same renderer and pacing).
Game and floor runs alternate, so both see the same load on a shared machine.

  python3 tools/measure.py cpu [--seconds 10] [--scene Home] [--runs 3] [--size 1280x720]
      CPU time per second of a run at 60 FPS once past its first 4 s (start-up is measured on its own),
      against the floor that copies one full-window picture
  python3 tools/measure.py first-frame [--runs 9] [--scene Kite_Fly] [--size 1920x1080]
      process start to the "First frame presented" log line, against the floor that clears and presents
  python3 tools/measure.py pacing [--seconds 300] [--scene Kite_Fly] [--size 1920x1080] [--autopilot --ads test]
      frames more than 33 ms after the one before, and the longest gap, in a windowed run, then the same
      for the picture floor (a busy machine makes both late); needs a display. A still frame is not
      shown, so the gap after one is not counted
  python3 tools/measure.py memory [--seconds 60] [--scene Kite_Fly] [--size 1280x720]
      peak resident memory (ru_maxrss) of a windowed run against the clearing floor (and the picture
      floor); needs a display
      (Xvfb -displayfd 1 prints a free display number)

With no DISPLAY the runs use SDL's offscreen driver.
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import threading
import time

BUILD = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "build")
GAME = os.path.join(BUILD, "kiteduel")
FLOORS = {"clear": os.path.join(BUILD, "kiteduel_floor_clear"),
          "picture": os.path.join(BUILD, "kiteduel_floor_picture")}


def environment():
    env = dict(os.environ)
    if not env.get("DISPLAY") and not env.get("WAYLAND_DISPLAY"):
        env["SDL_VIDEODRIVER"] = "offscreen"
    env.setdefault("SDL_AUDIODRIVER", "dummy")
    return env


def game_command(args, frames, tmp):
    return [args.game, "--scene", args.scene, "--frames", str(frames), "--size", args.size, "--seed", "1",
            "--store", os.path.join(tmp, "p%d.db" % time.monotonic_ns()), "--ads", args.ads] + \
        (["--autopilot"] if args.autopilot else [])


def floor_command(floor, args, frames):
    return [FLOORS[floor], "--frames", str(frames), "--size", args.size]


WARM_UP = 4.0  # seconds of a run before its CPU is counted: start-up is measured on its own


def process_cpu(pid):
    """CPU seconds used so far by a running process, all its threads."""
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def run(cmd, lines=None):
    """(wall seconds, share of a core after the warm-up, peak KiB, seconds to the first presented frame)."""
    start = time.monotonic()
    proc = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=environment(), text=True)
    warm = {}

    def sample():
        try:
            warm["cpu"], warm["at"] = process_cpu(proc.pid), time.monotonic()
        except OSError:
            pass
    timer = threading.Timer(WARM_UP, sample)
    timer.start()
    first = None
    for line in proc.stdout:
        if lines is not None:
            lines.append(line)
        if first is None and "First frame presented" in line:
            first = time.monotonic() - start
    _, status, usage = os.wait4(proc.pid, 0)
    end = time.monotonic()
    timer.cancel()
    if status != 0 or first is None:
        sys.exit("failed or no 'First frame presented' line: " + " ".join(cmd))
    total = usage.ru_utime + usage.ru_stime
    share = (total - warm["cpu"]) / (end - warm["at"]) if "at" in warm and end > warm["at"] else total / (end - start)
    return end - start, share, usage.ru_maxrss, first


def side_by_side(args, floor, frames, pick, runs):
    ours, theirs = [], []
    with tempfile.TemporaryDirectory() as tmp:
        for _ in range(runs):
            theirs.append(pick(run(floor_command(floor, args, frames))))
            ours.append(pick(run(game_command(args, frames, tmp))))
    return statistics.median(ours), statistics.median(theirs)


def cpu(args):
    frames = int(args.seconds * 60)
    game, floor = side_by_side(args, "picture", frames, lambda r: r[1], args.runs)
    print("%s at %s, %d frames at 60 FPS, CPU after the first %.0f s, median of %d: %.0f %% of a core; "
          "picture floor %.0f %%; %.2fx" % (args.scene, args.size, frames, WARM_UP, args.runs, game * 100,
                                            floor * 100, game / floor))


def first_frame(args):
    game, floor = side_by_side(args, "clear", 2, lambda r: r[3] * 1000.0, args.runs)
    print("%s at %s, start to first presented frame, median of %d: %.0f ms; clear floor %.0f ms; %.2fx"
          % (args.scene, args.size, args.runs, game, floor, game / floor))


def pacing(args):
    if not os.environ.get("DISPLAY"):
        sys.exit("pacing needs a display: e.g. Xvfb -displayfd 1 prints one to use as DISPLAY=:N")
    frames = int(args.seconds * 60)

    def summary(cmd):
        lines = []
        run(cmd, lines)
        found = [line.strip().replace("Frame pacing: ", "") for line in lines if "Frame pacing:" in line]
        if not found:
            sys.exit("no 'Frame pacing:' line in the run: " + " ".join(cmd))
        return found[-1]
    with tempfile.TemporaryDirectory() as tmp:
        game = summary(game_command(args, frames, tmp))
        floor = summary(floor_command("picture", args, frames))
    print("%s at %s, %.0f s windowed: %s; picture floor in the same run: %s"
          % (args.scene, args.size, args.seconds, game, floor))


def memory(args):
    if not os.environ.get("DISPLAY"):
        sys.exit("memory needs a display: e.g. Xvfb -displayfd 1 prints one to use as DISPLAY=:N")
    frames = int(args.seconds * 60)
    game, floor = side_by_side(args, "clear", frames, lambda r: r[2] / 1024.0, 1)
    # Showing any picture at all costs the software renderer more code and memory than clearing:
    # the picture floor says how much of the gap is that.
    picture = run(floor_command("picture", args, frames))[2] / 1024.0
    print("%s at %s, windowed run of %d frames: peak resident memory %.1f MiB; clear floor %.1f MiB; %.2fx; "
          "picture floor %.1f MiB (%.2fx the clear floor; the game %.2fx it)"
          % (args.scene, args.size, frames, game, floor, game / floor, picture, picture / floor, game / picture))


def main():
    parser = argparse.ArgumentParser(description="Frame cost, start-up time and peak memory beside the floors.")
    parser.add_argument("what", choices=["cpu", "first-frame", "memory", "pacing"])
    parser.add_argument("--runs", type=int)
    parser.add_argument("--seconds", type=float)
    parser.add_argument("--scene")
    parser.add_argument("--size")
    parser.add_argument("--ads", default="empty",
                        help="ad plan (default empty: no app-open ad covers the screen 5.5 s in)")
    parser.add_argument("--game", default=GAME, help="the game binary (default build/kiteduel)")
    parser.add_argument("--autopilot", action="store_true",
                        help="the autopilot plays (with --ads test: the ads of a session come and go)")
    args = parser.parse_args()
    defaults = {"cpu": (3, 10.0, "Home", "1280x720"), "first-frame": (9, 0, "Kite_Fly", "1920x1080"),
                "memory": (1, 60.0, "Kite_Fly", "1280x720"), "pacing": (1, 300.0, "Kite_Fly", "1920x1080")}[args.what]
    args.runs = args.runs or defaults[0]
    args.seconds = args.seconds or defaults[1]
    args.scene = args.scene or defaults[2]
    args.size = args.size or defaults[3]
    {"cpu": cpu, "first-frame": first_frame, "memory": memory, "pacing": pacing}[args.what](args)


if __name__ == "__main__":
    main()
