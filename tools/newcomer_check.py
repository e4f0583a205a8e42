#!/usr/bin/env python3
"""A newcomer's first level 1, played in a real window under Xvfb through xdotool only (the mouse as one
finger), on a fresh save per seed; then a second start of the same save, to see that the coach stays away.

  python3 tools/newcomer_check.py [--seeds 1,2,3,4,5] [--size 1280x720] [--shots DIR] [--keep DIR] [--skip-tips]

The newcomer reads each card for a moment, taps through the welcome card and the daily bonus, presses PLAY
and SELECT, drags the string slider up, sweeps the stick from side to side and, once a duel starts (the
game's "Patch Enter" line), reacts after 0.6 to 1.2 s and taps PATCH no faster than 4 a second while
the button is lit. Full-screen ads are closed once their close button works. The outcome is read from the
save (the level advanced or not). Prints one line per seed and the count of wins, then plays one more save
on which the newcomer never taps (lost, so it starts again on level 1, where only the stored mark keeps the
coach away); exit status 1 if the coach showed again on any second start. --skip-tips has the same hand
press SKIP TIPS first, to see what the coach's slowed duel is worth.
Needs Xvfb, xdotool and xwd (tools/install-deps.sh).
"""
import argparse
import os
import random
import shutil
import signal
import sqlite3
import struct
import subprocess
import sys
import tempfile
import threading
import time
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
GAME = os.path.join(ROOT, "build", "kiteduel")
NOW = "2026-03-02 10:00"  # both starts on the same weekday: the second one offers no daily bonus
MAX_TAP_RATE = 4.0  # taps a second, at most
LEVEL_TIMEOUT = 120.0


# ---- The display and the screen

class Display:
    def __init__(self, width, height):
        read, write = os.pipe()
        self.proc = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "%dx%dx24" % (width, height),
                                      "-nolisten", "tcp"], pass_fds=(write,), stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as f:
            number = f.readline().strip()
        if not number:
            sys.exit("Xvfb did not start")
        self.name = ":" + number

    def close(self):
        self.proc.terminate()
        self.proc.wait()


class Shot:
    """One xwd grab of the whole screen: pixels by position, and PNG output."""

    def __init__(self, env):
        data = subprocess.run(["xwd", "-root", "-silent"], env=env, capture_output=True, check=True).stdout
        f = struct.unpack(">25I", data[:100])
        self.width, self.height, self.bpl = f[4], f[5], f[12]
        if f[11] != 32 or f[7] != 0:
            sys.exit("xwd: expected 32-bit LSB-first pixels")
        self.pixels = data[f[0] + f[19] * 12:]

    def rgb(self, x, y):
        i = int(y) * self.bpl + int(x) * 4
        b, g, r = self.pixels[i], self.pixels[i + 1], self.pixels[i + 2]
        return r, g, b

    def mean(self, x, y, half=6):
        cells = [self.rgb(x + dx, y + dy) for dx in range(-half, half + 1, 3) for dy in range(-half, half + 1, 3)]
        return tuple(sum(c[k] for c in cells) / len(cells) for k in range(3))

    def save_png(self, path):
        rows = []
        for y in range(self.height):
            row = self.pixels[y * self.bpl:y * self.bpl + self.width * 4]
            out = bytearray(self.width * 3)
            out[0::3], out[1::3], out[2::3] = row[2::4], row[1::4], row[0::4]
            rows.append(b"\0" + bytes(out))

        def chunk(kind, body):
            return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)
        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(b"".join(rows), 6)) +
                    chunk(b"IEND", b""))


# ---- Where things are: the scene builders' canvas places (1080 high, as wide as the window's aspect)

class Canvas:
    def __init__(self, width, height):
        self.scale = height / 1080.0
        self.w = width / self.scale

    def at(self, anchor, position, size=(0, 0), pivot=None):
        """Window pixel of a widget's centre; `pivot` defaults to the centre, as Widget does."""
        pivot = pivot or (0.5, 0.5)
        x = self.w * anchor[0] + position[0] - size[0] * pivot[0] + size[0] * 0.5
        y = 1080.0 * anchor[1] + position[1] - size[1] * pivot[1] + size[1] * 0.5
        return x * self.scale, y * self.scale

    def hang(self, anchor, position, size):
        return self.at(anchor, position, size, anchor)

    def in_dialog(self, panel, anchor, position, size):
        """A child hung in a dialog's panel centred on the canvas."""
        left, top = self.w / 2 - panel[0] / 2, 540 - panel[1] / 2
        x = left + panel[0] * anchor[0] + position[0] - size[0] * anchor[0] + size[0] / 2
        y = top + panel[1] * anchor[1] + position[1] - size[1] * anchor[1] + size[1] / 2
        return x * self.scale, y * self.scale


