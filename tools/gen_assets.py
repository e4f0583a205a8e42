#!/usr/bin/env python3
"""Writes the game's art and sounds into assets/ (standard library only, deterministic).

Run from the repository root:  python3 tools/gen_assets.py [--only sky,env,kites,ui,sound,feel,ads]
An artist's file can replace any output; the game only knows the file names.
"""
import argparse
import math
import os
import random
import struct
import sys
import wave
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")


# --------------------------------------------------------------------------------------------
# Pictures


def write_png(path, w, h, pixels):
    """pixels: flat list of (r, g, b, a) floats 0..1, row by row."""
    raw = bytearray()
    prev = bytes(w * 4)
    for y in range(h):
        row = bytearray(w * 4)
        for x in range(w):
            r, g, b, a = pixels[y * w + x]
            i = x * 4
            row[i] = max(0, min(255, int(r * 255 + 0.5)))
            row[i + 1] = max(0, min(255, int(g * 255 + 0.5)))
            row[i + 2] = max(0, min(255, int(b * 255 + 0.5)))
            row[i + 3] = max(0, min(255, int(a * 255 + 0.5)))
        # "Up" filter: flat art compresses far better.
        raw.append(2)
        raw.extend(bytes((row[i] - prev[i]) & 255 for i in range(len(row))))
        prev = bytes(row)

    def chunk(tag, data):
        c = struct.pack(">I", len(data)) + tag + data
        return c + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(png)


def render(w, h, fn, ss=2):
    """Samples fn(x, y) -> (r, g, b, a) in image pixels, ss*ss times per pixel (premultiplied average)."""
    out = []
    n = ss * ss
    offs = [((i + 0.5) / ss, (j + 0.5) / ss) for j in range(ss) for i in range(ss)]
    for y in range(h):
        for x in range(w):
            r = g = b = a = 0.0
            for ox, oy in offs:
                cr, cg, cb, ca = fn(x + ox, y + oy)
                r += cr * ca
                g += cg * ca
                b += cb * ca
                a += ca
            if a > 0:
                out.append((r / a, g / a, b / a, a / n))
            else:
                out.append((0.0, 0.0, 0.0, 0.0))
    return out


def hexc(s, a=1.0):
    s = s.lstrip("#")
    return (int(s[0:2], 16) / 255, int(s[2:4], 16) / 255, int(s[4:6], 16) / 255, a)


def lerp(a, b, t):
    return a + (b - a) * t


def mix(c1, c2, t):
    return tuple(lerp(c1[i], c2[i], t) for i in range(len(c1)))


def clamp01(v):
    return 0.0 if v < 0 else 1.0 if v > 1 else v


def smooth(e0, e1, x):
    t = clamp01((x - e0) / (e1 - e0))
    return t * t * (3 - 2 * t)


def over(dst, src):
    """Straight-alpha src over dst."""
    sa = src[3]
    if sa <= 0:
        return dst
    da = dst[3] * (1 - sa)
    a = sa + da
    if a <= 0:
        return (0.0, 0.0, 0.0, 0.0)
    return (
        (src[0] * sa + dst[0] * da) / a,
        (src[1] * sa + dst[1] * da) / a,
        (src[2] * sa + dst[2] * da) / a,
        a,
    )


def gradient(stops, t):
    """stops: [(t, colour)] ascending."""
    if t <= stops[0][0]:
        return stops[0][1]
    for (t0, c0), (t1, c1) in zip(stops, stops[1:]):
        if t <= t1:
            return mix(c0, c1, (t - t0) / (t1 - t0))
    return stops[-1][1]


TRANSPARENT = (0.0, 0.0, 0.0, 0.0)


class Noise:
    """Value noise with a lattice that wraps every `period` cells (tileable textures)."""

    def __init__(self, seed, period=256):
        rng = random.Random(seed)
        self.period = period
        self.values = [rng.random() for _ in range(period * period)]

    def value(self, x, y):
        p = self.period
        xi, yi = math.floor(x), math.floor(y)
        fx, fy = x - xi, y - yi
        fx = fx * fx * (3 - 2 * fx)
        fy = fy * fy * (3 - 2 * fy)
        x0, y0 = xi % p, yi % p
        x1, y1 = (x0 + 1) % p, (y0 + 1) % p
        v = self.values
        a = v[y0 * p + x0]
        b = v[y0 * p + x1]
        c = v[y1 * p + x0]
        d = v[y1 * p + x1]
        return lerp(lerp(a, b, fx), lerp(c, d, fx), fy)

    def fbm(self, x, y, octaves=4):
        total, amp, norm = 0.0, 1.0, 0.0
        for _ in range(octaves):
            total += self.value(x, y) * amp
            norm += amp
            amp *= 0.5
            x *= 2.0
            y *= 2.0
        return total / norm


# Shapes: inside tests and distances, in whatever units the caller uses.