class Places:
    def __init__(self, c):
        self.c = c
        self.lets_fly = c.in_dialog((620, 740), (0.5, 1), (0, -40), (300, 110))  # HomeScene: Info_Dialog
        self.claim = c.in_dialog((1180, 740), (0.5, 1), (0, -40), (400, 120))  # DailyBonus_Panel
        self.play = c.hang((0.5, 1), (0, -250), (460, 150))
        self.select = c.hang((0.5, 1), (0, -90), (420, 130))  # Kite_Select_Button
        self.ad_close = ((c.w - 130 + 50) * c.scale, 80 * c.scale)  # AdOverlay::CloseButtonRect
        # KiteFlyScene: the slider (150 … 1990 m, 800 at the start), the stick, PATCH, the coach's skip button.
        self.slider_x, self.slider_top = c.at((1, 0.5), (-110, 40 - 310))
        _, self.slider_bottom = c.at((1, 0.5), (-110, 40 + 310))
        self.stick = c.at((0, 1), (230, -230))
        self.stick_reach = 0.5 * 320 * 0.8 * c.scale
        self.patch = c.at((1, 1), (-400, -250))
        self.patch_face = c.at((1, 1), (-400, -250 - 75))  # above the caption: the button's plain face
        self.skip = c.at((0.5, 0), (-125, 250))  # SKIP TIPS, left of its caption

    def slider_y(self, metres):
        f = (metres - 150.0) / (1990.0 - 150.0)
        return self.slider_bottom - f * (self.slider_bottom - self.slider_top)


# ---- The game and its log

class Game:
    def __init__(self, env, seed, size, store, log_path):
        self.lines = []
        self.lock = threading.Lock()
        self.log = open(log_path, "a")
        self.proc = subprocess.Popen([GAME, "--size", size, "--seed", str(seed), "--store", store, "--now", NOW],
                                     env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        self.store = store
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.proc.stdout:
            with self.lock:
                self.lines.append((time.monotonic(), line.rstrip("\n")))
            self.log.write(line)
            self.log.flush()

    def count(self, fragment, since=0.0):
        with self.lock:
            return sum(1 for t, l in self.lines if fragment in l and t >= since)

    def last(self, fragment):
        with self.lock:
            times = [t for t, l in self.lines if fragment in l]
        return times[-1] if times else None

    def wait_for(self, fragment, timeout, since=0.0):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            if self.count(fragment, since):
                return True
            if self.proc.poll() is not None:
                return False
            time.sleep(0.05)
        return False

    def saved(self):
        try:
            with sqlite3.connect("file:%s?mode=ro" % self.store, uri=True, timeout=2) as db:
                return {k: v for k, _, v in db.execute("SELECT * FROM entries")}
        except sqlite3.Error:
            return {}

    def quit(self):
        if self.proc.poll() is None:
            self.proc.send_signal(signal.SIGTERM)  # SDL turns it into a quit
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        self.log.close()


# ---- The newcomer's hand

class Hand:
    def __init__(self, env, game, places, rng):
        self.env, self.game, self.p, self.rng = env, game, places, rng
        self.down = False

    def xdo(self, *args):
        subprocess.run(["xdotool"] + [str(a) for a in args], env=self.env, check=True)

    def move(self, xy):
        self.xdo("mousemove", int(xy[0]), int(xy[1]))

    def press(self):
        self.xdo("mousedown", 1)
        self.down = True

    def release(self):
        if self.down:
            self.xdo("mouseup", 1)
            self.down = False

    def tap(self, xy):
        self.release()
        self.move(xy)
        self.xdo("mousedown", 1)
        time.sleep(0.06)  # a finger rests on the glass for a frame or more
        self.xdo("mouseup", 1)
        time.sleep(0.1)  # and is off it a while before it lands elsewhere: a release the game has not seen is no tap

    def drag(self, start, end, seconds, steps=8):
        self.release()
        self.move(start)
        self.press()
        for i in range(1, steps + 1):
            f = i / steps
            self.move((start[0] + (end[0] - start[0]) * f, start[1] + (end[1] - start[1]) * f))
            time.sleep(seconds / steps)

    def read(self, low=0.8, high=1.6):
        time.sleep(self.rng.uniform(low, high))

    def close_ads(self):
        """A full-screen ad up: wait for its close button to work, then press it."""
        while self.game.count("Ad sandbox: showing") > self.game.count("Ad sandbox: closed"):
            self.release()
            shown = self.game.last("Ad sandbox: showing")
            wait = shown + 3.3 - time.monotonic()
            if wait > 0:
                time.sleep(wait)
            self.tap(self.p.ad_close)
            time.sleep(0.6)
            if self.game.proc.poll() is not None:
                return


def through_home(hand, game, started):
    """Welcome card, daily bonus, PLAY, and SELECT on a first play, until the level starts."""
    end = time.monotonic() + 60
    while time.monotonic() < end:
        hand.close_ads()
        if game.count("Call_ Show Banner", since=started):
            return True
        saved = game.saved()
        if saved.get("FIRSTTIME_KITE_SELECT") == 1:
            hand.tap(hand.p.select)
        elif "ACCEPT_DAY" in saved:
            hand.tap(hand.p.play)
        else:
            hand.tap(hand.p.lets_fly)  # the welcome card's button, then the bonus's CLAIM in much the same place
        hand.read()
    return False


def patch_lit(env, places):
    r, g, b = Shot(env).mean(*places.patch_face)
    return r + g + b > 480  # lit: bright orange (about 640 in all); dimmed: dark brown (about 350)


def fight(hand, game, env, places, rng, record, shots):
    """From "Patch Enter": react, then tap PATCH at most 4 a second while it is lit."""
    if record["hands_off"]:
        hand.release()
        return
    started = game.last("Patch Enter")
    reaction = rng.uniform(0.6, 1.2)  # seeing it, and the hand's way from the stick
    if shots and not record["duel_shot"]:
        time.sleep(0.25)
        Shot(env).save_png(os.path.join(shots, "duel-%d.png" % record["seed"]))
        record["duel_shot"] = True
    hand.release()
    time.sleep(max(0.0, started + reaction - time.monotonic()))
    taps = []  # when each tap went down
    while time.monotonic() - game.last("Patch Enter") < 6.0:
        if taps and not patch_lit(env, places):
            break  # the duel is over
        interval = max(1.0 / MAX_TAP_RATE, rng.uniform(0.26, 0.40))
        if taps:
            time.sleep(max(0.0, taps[-1] + interval - time.monotonic()))
        taps.append(time.monotonic())
        hand.tap((places.patch[0] + rng.uniform(-25, 25), places.patch[1] + rng.uniform(-25, 25)))
    record["taps"] += len(taps)
    if len(taps) > 1:
        record["rates"].append(round((len(taps) - 1) / (taps[-1] - taps[0]), 1))
    record["reactions"].append(round(reaction, 2))


def fly_level(hand, game, env, places, rng, record, shots, level_start):
    """Let out string, then sweep the stick across the rivals; fight each duel; until a result panel."""
    hand.read(1.0, 2.0)
    if record["skip_tips"]:
        hand.tap(places.skip)  # the same hand without the coach: every duel at full speed
    if shots:
        Shot(env).save_png(os.path.join(shots, "coach-string-%d.png" % record["seed"]))
    thumb = (places.slider_x, places.slider_y(800))
    wanted = rng.uniform(1100, 1500)
    hand.drag(thumb, (places.slider_x, places.slider_y(wanted)), rng.uniform(0.4, 0.8))
    hand.release()
    hand.read(0.6, 1.2)
    side = rng.choice((-1, 1))
    seen_duels = 0
    end = time.monotonic() + LEVEL_TIMEOUT
    while time.monotonic() < end and game.proc.poll() is None:
        if game.count("Showing Native Overlay ad.", since=level_start):
            break  # a result panel is up
        if game.count("Patch Enter", since=level_start) > seen_duels:
            seen_duels = game.count("Patch Enter", since=level_start)
            if record["first_duel_at"] is None:
                record["first_duel_at"] = round(game.last("Patch Enter") - level_start, 1)
            fight(hand, game, env, places, rng, record, shots)
            continue
        hand.close_ads()
        # A sweep: from the stick's centre out to one side (a little up or down), held a while.
        sx, sy = places.stick
        reach = places.stick_reach * rng.uniform(0.6, 1.0)
        target = (sx + side * reach, sy + rng.uniform(-0.3, 0.3) * reach)
        hand.drag((sx, sy), target, 0.2, steps=4)
        if shots and not record["steer_shot"]:
            Shot(env).save_png(os.path.join(shots, "coach-steer-%d.png" % record["seed"]))
            record["steer_shot"] = True
        hold = time.monotonic() + rng.uniform(0.8, 1.8)
        while time.monotonic() < hold and not game.count("Patch Enter", since=level_start) > seen_duels:
            time.sleep(0.03)
        hand.release()
        side = -side
    record["duels"] = game.count("Patch Enter", since=level_start)


def first_run(env, seed, size, store, log_path, shots, hands_off=False, skip_tips=False):
    places = Places(Canvas(*map(int, size.split("x"))))
    rng = random.Random(seed)
    record = {"seed": seed, "taps": 0, "rates": [], "reactions": [], "first_duel_at": None, "duels": 0,
              "duel_shot": False, "steer_shot": False, "hands_off": hands_off, "skip_tips": skip_tips}
    started = time.monotonic()
    game = Game(env, seed, size, store, log_path)
    hand = Hand(env, game, places, rng)
    try:
        if not game.wait_for("First frame presented", 30):
            record["result"] = "no start"
            return record
        hand.read(1.5, 2.5)
        if not through_home(hand, game, started):
            record["result"] = "stuck at home"
            return record
        level_start = game.last("Call_ Show Banner")
        record["coach"] = game.count("First-run coach: on") > 0
        fly_level(hand, game, env, places, rng, record, shots, level_start)
        time.sleep(1.0)
        saved = game.saved()
        record["result"] = "won" if saved.get("M_LEVEL_NO", 1) >= 2 else "lost"
        record["coins"] = saved.get("M_TOTAL_COINS")
        record["coach_done"] = saved.get("COACH_DONE")
    finally:
        hand.release()
        game.quit()
    return record


def second_run(env, seed, size, store, log_path, shots):
    """The same save started again, into play: is the coach there?"""
    places = Places(Canvas(*map(int, size.split("x"))))
    game = Game(env, seed, size, store, log_path)
    hand = Hand(env, game, places, random.Random(seed + 1000))
    started = time.monotonic()
    try:
        if not game.wait_for("First frame presented", 30):
            return None
        hand.read(1.5, 2.5)
        if not through_home(hand, game, started):
            return None
        time.sleep(1.5)
        shot = Shot(env)
        if shots:
            shot.save_png(os.path.join(shots, "second-start-%d.png" % seed))
        r, g, b = shot.mean(*places.skip)
        skip_shown = r > 200 and 90 < g < 190 and b < 90  # SKIP TIPS is an orange button
        return game.count("First-run coach: on", since=started) > 0 or skip_shown
    finally:
        hand.release()
        game.quit()


def play_seed(env, seed, args, work, hands_off=False):
    folder = os.path.join(work, "seed-%d" % seed)
    os.makedirs(folder, exist_ok=True)
    store = os.path.join(folder, "fresh.db")
    log = os.path.join(folder, "game.log")
    record = first_run(env, seed, args.size, store, log, args.shots, hands_off, args.skip_tips)
    return record, second_run(env, seed, args.size, store, log, args.shots)


def report(r, again, lead=""):
    print("%sseed %d: %s; coach %s; first duel at %s s; duels %d; taps %d at %s a second; reactions %s s; coins %s; "
          "COACH_DONE %s; coach on the second start: %s" %
          (lead, r["seed"], r["result"], "on" if r.get("coach") else "off", r["first_duel_at"], r["duels"], r["taps"],
           r["rates"], r["reactions"], r.get("coins"), r.get("coach_done"),
           {True: "yes", False: "no", None: "not reached"}[again]),
          flush=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--seeds", default="1,2,3,4,5")
    parser.add_argument("--size", default="1280x720")
    parser.add_argument("--shots", help="save screenshots (coach cue, duel card, second start) here")
    parser.add_argument("--keep", help="keep the saves and logs here")
    parser.add_argument("--skip-tips", action="store_true", help="press SKIP TIPS at once: the coach's help left out")
    args = parser.parse_args()
    for tool in ("Xvfb", "xdotool", "xwd"):
        if not shutil.which(tool):
            sys.exit("%s is missing: tools/install-deps.sh installs it" % tool)
    if not os.access(GAME, os.X_OK):
        sys.exit("build the game first: %s" % GAME)
    width, height = map(int, args.size.split("x"))
    if args.shots:
        os.makedirs(args.shots, exist_ok=True)
    work = args.keep or tempfile.mkdtemp(prefix="newcomer-")
    os.makedirs(work, exist_ok=True)
    display = Display(width, height)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))  # stopped: still close the game and the display
    env = dict(os.environ, DISPLAY=display.name, SDL_AUDIODRIVER="dummy")
    env.pop("SDL_VIDEODRIVER", None)
    wins, coach_again = 0, False
    seeds = [int(s) for s in args.seeds.split(",")]
    try:
        for seed in seeds:
            r, again = play_seed(env, seed, args, work)
            wins += r["result"] == "won"
            coach_again |= again is not False
            report(r, again)
        # A won level 1 starts the next time on level 2, where no coach shows anyway; a newcomer who never
        # taps loses it and starts again on level 1, where only the stored mark keeps the coach away.
        r, again = play_seed(env, seeds[-1] + 100, args, work, hands_off=True)
        coach_again |= again is not False
        report(r, again, "never tapping: ")
    finally:
        display.close()
        if not args.keep:
            shutil.rmtree(work, ignore_errors=True)
    print("won %d of %d; the coach %s" % (wins, len(seeds),
                                         "showed again" if coach_again else "never showed again"))
    sys.exit(1 if coach_again else 0)


if __name__ == "__main__":
    main()