def seg_dist(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    l2 = dx * dx + dy * dy
    t = 0.0 if l2 == 0 else clamp01(((px - ax) * dx + (py - ay) * dy) / l2)
    qx, qy = ax + dx * t - px, ay + dy * t - py
    return math.sqrt(qx * qx + qy * qy)


def polyline_dist(px, py, pts):
    return min(seg_dist(px, py, *pts[i], *pts[i + 1]) for i in range(len(pts) - 1))


def in_poly(px, py, pts):
    inside = False
    n = len(pts)
    j = n - 1
    for i in range(n):
        xi, yi = pts[i]
        xj, yj = pts[j]
        if (yi > py) != (yj > py) and px < (xj - xi) * (py - yi) / (yj - yi) + xi:
            inside = not inside
        j = i
    return inside


def rounded_rect_sd(px, py, cx, cy, hw, hh, r):
    qx = abs(px - cx) - hw + r
    qy = abs(py - cy) - hh + r
    outside = math.sqrt(max(qx, 0) ** 2 + max(qy, 0) ** 2)
    return outside + min(max(qx, qy), 0) - r


def arc_points(cx, cy, r, a0, a1, n=24):
    return [(cx + r * math.cos(a0 + (a1 - a0) * i / n), cy + r * math.sin(a0 + (a1 - a0) * i / n)) for i in range(n + 1)]


def star_points(cx, cy, r_out, r_in, n=5, rot=-math.pi / 2):
    pts = []
    for i in range(n * 2):
        r = r_out if i % 2 == 0 else r_in
        a = rot + i * math.pi / n
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


# --------------------------------------------------------------------------------------------
# Skies


SKIES = {
    1: dict(  # morning blue
        stops=[(0.0, hexc("2a6fd0")), (0.55, hexc("6fb1ec")), (1.0, hexc("d4ecfb"))],
        sun=(0.78, 0.22, hexc("fffbe6"), 0.035, 0.25),
        cloud_lit=hexc("ffffff"), cloud_dark=hexc("b9cde6"), cover=0.52, band=(0.1, 0.75), stars=0,
    ),
    2: dict(  # golden evening
        stops=[(0.0, hexc("3b4f9a")), (0.45, hexc("e39a5c")), (0.8, hexc("ffc86e")), (1.0, hexc("ffe2a6"))],
        sun=(0.3, 0.8, hexc("fff1c0"), 0.06, 0.45),
        cloud_lit=hexc("ffd39a"), cloud_dark=hexc("b0607a"), cover=0.56, band=(0.05, 0.65), stars=0,
    ),
    3: dict(  # pink dusk
        stops=[(0.0, hexc("38306e")), (0.5, hexc("b8619e")), (0.85, hexc("f59aa0")), (1.0, hexc("ffc4a8"))],
        sun=(0.7, 0.18, hexc("fff6ee"), 0.025, 0.12),
        cloud_lit=hexc("ffb6c8"), cloud_dark=hexc("7a4a8c"), cover=0.6, band=(0.25, 0.8), stars=60,
    ),
    4: dict(  # stormy teal
        stops=[(0.0, hexc("17393f")), (0.5, hexc("2f6f73")), (1.0, hexc("93bfb2"))],
        sun=(0.5, 0.35, hexc("d8f3ea"), 0.0, 0.18),
        cloud_lit=hexc("a3bcb9"), cloud_dark=hexc("46686b"), cover=0.42, band=(0.0, 0.7), stars=0,
    ),
}


def make_sky(index):
    cfg = SKIES[index]
    w, h = 512, 256
    noise = Noise(100 + index, 64)
    rng = random.Random(200 + index)
    stars = [(rng.random() * w, rng.random() * h * 0.45, rng.random()) for _ in range(cfg["stars"])]
    sx, sy, sun_col, sun_r, glow = cfg["sun"]
    b0, b1 = cfg["band"]

    def fn(x, y):
        u, v = x / w, y / h
        c = gradient(cfg["stops"], v)
        for px, py, br in stars:
            d = math.hypot(x - px, y - py)
            if d < 1.6:
                c = mix(c, (1, 1, 1, 1), (1 - d / 1.6) * (0.4 + 0.6 * br) * (1 - v * 2))
        # Sun and its glow (aspect-corrected distance).
        d = math.hypot((u - sx) * 2, v - sy)
        c = mix(c, sun_col, clamp01(glow * math.exp(-d * 4.0)))
        if sun_r > 0:
            c = mix(c, sun_col, smooth(sun_r + 0.004, sun_r - 0.004, d))
        # Clouds: stretched noise, lit from above.
        band = smooth(b0, b0 + 0.15, v) * smooth(b1, b1 - 0.2, v)
        nx, ny = u * 6.0, v * 9.0
        dens = noise.fbm(nx, ny, 5) * band
        cov = cfg["cover"]
        a = smooth(cov * 0.55, cov * 0.55 + 0.22, dens)
        if a > 0:
            above = noise.fbm(nx, ny - 0.45, 5) * band
            lit = clamp01(0.5 + (dens - above) * 6.0)
            cc = mix(cfg["cloud_dark"], cfg["cloud_lit"], lit)
            c = mix(c, cc, a * 0.92)
        return c

    write_png(os.path.join(ROOT, "sky", "sky_%d.png" % index), w, h, render(w, h, fn, ss=1))


# --------------------------------------------------------------------------------------------
# Environments: a tileable ground and a backdrop silhouette per place


def make_ground(index):
    w = h = 256
    noise = Noise(300 + index, 32)
    fine = Noise(310 + index, 128)

    def rooftop(x, y):
        # Terracotta and cream roof tiles with grout lines and weathering.
        tx, ty = x / 32.0, y / 32.0
        ix, iy = int(tx) % 8, int(ty) % 8
        fx, fy = tx - math.floor(tx), ty - math.floor(ty)
        grout = min(fx, fy, 1 - fx, 1 - fy) < 0.05
        checker = (ix + iy) % 2 == 0
        base = hexc("d9825a") if checker else hexc("efd9b8")
        stain = noise.fbm(x / 256 * 32, y / 256 * 32, 4)
        c = mix(base, hexc("7a5a48"), clamp01((stain - 0.45) * 1.2))
        c = mix(c, (1, 1, 1, 1), (fine.value(x / 2, y / 2) - 0.5) * 0.15)
        if grout:
            c = mix(c, hexc("6e5a4e"), 0.8)
        return c

    def fields(x, y):
        # Crop rows and grass with patches of flowers.
        n = noise.fbm(x / 256 * 32, y / 256 * 32, 4)
        rows = 0.5 + 0.5 * math.sin(y / 256 * 2 * math.pi * 16)
        c = mix(hexc("4f9a3c"), hexc("7dbf4a"), n)
        c = mix(c, hexc("3d7d33"), rows * 0.35)
        f = fine.value(x / 1.5, y / 1.5)
        if f > 0.93:
            c = mix(c, hexc("f7e35a") if f > 0.965 else hexc("ffffff"), 0.8)
        return c

    def desert(x, y):
        # Sand with wind ripples.
        n = noise.fbm(x / 256 * 32, y / 256 * 32, 4)
        ripple = 0.5 + 0.5 * math.sin((y + n * 40) / 256 * 2 * math.pi * 12)
        c = mix(hexc("e8c48a"), hexc("d6a463"), ripple * 0.6 + n * 0.4)
        c = mix(c, (1, 1, 1, 1), (fine.value(x, y) - 0.5) * 0.12)
        return c

    fn = {1: rooftop, 2: fields, 3: desert}[index]
    write_png(os.path.join(ROOT, "env", "env_%d_ground.png" % index), w, h, render(w, h, fn, ss=1))


def skyline_layer(rng, w, base, hmin, hmax, kinds):
    """Buildings along the width: list of (x0, x1, top, kind)."""
    out = []
    x = -20.0
    while x < w + 20:
        bw = rng.uniform(40, 110)
        top = base - rng.uniform(hmin, hmax)
        out.append((x, x + bw, top, rng.choice(kinds), rng.random()))
        x += bw + rng.uniform(-8, 6)
    return out


def make_backdrop(index):
    w, h = 1024, 256
    rng = random.Random(400 + index)
    noise = Noise(410 + index, 64)

    if index == 1:
        far = skyline_layer(rng, w, 256, 60, 150, ["flat", "dome", "tank", "flat"])
        near = skyline_layer(rng, w, 256, 30, 95, ["flat", "tank", "parapet", "mast", "dome"])
        minarets = [(rng.uniform(80, w - 80), rng.uniform(150, 200)) for _ in range(3)]
        far_col, near_col = hexc("9aa3c4"), hexc("5a4f78")
        lights = hexc("ffd27a")

        def building(x, y, b, haze):
            x0, x1, top, kind, r = b
            cx = (x0 + x1) / 2
            if x0 <= x <= x1 and y >= top:
                return True
            if kind == "dome" and math.hypot(x - cx, (y - top) * 1.2) < (x1 - x0) * 0.3:
                return True
            if kind == "tank" and abs(x - (x0 + (x1 - x0) * 0.7)) < 9 and top - 22 <= y <= top:
                return True
            if kind == "parapet" and x0 <= x <= x1 and top - 8 <= y <= top and int((x - x0) / 8) % 2 == 0:
                return True
            if kind == "mast" and abs(x - cx) < 1.2 and top - 40 <= y <= top:
                return True
            return False

        def fn(x, y):
            c = TRANSPARENT
            for m, mh in minarets:
                top = 256 - mh
                if abs(x - m) < 7 and y >= top or math.hypot(x - m, y - top) < 10 or (abs(x - m) < 1.5 and top - 22 < y):
                    c = far_col
            for b in far:
                if building(x, y, b, True):
                    c = far_col
                    break
            for b in near:
                if building(x, y, b, False):
                    x0, x1, top, kind, r = b
                    c = near_col
                    # Lit windows on a grid, some dark.
                    wx, wy = (x - x0) / 14.0, (y - top) / 18.0
                    if y > top + 10 and 0.3 < wx % 1 < 0.7 and 0.3 < wy % 1 < 0.75:
                        if noise.value(int(wx) * 3.1 + x0, int(wy) * 2.7) > 0.55:
                            c = mix(near_col, lights, 0.85)
                    break
            if c[3] > 0:
                c = mix(c, hexc("c9d4ef"), (1 - y / h) * 0.15)
            return c

    elif index == 2:
        trees = sorted([(rng.uniform(0, w), rng.uniform(200, 240), rng.uniform(14, 30)) for _ in range(40)], key=lambda t: t[1])
        house = (rng.uniform(300, 700), 205)

        def hill(x, f, amp, off):
            return off - amp * (0.5 + 0.5 * math.sin(x / w * 2 * math.pi * f + off)) - 10 * noise.value(x / 60, off)

        def fn(x, y):
            c = TRANSPARENT
            if y > hill(x, 2, 60, 150):
                c = mix(hexc("9fc59a"), hexc("b9d8c0"), 0.3)
            if y > hill(x, 3, 40, 200):
                c = hexc("6fae62")
            hx, hy = house
            if hx - 40 < x < hx + 40 and hy - 10 < y < hy + 30:
                c = hexc("e9e2cf") if not (hx - 8 < x < hx + 8 and y > hy + 8) else hexc("7a4b32")
            if in_poly(x, y, [(hx - 50, hy - 8), (hx, hy - 40), (hx + 50, hy - 8)]):
                c = hexc("b5483a")
            for tx, ty, tr in trees:
                if abs(x - tx) < tr * 0.15 and ty - tr * 0.3 < y < 256:
                    c = hexc("5a3d2a")
                d = math.hypot(x - tx, (y - (ty - tr)) * 1.1)
                if d < tr:
                    shade = clamp01(0.5 + ((x - tx) * -0.4 + (y - ty + tr) * 0.6) / tr)
                    c = mix(hexc("3f8f45"), hexc("24592c"), shade)
            if y > 238:
                c = hexc("4f9a3c")
            return c

    else:
        domes = [(rng.uniform(0, w), rng.uniform(20, 45)) for _ in range(14)]
        houses = skyline_layer(rng, w, 236, 15, 60, ["flat", "flat", "dome"])
        palms = [(rng.uniform(0, w), rng.uniform(60, 100)) for _ in range(9)]

        def fn(x, y):
            c = TRANSPARENT
            dune = 170 - 40 * (0.5 + 0.5 * math.sin(x / w * 2 * math.pi * 1.5)) - 15 * noise.value(x / 80, 1)
            if y > dune:
                c = hexc("efc98e")
            for dx, dr in domes:
                if math.hypot(x - dx, (y - 236) * 1.3) < dr or (abs(x - dx) < 2 and 236 - dr * 0.77 - 14 < y < 236):
                    c = hexc("d6a063")
            for x0, x1, top, kind, r in houses:
                cx = (x0 + x1) / 2
                if (x0 <= x <= x1 and y >= top) or (kind == "dome" and math.hypot(x - cx, (y - top) * 1.1) < (x1 - x0) * 0.32):
                    c = hexc("b8794a")
                    wx = (x - x0) / 16.0
                    if y > top + 8 and 0.35 < wx % 1 < 0.65 and (y - top) % 22 < 12:
                        c = hexc("6b3e25")
            for px, ph in palms:
                top = 236 - ph
                bend = (236 - y) / ph
                if top < y < 236 and abs(x - (px + bend * bend * 10)) < 3:
                    c = hexc("6b4a2e")
                for k in range(5):
                    a = -math.pi / 2 + (k - 2) * 0.7
                    ex, ey = px + 10 + math.cos(a) * 36, top + 8 + math.sin(a) * 14 + abs(k - 2) * 8
                    if seg_dist(x, y, px + 10, top, ex, ey) < 4 - 2.5 * math.hypot(x - px - 10, y - top) / 40:
                        c = hexc("3f7a3a")
            if y > 236:
                # The river, with glints.
                c = mix(hexc("3f8fb5"), hexc("2a6a8f"), (y - 236) / 20)
                if noise.value(x / 6, y / 2) > 0.72:
                    c = mix(c, hexc("d8f1ff"), 0.7)
            return c

    write_png(os.path.join(ROOT, "env", "env_%d_backdrop.png" % index), w, h, render(w, h, fn, ss=2))


# --------------------------------------------------------------------------------------------
# Kites: diamonds of 128 x 128, transparent outside the diamond


KITE_COLOURS = [hexc(c) for c in [
    "e63946", "f4a261", "ffd166", "06d6a0", "118ab2", "073b4c", "ef476f", "8338ec",
    "3a86ff", "fb5607", "ff006e", "2a9d8f", "e9c46a", "ffffff", "1d3557", "90be6d",
    "f94144", "43aa8b", "f9c74f", "9b5de5",
]]


def kite_pattern(kind, u, v, cols, rng_vals):
    """u right, v down, both -1..1 inside the diamond |u|+|v| <= 1."""
    a, b, c = cols
    if kind == 0:  # plain with a wide border
        return b if abs(u) + abs(v) > 0.78 else a
    if kind == 1:  # left and right halves
        return a if u < 0 else b
    if kind == 2:  # top cap (the classic fighter kite)
        return b if v < -0.35 else a
    if kind == 3:  # four quarters
        return a if (u < 0) == (v < 0) else b
    if kind == 4:  # a disc in the centre
        d = math.hypot(u, v + 0.05)
        return c if d < 0.22 else b if d < 0.36 else a
    if kind == 5:  # nested diamond
        m = abs(u) + abs(v)
        return b if m < 0.55 else c if m < 0.68 else a
    if kind == 6:  # horizontal stripes
        return (a, b, c)[int((v + 1) * 3.5) % 3]
    if kind == 7:  # chevrons
        return a if int((v + abs(u) * 0.8 + 2) * 3.2) % 2 == 0 else b
    if kind == 8:  # crescent moon and a star
        d1 = math.hypot(u, v + 0.1)
        d2 = math.hypot(u - 0.12, v + 0.16)
        if d1 < 0.38 and d2 > 0.33:
            return c
        if in_poly(u, v, star_points(0.16, -0.12, 0.12, 0.05)):
            return c
        return a if v < 0.45 else b
    if kind == 9:  # sun rays
        ang = math.atan2(v, u)
        return a if int((ang + math.pi) / (2 * math.pi) * 12) % 2 == 0 else b
    if kind == 10:  # polka dots
        gx, gy = (u + 2) * 3.0, (v + 2) * 3.0
        if math.hypot(gx - math.floor(gx) - 0.5, gy - math.floor(gy) - 0.5) < 0.28:
            return b
        return a
    if kind == 11:  # concentric rings of diamonds
        return (a, b)[int((abs(u) + abs(v)) * 5) % 2]
    if kind == 12:  # an eye
        d = math.hypot(u, v)
        return c if d < 0.12 else b if d < 0.3 else a if d < 0.42 else b if d < 0.48 else a
    if kind == 13:  # diagonal sash
        return b if abs(u + v) < 0.22 else c if abs(u + v) < 0.3 else a
    if kind == 14:  # bottom triangle and top triangle contrasted
        return b if v > 0.3 else c if v < -0.55 else a
    return a


# Kites whose picture carries a tail: a paper patch at the bottom tip, where the game hangs the tail
# itself (src/scenes/KiteFlyScene.cpp names the same kites and colours).
TAIL_COLOURS = ["e63946", "ffd166", "ffffff", "06d6a0"]


def tail_colour(n):
    return TAIL_COLOURS[(n // 4) % 4] if n % 4 == 2 else None


def make_kite(n):
    rng = random.Random(1000 + n)
    tail = tail_colour(n)
    kind = (n - 1) % 15
    picks = rng.sample(range(len(KITE_COLOURS)), 3)
    cols = [KITE_COLOURS[i] for i in picks]
    size = 128
    half = size / 2 - 1.5
    rim = hexc("2b1d2e")

    def fn(x, y):
        u = (x - size / 2) / half
        v = (y - size / 2) / half
        m = abs(u) + abs(v)
        if m > 1.0:
            return TRANSPARENT
        col = kite_pattern(kind, u, v, cols, None)
        if tail and v > 0.74:
            col = hexc(tail)
        # Paper sheen: a little lighter to the upper left.
        col = mix(col, (1, 1, 1, 1), clamp01(0.12 - (u + v) * 0.08))
        # Spine and bow sticks.
        if abs(u) < 0.018:
            col = mix(col, hexc("5b3a1e"), 0.85)
        bow = math.hypot(u, (v - 0.55) * 1.0)
        if abs(bow - 0.95) < 0.02 and v < 0.2:
            col = mix(col, hexc("5b3a1e"), 0.8)
        if m > 0.955:
            col = rim
        return (col[0], col[1], col[2], 1.0)

    write_png(os.path.join(ROOT, "kites", "kite_%02d.png" % n), size, size, render(size, size, fn, ss=2))


# --------------------------------------------------------------------------------------------
# UI


def shadowed(inside_fn, fill_fn, shadow=0.35, offset=3.0, soft=3.0):
    """Composite of a drop shadow and a filled shape; inside_fn(x, y) returns a signed distance."""

    def fn(x, y):
        c = TRANSPARENT
        ds = inside_fn(x - offset * 0.4, y - offset)
        if ds < soft:
            c = (0.0, 0.0, 0.0, shadow * smooth(soft, -soft, ds))
        d = inside_fn(x, y)
        if d <= 0:
            c = over(c, fill_fn(x, y, d))
        return c

    return fn


def glossy(top, bottom, rim, h, rim_w=4.0):
    def fill(x, y, d):
        c = mix(top, bottom, clamp01(y / h))
        if y < h * 0.45:
            c = mix(c, (1, 1, 1, 1), 0.18)
        if d > -rim_w:
            c = rim
        return c

    return fill


def icon(draw):
    """A white glyph with a dark outline, 128 x 128; draw(x, y) returns a signed distance."""

    def fn(x, y):
        d = draw(x, y)
        if d < -0.0:
            return (1.0, 1.0, 1.0, 1.0)
        if d < 5.0:
            return (0.12, 0.08, 0.2, 0.85)
        if d < 8.0:
            return (0.0, 0.0, 0.0, 0.25 * (8 - d) / 3)
        return TRANSPARENT

    return fn


def poly_sd(x, y, pts):
    d = min(seg_dist(x, y, *pts[i], *pts[(i + 1) % len(pts)]) for i in range(len(pts)))
    return -d if in_poly(x, y, pts) else d


def union(*ds):
    return min(ds)


def ui_images():
    S = 128
    out = {}
    orange = glossy(hexc("ffc94a"), hexc("f07b1d"), hexc("7a3410"), 96)
    out["button.png"] = (256, 96, shadowed(lambda x, y: rounded_rect_sd(x, y, 128, 44, 122, 40, 30), orange))
    out["button_round.png"] = (S, S, shadowed(lambda x, y: math.hypot(x - 64, y - 61) - 58,
                                              glossy(hexc("4fc3f7"), hexc("1565c0"), hexc("0d2c5c"), 120)))
    out["panel.png"] = (256, 256, lambda x, y: panel_fill(x, y))
    out["slider_track.png"] = (256, 32, lambda x, y: (hexc("2b1d46", 0.85) if rounded_rect_sd(x, y, 128, 16, 126, 13, 13) < -2.5
                                                    else hexc("f5e6c8") if rounded_rect_sd(x, y, 128, 16, 126, 13, 13) < 0 else TRANSPARENT))
    out["slider_fill.png"] = (256, 32, lambda x, y: (mix(hexc("ffe066"), hexc("ff8c1a"), y / 32) if rounded_rect_sd(x, y, 128, 16, 124, 10, 10) < 0
                                                   else TRANSPARENT))
    out["slider_knob.png"] = (64, 64, shadowed(lambda x, y: math.hypot(x - 32, y - 30) - 26,
                                               glossy(hexc("ffffff"), hexc("d9d2c3"), hexc("6b4c1e"), 60, 3.5), offset=2))
    out["joystick_base.png"] = (256, 256, joystick_base)
    out["joystick_knob.png"] = (S, S, shadowed(lambda x, y: math.hypot(x - 64, y - 62) - 52,
                                               glossy(hexc("fff3d6"), hexc("f2a541"), hexc("6b3a10"), 120)))
    out["joystick_arrow.png"] = (S, S, lambda x, y: (hexc("ffe066") if poly_sd(x, y, [(64, 4), (92, 36), (36, 36)]) < 0
                                                    else hexc("5a2a00") if poly_sd(x, y, [(64, 4), (92, 36), (36, 36)]) < 3 else TRANSPARENT))
    out["bar_frame.png"] = (512, 64, bar_frame)
    out["bar_fill.png"] = (512, 64, lambda x, y: (mix(hexc("7cf25a"), hexc("1fa34a"), y / 64) if rounded_rect_sd(x, y, 256, 32, 250, 24, 24) < 0
                                                 else TRANSPARENT))
    out["coin.png"] = (S, S, coin)
    out["star.png"] = (S, S, shadowed(lambda x, y: poly_sd(x, y, star_points(64, 66, 60, 26)),
                                      glossy(hexc("fff27a"), hexc("ffb300"), hexc("8a4b00"), 120)))
    out["wheel.png"] = (512, 512, wheel)
    out["wheel_pointer.png"] = (64, 96, shadowed(lambda x, y: poly_sd(x, y, [(8, 8), (56, 8), (32, 90)]),
                                                 glossy(hexc("ff6b6b"), hexc("c1121f"), hexc("4a0710"), 90)))
    out["tap_hint.png"] = (S, S, tap_hint)
    # Icons
    out["icon_pause.png"] = (S, S, icon(lambda x, y: union(rounded_rect_sd(x, y, 46, 64, 12, 38, 5), rounded_rect_sd(x, y, 82, 64, 12, 38, 5))))
    out["icon_play.png"] = (S, S, icon(lambda x, y: poly_sd(x, y, [(42, 24), (100, 64), (42, 104)])))
    out["icon_next.png"] = (S, S, icon(lambda x, y: union(poly_sd(x, y, [(24, 28), (64, 64), (24, 100)]),
                                                          poly_sd(x, y, [(62, 28), (102, 64), (62, 100)]))))
    out["icon_home.png"] = (S, S, icon(lambda x, y: union(poly_sd(x, y, [(64, 16), (112, 60), (16, 60)]),
                                                          max(rounded_rect_sd(x, y, 64, 82, 34, 28, 3), -rounded_rect_sd(x, y, 64, 96, 10, 16, 2)))))
    out["icon_restart.png"] = (S, S, icon(lambda x, y: union(abs(math.hypot(x - 64, y - 66) - 34) - 8 if not (x > 64 and y < 60) else 99,
                                                             poly_sd(x, y, [(60, 14), (96, 32), (60, 52)]))))
    out["icon_settings.png"] = (S, S, icon(gear_sd))
    out["icon_share.png"] = (S, S, icon(lambda x, y: union(math.hypot(x - 90, y - 30) - 15, math.hypot(x - 90, y - 98) - 15,
                                                           math.hypot(x - 36, y - 64) - 15,
                                                           seg_dist(x, y, 90, 30, 36, 64) - 5, seg_dist(x, y, 90, 98, 36, 64) - 5)))
    out["icon_rate.png"] = (S, S, icon(lambda x, y: poly_sd(x, y, star_points(64, 68, 54, 23))))
    out["icon_more.png"] = (S, S, icon(lambda x, y: union(*[rounded_rect_sd(x, y, 40 + 48 * (i % 2), 40 + 48 * (i // 2), 18, 18, 6) for i in range(4)])))
    out["icon_gift.png"] = (S, S, icon(lambda x, y: union(rounded_rect_sd(x, y, 64, 82, 40, 30, 4), rounded_rect_sd(x, y, 64, 46, 46, 10, 3),
                                                          abs(math.hypot(x - 48, y - 28) - 12) - 4, abs(math.hypot(x - 80, y - 28) - 12) - 4)))
    out["icon_lock.png"] = (S, S, icon(lambda x, y: union(max(rounded_rect_sd(x, y, 64, 82, 38, 30, 6), -(math.hypot(x - 64, y - 78) - 7)),
                                                          (abs(math.hypot(x - 64, y - 50) - 24) - 7) if y < 54 else abs(abs(x - 64) - 24) - 7 if y < 60 else 99)))
    out["icon_sound.png"] = (S, S, icon(lambda x, y: union(poly_sd(x, y, [(18, 48), (40, 48), (66, 24), (66, 104), (40, 80), (18, 80)]),
                                                           (abs(math.hypot(x - 66, y - 64) - 22) - 5) if x > 76 else 99,
                                                           (abs(math.hypot(x - 66, y - 64) - 42) - 5) if x > 84 else 99)))
    out["icon_vibrate.png"] = (S, S, icon(lambda x, y: union(max(rounded_rect_sd(x, y, 64, 64, 24, 42, 7), -rounded_rect_sd(x, y, 64, 62, 15, 30, 2)),
                                                             polyline_dist(x, y, [(24, 36), (14, 48), (24, 60), (14, 72), (24, 84), (14, 96)]) - 4,
                                                             polyline_dist(x, y, [(104, 36), (114, 48), (104, 60), (114, 72), (104, 84), (114, 96)]) - 4)))
    return out


def panel_fill(x, y):
    d = rounded_rect_sd(x, y, 128, 128, 124, 124, 36)
    if d > 0:
        return TRANSPARENT
    if d > -7:
        return mix(hexc("ffe08a"), hexc("d98a1a"), y / 256)
    if d > -10:
        return hexc("3b1f4a")
    c = mix(hexc("3c2f7a"), hexc("241b4d"), y / 256)
    return c


def joystick_base(x, y):
    r = math.hypot(x - 128, y - 128)
    if r > 124:
        return TRANSPARENT
    if r > 116:
        return hexc("fff3d6", 0.85)
    c = hexc("1b1440", 0.45)
    ang = math.atan2(y - 128, x - 128)
    # Four small direction marks.
    for k in range(4):
        a = k * math.pi / 2
        da = math.atan2(math.sin(ang - a), math.cos(ang - a))
        if abs(da) < (108 - r) / 300 and 92 < r < 108:
            c = hexc("fff3d6", 0.8)
    if abs(r - 70) < 2:
        c = hexc("fff3d6", 0.35)
    return c


def bar_frame(x, y):
    d = rounded_rect_sd(x, y, 256, 32, 254, 30, 30)
    if d > 0:
        return TRANSPARENT
    if d > -5:
        return mix(hexc("ffe08a"), hexc("c07512"), y / 64)
    return hexc("1c1436", 0.75)


def coin(x, y):
    r = math.hypot(x - 64, y - 64)
    if r > 60:
        return TRANSPARENT
    c = mix(hexc("fff1a0"), hexc("e09b0a"), clamp01((y - 4) / 120))
    if r > 52:
        c = hexc("a86400")
    elif r > 46:
        c = mix(c, hexc("ffe066"), 0.6)
    elif poly_sd(x, y, [(64, 30), (90, 64), (64, 98), (38, 64)]) < 0:
        c = hexc("c77d00") if poly_sd(x, y, [(64, 30), (90, 64), (64, 98), (38, 64)]) > -6 else hexc("ffd23f")
    if math.hypot(x - 44, y - 40) < 10:
        c = mix(c, (1, 1, 1, 1), 0.5)
    return c


def gear_sd(x, y):
    ang = math.atan2(y - 64, x - 64)
    r = math.hypot(x - 64, y - 64)
    tooth = 46 + 10 * smooth(0.2, 0.5, 0.5 + 0.5 * math.cos(ang * 8))
    return max(r - tooth, -(r - 16))


WHEEL_COLOURS = [hexc(c) for c in ["e63946", "ffd166", "06d6a0", "118ab2", "ef476f", "f4a261", "8338ec", "90be6d"]]


def wheel(x, y):
    cx = cy = 256
    dx, dy = x - cx, y - cy
    r = math.hypot(dx, dy)
    if r > 252:
        return TRANSPARENT
    # Clockwise angle from the top; sector 0 is centred there.
    ang = math.degrees(math.atan2(dx, -dy)) % 360
    sector = int(((ang + 22.5) % 360) // 45)
    if r > 226:
        c = mix(hexc("ffe08a"), hexc("c07512"), y / 512)
        for k in range(16):
            a = math.radians(k * 22.5)
            bx, by = cx + 239 * math.sin(a), cy - 239 * math.cos(a)
            if math.hypot(x - bx, y - by) < 6:
                c = hexc("fffbe0")
        return c
    c = WHEEL_COLOURS[sector]
    c = mix(c, (1, 1, 1, 1), 0.18 * (1 - r / 226))
    edge = abs(((ang + 22.5) % 45) - 0) if ((ang + 22.5) % 45) < 22.5 else 45 - ((ang + 22.5) % 45)
    if math.radians(edge) * r < 3:
        c = hexc("fff3d6")
    if r < 40:
        c = mix(hexc("fff3d6"), hexc("c07512"), r / 40) if r < 34 else hexc("7a3410")
    return c


def tap_hint(x, y):
    # A hand with the index finger down on a ripple.
    d = union(
        rounded_rect_sd(x, y, 62, 86, 24, 22, 12),  # palm
        rounded_rect_sd(x, y, 52, 46, 8, 28, 8),  # index finger
        rounded_rect_sd(x, y, 68, 68, 7, 12, 7),
        rounded_rect_sd(x, y, 82, 72, 7, 11, 7),
        seg_dist(x, y, 38, 78, 28, 64) - 8,  # thumb
    )
    c = TRANSPARENT
    ring = abs(math.hypot(x - 52, y - 20) - 16)
    if ring < 3 and y < 30:
        c = hexc("ffffff", 0.7)
    if d < 0:
        c = hexc("ffffff")
    elif d < 4:
        c = hexc("2b1d46")
    return c


def make_logo():
    w, h = 1024, 320
    letters = {
        "K": [[(0, 0), (0, 1)], [(0.85, 0), (0.05, 0.6)], [(0.32, 0.38), (0.9, 1)]],
        "I": [[(0.5, 0), (0.5, 1)]],
        "T": [[(0, 0), (1, 0)], [(0.5, 0), (0.5, 1)]],
        "E": [[(0, 0), (0, 1)], [(0, 0), (0.85, 0)], [(0, 0.5), (0.7, 0.5)], [(0, 1), (0.85, 1)]],
        "D": [[(0, 0), (0, 1)], [(0, 0), (0.4, 0)] + arc_points(0.4, 0.5, 0.5, -math.pi / 2, math.pi / 2) + [(0.4, 1), (0, 1)]],
        "L": [[(0, 0), (0, 1)], [(0, 1), (0.85, 1)]],
    }
    # U: down the left, round the bottom, up the right.
    letters["U"] = [[(0, 0)] + [(0.45 + 0.45 * math.cos(math.pi - math.pi * i / 24), 0.55 + 0.45 * math.sin(math.pi * i / 24)) for i in range(25)] + [(0.9, 0)]]
    letters["I"] = [[(0, 0), (0, 1)]]
    widths = {"K": 0.9, "I": 0.0, "T": 1.0, "E": 0.85, "D": 0.9, "U": 0.9, "L": 0.85, " ": 0.45}
    text = "KITE DUEL"
    lh, adv, gap, top = 120.0, 0.62, 40.0, 110.0
    kite_w = 100.0
    total = sum(widths[c] * lh * adv + gap for c in text) - gap + kite_w
    x = (w - total) / 2
    strokes = []
    for ch in text:
        for line in letters.get(ch, []):
            strokes.append([(x + px * lh * adv, top + py * lh) for px, py in line])
        x += widths[ch] * lh * adv + gap
    thick = 14.0
    # A kite flying off the end of the title, its string trailing down.
    kx, ky = x + kite_w * 0.45, 70.0
    kite = [(kx, ky - 48), (kx + 40, ky), (kx, ky + 48), (kx - 40, ky)]
    boxes = [(min(p[0] for p in s) - 60, max(p[0] for p in s) + 60, min(p[1] for p in s) - 60, max(p[1] for p in s) + 60) for s in strokes]

    def fn(px, py):
        # Only strokes near the point can matter; most of the canvas is empty.
        near = [s for s, (x0, x1, y0, y1) in zip(strokes, boxes) if x0 <= px <= x1 and y0 <= py <= y1]
        d = min((polyline_dist(px, py, s) for s in near), default=99.0) - thick
        ds = min((polyline_dist(px - 6, py - 9, s) for s in near), default=99.0) - thick - 12
        c = TRANSPARENT
        if ds < 0:
            c = (0.1, 0.02, 0.15, 0.55)
        if d < 12:
            c = hexc("3a0c4a")
        if d < 0:
            t = (py - top + 10) / (lh + 20)
            c = gradient([(0, hexc("fff6a0")), (0.45, hexc("ffc400")), (1, hexc("ff5a1f"))], t)
            if d > -5 and py < top + lh * 0.4:
                c = mix(c, hexc("ffffff"), 0.35)
        kd = poly_sd(px, py, kite)
        if kd < 6:
            c = hexc("3a0c4a")
        if kd < 0:
            c = hexc("e63946") if px < kx else hexc("118ab2")
            if abs(px - kx) < 2.5:
                c = hexc("3a0c4a")
        if seg_dist(px, py, kx, ky + 48, kx - 30, ky + 170) < 2.5 and kd > 0:
            c = hexc("3a0c4a")
        return c

    write_png(os.path.join(ROOT, "ui", "logo.png"), w, h, render(w, h, fn, ss=2))


def make_ui():
    for name, (w, h, fn) in ui_images().items():
        write_png(os.path.join(ROOT, "ui", name), w, h, render(w, h, fn, ss=2))
    make_logo()


# --------------------------------------------------------------------------------------------
# Play feedback: the patch button, the duel's marks, the arrows to rivals out of view


def patch_fill(x, y, d):
    """A warm, lit action button: a string pulled down towards the player, under a double chevron."""
    c = mix(hexc("ffd84a"), hexc("f0801d"), clamp01(y / 240))
    if y < 110:
        c = mix(c, (1, 1, 1, 1), 0.2)
    white = hexc("fffaf0")
    # The string comes down from the top and the chevrons below pull it: a tug, not a cross.
    if abs(x - 128 - 10 * math.sin((y - 20) / 40)) < 5 and y < 70:
        c = white
    for top in (170, 196):
        if polyline_dist(x, y, [(86, top - 10), (128, top + 14), (170, top - 10)]) < 8:
            c = white
    if d > -7:
        c = hexc("6b2a00")
    return c


def feel_images():
    out = {}
    out["patch_button.png"] = (256, 256, shadowed(lambda x, y: math.hypot(x - 128, y - 124) - 118, patch_fill))
    # Points right; the game turns it towards the rival.
    head = [(120, 64), (62, 22), (62, 106)]
    out["rival_arrow.png"] = (128, 128, shadowed(lambda x, y: union(poly_sd(x, y, head), rounded_rect_sd(x, y, 40, 64, 26, 13, 5)),
                                                 glossy(hexc("fff27a"), hexc("ff9d00"), hexc("5a2a00"), 120, 5.0), offset=2))
    # The duel timer: a bright ring the game empties clockwise.
    out["duel_ring.png"] = (256, 256, lambda x, y: (mix(hexc("fff6c8"), hexc("ffc107"), clamp01((math.hypot(x - 128, y - 128) - 110) / 16))
                                                    if abs(math.hypot(x - 128, y - 128) - 118) < 9
                                                    else hexc("3a1a00", 0.8) if abs(math.hypot(x - 128, y - 128) - 118) < 12 else TRANSPARENT))

    def spark(x, y):
        a = math.atan2(y - 64, x - 64)
        r = math.hypot(x - 64, y - 64)
        reach = 22 + 38 * max(0.0, math.cos(a * 4)) ** 6
        if r > reach:
            return TRANSPARENT
        return mix(hexc("ffffff"), hexc("ffb000"), clamp01(r / reach))

    out["cross_mark.png"] = (128, 128, spark)

    def reticle(x, y):
        r = math.hypot(x - 64, y - 64)
        ring = abs(r - 52) < 5
        tick = (abs(x - 64) < 4 and (y < 22 or y > 106)) or (abs(y - 64) < 4 and (x < 22 or x > 106))
        if ring or tick:
            return hexc("ff3b3b")
        if abs(r - 52) < 8 or (abs(x - 64) < 7 and (y < 25 or y > 103)) or (abs(y - 64) < 7 and (x < 25 or x > 103)):
            return hexc("3a0008", 0.8)
        return TRANSPARENT

    out["rival_mark.png"] = (128, 128, reticle)
    return out


def make_feel_sounds():
    rng = random.Random(17)
    # A string snapping: a sharp crack and a falling twang.
    crack = noise_burst(0.05, rng, 90)
    twang = tone(620, 0.45, "tri", decay=7, glide=180)
    write_wav("snap.wav", crack + [0.0] * 0 + [a * 0.8 for a in twang])
    # The player's own kite going: a low thump under a long sinking tone.
    thump = drum(70, 0.5, 0.6, 8.0, 0.3, rng)
    sink = tone(330, 1.1, "sine", glide=90, attack=0.02, release=0.3)
    out = buf(1.2)
    add(out, 0.0, thump, 1.0)
    add(out, 0.05, sink, 0.6)
    write_wav("lost.wav", lowpass(out, 0.3))


def make_feel():
    for name, (w, h, fn) in feel_images().items():
        write_png(os.path.join(ROOT, "ui", name), w, h, render(w, h, fn, ss=2))
    make_feel_sounds()


# --------------------------------------------------------------------------------------------
# Sounds: 22050 Hz, mono, 16-bit


RATE = 22050


def write_wav(name, samples, peak=0.85):
    top = max(1e-9, max(abs(s) for s in samples))
    scale = peak / top * 32767
    data = struct.pack("<%dh" % len(samples), *[int(max(-32767, min(32767, s * scale))) for s in samples])
    path = os.path.join(ROOT, "sound", name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with wave.open(path, "wb") as f:
        f.setnchannels(1)
        f.setsampwidth(2)
        f.setframerate(RATE)
        f.writeframes(data)


def buf(seconds):
    return [0.0] * int(seconds * RATE)


def add(out, start, samples, gain=1.0, wrap=False):
    n = len(out)
    i0 = int(start * RATE)
    for i, s in enumerate(samples):
        j = i0 + i
        if wrap:
            j %= n
        elif j >= n:
            break
        out[j] += s * gain


def env_adsr(i, n, attack=0.005, release=0.05):
    t = i / RATE
    a = min(1.0, t / attack) if attack > 0 else 1.0
    r = min(1.0, (n - i) / (release * RATE)) if release > 0 else 1.0
    return a * r


def tone(freq, seconds, shape="sine", decay=0.0, attack=0.005, release=0.05, glide=None):
    n = int(seconds * RATE)
    out = []
    phase = 0.0
    for i in range(n):
        f = freq if glide is None else lerp(freq, glide, i / n)
        phase += f / RATE
        p = phase % 1.0
        if shape == "sine":
            v = math.sin(2 * math.pi * p)
        elif shape == "square":
            v = 1.0 if p < 0.5 else -1.0
        elif shape == "tri":
            v = 4 * abs(p - 0.5) - 1
        else:
            v = 2 * p - 1
        e = env_adsr(i, n, attack, release)
        if decay > 0:
            e *= math.exp(-i / RATE * decay)
        out.append(v * e)
    return out


def pluck(freq, seconds, rng, bright=0.5):
    """Karplus-Strong string: a sitar-like pluck."""
    period = max(2, int(RATE / freq))
    ring = [rng.uniform(-1, 1) for _ in range(period)]
    out = []
    n = int(seconds * RATE)
    damp = 0.996
    for i in range(n):
        k = i % period
        nxt = ring[(k + 1) % period]
        v = ring[k]
        ring[k] = damp * (bright * v + (1 - bright) * 0.5 * (v + nxt))
        out.append(v * env_adsr(i, n, 0.001, 0.04))
    return out


def drum(freq, seconds, drop=0.5, decay=18.0, noise=0.0, rng=None):
    n = int(seconds * RATE)
    out = []
    phase = 0.0
    for i in range(n):
        t = i / RATE
        f = freq * (1 - drop * min(1.0, t * 12))
        phase += f / RATE
        v = math.sin(2 * math.pi * phase)
        if noise and rng:
            v = v * (1 - noise) + rng.uniform(-1, 1) * noise * math.exp(-t * 60)
        out.append(v * math.exp(-t * decay) * env_adsr(i, n, 0.001, 0.01))
    return out


def noise_burst(seconds, rng, decay=40.0):
    n = int(seconds * RATE)
    return [rng.uniform(-1, 1) * math.exp(-i / RATE * decay) for i in range(n)]


def bandpass(samples, freq, q=4.0):
    w0 = 2 * math.pi * freq / RATE
    alpha = math.sin(w0) / (2 * q)
    b0, b2 = alpha, -alpha
    a0, a1, a2 = 1 + alpha, -2 * math.cos(w0), 1 - alpha
    x1 = x2 = y1 = y2 = 0.0
    out = []
    for x in samples:
        y = (b0 * x + b2 * x2 - a1 * y1 - a2 * y2) / a0
        x2, x1 = x1, x
        y2, y1 = y1, y
        out.append(y)
    return out


def lowpass(samples, amount=0.2):
    out = []
    y = 0.0
    for x in samples:
        y += (x - y) * amount
        out.append(y)
    return out


def midi(note):
    return 440.0 * 2 ** ((note - 69) / 12)


def voice(syllables, rng):
    """A cheerful shout: a buzzy glottal tone through two vowel formants, pitch gliding."""
    out = []
    for f0, f1, seconds, (fa, fb) in syllables:
        src = tone(f0, seconds, "saw", attack=0.02, release=0.08, glide=f1)
        vib = [s * (1 + 0.05 * math.sin(i / RATE * 2 * math.pi * 6)) for i, s in enumerate(src)]
        a = bandpass(vib, fa, 5)
        b = bandpass(vib, fb, 6)
        breath = noise_burst(seconds, rng, 8.0)
        out.extend(a[i] + 0.6 * b[i] + 0.02 * breath[i] for i in range(len(a)))
    return out


def music(name, bpm, scale, root, seed, bars_pattern):
    rng = random.Random(seed)
    beat = 60.0 / bpm
    length = 16.0
    beats = int(round(length / beat))
    out = buf(length)
    # Drone: the root and its fifth, breathing slowly.
    for i in range(len(out)):
        t = i / RATE
        lfo = 0.7 + 0.3 * math.sin(2 * math.pi * t / length * 4)
        out[i] += 0.06 * lfo * (math.sin(2 * math.pi * midi(root - 12) * t) + 0.6 * math.sin(2 * math.pi * midi(root - 5) * t))
    # Percussion: a low "dha" and high "na" strokes in a repeating eight-beat cycle.
    low = drum(110, 0.5, 0.4, 9.0)
    high = drum(520, 0.18, 0.1, 30.0, 0.3, rng)
    tick = [s * 0.5 for s in noise_burst(0.05, rng, 90.0)]
    for b in range(beats):
        pat = bars_pattern[b % len(bars_pattern)]
        t = b * beat
        if "L" in pat:
            add(out, t, low, 0.55, wrap=True)
        if "H" in pat:
            add(out, t, high, 0.35, wrap=True)
        if "h" in pat:
            add(out, t + beat / 2, high, 0.22, wrap=True)
        add(out, t + beat / 2, tick, 0.3, wrap=True)
    # Melody: a four-bar phrase played twice, the second time with a varied ending.
    phrase = []
    degree = 2
    for step in range(beats // 2 * 2):
        if step % 2 == 1 and rng.random() < 0.35:
            phrase.append(None)
            continue
        degree = max(0, min(len(scale) * 2 - 1, degree + rng.choice([-2, -1, -1, 1, 1, 2, 0])))
        phrase.append(degree)
    half = len(phrase) // 2
    phrase = phrase[:half] + phrase[:half - 4] + phrase[len(phrase) - 4:]
    for step, deg in enumerate(phrase):
        if deg is None:
            continue
        note = root + 12 + scale[deg % len(scale)] + 12 * (deg // len(scale))
        t = step * beat / 2
        add(out, t, pluck(midi(note), beat * 1.5, rng, 0.35), 0.5, wrap=True)
    # Counter line: soft long notes on the first beat of each bar.
    for bar in range(beats // 4):
        deg = [0, 3, 4, 2][bar % 4]
        note = root + scale[deg % len(scale)]
        add(out, bar * 4 * beat, tone(midi(note), beat * 3.8, "tri", attack=0.2, release=0.6), 0.12, wrap=True)
    write_wav(name, out, 0.8)


def make_sounds():
    rng = random.Random(7)
    major_penta = [0, 2, 4, 7, 9]
    raga = [0, 1, 4, 5, 7, 8, 11]  # a bright festival mode
    dorian = [0, 2, 3, 5, 7, 9, 10]
    music("menu_music.wav", 90, major_penta, 62, 11, ["L", "", "H", "h", "L", "L", "H", ""])
    music("play_track_1.wav", 120, major_penta, 64, 21, ["LH", "h", "H", "Lh", "L", "H", "LH", "h"])
    music("play_track_2.wav", 135, raga, 60, 31, ["L", "H", "Lh", "H", "L", "Hh", "L", "H"])
    music("play_track_3.wav", 105, dorian, 57, 41, ["LH", "", "H", "h", "L", "h", "H", "H"])

    write_wav("click.wav", [a + b for a, b in zip(tone(1800, 0.04, "sine", decay=90), noise_burst(0.04, rng, 200))])
    write_wav("tap.wav", drum(420, 0.09, 0.3, 40.0, 0.2, rng))
    alert = tone(880, 0.12, "square", release=0.02) + buf(0.04) + tone(1175, 0.18, "square", release=0.05)
    write_wav("alert.wav", lowpass(alert, 0.3))
    buy = tone(1568, 0.08, "sine", decay=10) + [0.0] * 0
    ring = [a + 0.7 * b for a, b in zip(tone(2093, 0.5, "sine", decay=6), tone(2637, 0.5, "sine", decay=7))]
    write_wav("buy.wav", noise_burst(0.03, rng, 100) + buy + ring)
    blips = []
    for k, note in enumerate([72, 76, 79, 84]):
        blips += tone(midi(note), 0.07, "tri", release=0.02)
    write_wav("point_collect.wav", blips)
    sparkle = buf(0.6)
    for k, note in enumerate([88, 91, 96, 100]):
        add(sparkle, k * 0.06, tone(midi(note), 0.3, "sine", decay=12))
    write_wav("collect.wav", sparkle)
    # Cut cries: joyful "ay-hooo" shouts of three kinds.
    write_wav("cut_cry_1.wav", voice([(260, 330, 0.18, (750, 1200)), (330, 560, 0.55, (420, 900))], rng))
    write_wav("cut_cry_2.wav", voice([(300, 420, 0.22, (800, 1300)), (440, 620, 0.25, (380, 850)), (600, 470, 0.45, (400, 900))], rng))
    write_wav("cut_cry_3.wav", voice([(240, 280, 0.14, (700, 1100)), (280, 300, 0.1, (700, 1100)), (320, 650, 0.6, (460, 950))], rng))
    # The player's kite lost: a falling slide whistle.
    write_wav("player_cut.wav", tone(900, 0.9, "sine", glide=220, attack=0.01, release=0.2))
    over_ = []
    for note in [67, 63, 60, 55]:
        over_ += tone(midi(note), 0.28, "tri", release=0.08)
    write_wav("gameover.wav", lowpass(over_, 0.4))
    fan = buf(1.3)
    for k, note in enumerate([60, 64, 67, 72]):
        add(fan, k * 0.12, tone(midi(note), 0.9 - k * 0.1, "square", decay=3, release=0.2), 0.6)
    write_wav("level_up.wav", lowpass(fan, 0.35))
    prize = buf(1.6)
    for k, note in enumerate([72, 76, 79]):
        add(prize, 0.0, tone(midi(note), 1.5, "tri", decay=2.5, release=0.3), 0.5)
    for k in range(8):
        add(prize, 0.15 + k * 0.08, tone(midi(96 + (k % 4) * 2), 0.15, "sine", decay=20), 0.3)
    write_wav("prize.wav", prize)
    # The wheel ticking past its pegs, fast at first, slowing over ten seconds.
    spin = buf(10.0)
    t, gap = 0.0, 0.045
    click = [a + 0.3 * b for a, b in zip(tone(2400, 0.03, "sine", decay=120), noise_burst(0.03, rng, 150))]
    while t < 9.8:
        add(spin, t, click, 1.0)
        t += gap
        gap = 0.045 + 0.5 * (t / 10.0) ** 2.2
    write_wav("spin.wav", spin)



# --------------------------------------------------------------------------------------------
# Test ad creatives: what the desktop ad sandbox shows in place of real ads. Plain and loud, with
# hazard stripes, so that nobody takes them for the game; the texts are drawn by the game.

AD_SCHEMES = {
    "interstitial": ("#1b8a9a", "#2b2f7a"),
    "rewarded": ("#f08a24", "#b0246a"),
    "rewarded_interstitial": ("#7a3fb8", "#d84a8c"),
    "app_open": ("#2f9a5a", "#1c6a8a"),
}


def stripes(x, y, period, width):
    """1 inside a diagonal hazard stripe, 0 between them."""
    return 1.0 if ((x + y) % period) < width else 0.0


def ad_fullscreen(top, bottom, w, h):
    c0, c1 = hexc(top), hexc(bottom)

    def fn(x, y):
        t = clamp01((x / w) * 0.4 + (y / h) * 0.6)
        col = mix(c0, c1, t)
        # Soft diagonal bands across the whole creative.
        band = 0.06 * stripes(x, y, 120, 60)
        col = mix(col, (1.0, 1.0, 1.0, 1.0), band)
        # The card the texts sit on.
        d = rounded_rect_sd(x, y, w / 2, h / 2 - 10, w * 0.36, h * 0.26, 24)
        if d < 0:
            col = over(col, (0.05, 0.06, 0.1, 0.45))
        # Yellow and black hazard edges top and bottom: a test creative at a glance.
        if y < 14 or y > h - 14:
            col = hexc("#ffd21a") if stripes(x, y, 40, 20) else hexc("#1a1a1a")
        return col

    return fn


def ad_banner(w, h):
    def fn(x, y):
        col = hexc("#fff3b0")
        if x < h * 0.12 or x > w - h * 0.12:
            col = hexc("#ffd21a") if stripes(x, y, 20, 10) else hexc("#1a1a1a")
        # The call-to-action pill on the right.
        d = rounded_rect_sd(x, y, w - h * 1.3, h / 2, h * 0.9, h * 0.3, h * 0.3)
        if d < 0:
            col = hexc("#2f9a5a")
        if abs(y - h + 1) < 1.5 or y < 1.5:
            col = hexc("#c8a000")
        return col

    return fn


def ad_native(w, h, medium):
    """The native template panel, laid out in the medium template's 768 units across."""
    u = w / 768.0

    def fn(x, y):
        d = rounded_rect_sd(x, y, w / 2, h / 2, w / 2 - 2, h / 2 - 2, 18 * u)
        if d > 0:
            return (0.0, 0.0, 0.0, 0.0)
        col = hexc("#ffffff") if d < -3 * u else hexc("#9aa4ae")
        # AdChoices mark, top right.
        if abs(x - (w - 40 * u)) + abs(y - 36 * u) < 14 * u:
            col = hexc("#4aa0d8")
        if medium:
            # The landscape media area: sky, hills and a test kite.
            mx0, my0, mx1, my1 = 40 * u, 190 * u, 728 * u, 577 * u
            if mx0 <= x <= mx1 and my0 <= y <= my1:
                ty = (y - my0) / (my1 - my0)
                col = mix(hexc("#8fd3ff"), hexc("#e6f6ff"), ty)
                hill = my1 - (110 * u + 40 * u * math.sin((x - mx0) / (90 * u)))
                if y > hill:
                    col = hexc("#5aa85a")
                kx, ky = (mx0 + mx1) / 2, my0 + 140 * u
                if abs(x - kx) / (70 * u) + abs(y - ky) / (95 * u) < 1:
                    col = hexc("#e84a3a") if x < kx else hexc("#ffd21a")
                if stripes(x, y, 60 * u, 6 * u) and y < my0 + 10 * u:
                    col = hexc("#1a1a1a")
            cta = rounded_rect_sd(x, y, 608 * u, 645 * u, 120 * u, 35 * u, 35 * u)
        else:
            cta = rounded_rect_sd(x, y, 608 * u, h / 2, 120 * u, 35 * u, 35 * u)
        if cta < 0:
            col = hexc("#2f9a5a")
        return col

    return fn


def make_ads():
    for label, (top, bottom) in AD_SCHEMES.items():
        w, h = 960, 540
        write_png(os.path.join(ROOT, "ads", label + ".png"), w, h, render(w, h, ad_fullscreen(top, bottom, w, h), ss=1))
    write_png(os.path.join(ROOT, "ads", "banner.png"), 640, 100, render(640, 100, ad_banner(640, 100), ss=2))
    write_png(os.path.join(ROOT, "ads", "native_medium.png"), 384, 375, render(384, 375, ad_native(384, 375, True), ss=2))
    write_png(os.path.join(ROOT, "ads", "native_small.png"), 384, 128, render(384, 128, ad_native(384, 128, False), ss=2))

# --------------------------------------------------------------------------------------------


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--only", default="sky,env,kites,ui,sound,feel,ads")
    args = parser.parse_args()
    parts = set(args.only.split(","))
    if "sky" in parts:
        for i in SKIES:
            make_sky(i)
    if "env" in parts:
        for i in (1, 2, 3):
            make_ground(i)
            make_backdrop(i)
    if "kites" in parts:
        for n in range(1, 61):
            make_kite(n)
    if "ui" in parts:
        make_ui()
    if "sound" in parts:
        make_sounds()
    if "feel" in parts:
        make_feel()
    if "ads" in parts:
        make_ads()
    if parts & {"kites", "ui", "feel"}:
        # The UI pictures and kites go to the game as one packed sheet.
        sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
        import pack_atlas
        pack_atlas.pack(ROOT)
    print("assets written to", os.path.normpath(ROOT))
    return 0


if __name__ == "__main__":
    sys.exit(main())
