#!/usr/bin/env python3
"""Packs the UI pictures and the kites into one picture sheet, and the skies, grounds and backdrops (and
big UI pictures) as raw rows of their own, so the game loads them with no picture decoding
(standard library only, deterministic; gen_assets.py runs it after writing pictures).

Run from the repository root:  python3 tools/pack_atlas.py
Writes assets/atlas/atlas.bgra (raw rows of 2048 pixels, bytes blue, green, red, alpha: what the
renderer's textures hold, so they go to it without conversion) and assets/atlas/atlas.txt:
  atlas <width> <height>
  <file> <crc32 of the file> <x> <y> <w> <h> <shown: left top right bottom, pixels of the picture>
  <file> <crc32 of the file> own <w> <h> <opaque 0/1>   (a sky or scenery picture, or one too wide
                                                          for the sheet, or big: it keeps a texture
                                                          of its own, its raw rows in
                                                          assets/atlas/<file>.bgra)
The game checks every listed file's CRC (and that no picture is missing from the list) and builds the
sheet itself, with a log line, when they differ: an artist's file still shows, only the start is slower.
"""
import os
import shutil
import struct
import sys
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")
FOLDERS = ("ui", "kites")
OWN_FOLDERS = ("sky", "env")  # tiled or stretched across the window: textures of their own, raw rows
WIDTH = 2048
GUTTER = 2  # pixels repeated around each picture, so filtering never reaches a neighbour
WHITE = 8  # a white block for plain shapes, at the top left
BIG = 512 * 512  # pixels: a picture this big (the logo, the wheel) shows on one screen and keeps its own texture


def read_png(path):
    """(width, height, RGBA bytes) of an 8-bit greyscale, grey+alpha, RGB or RGBA PNG."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(path + ": not a PNG")
    pos, idat, header = 8, bytearray(), None
    while pos < len(data):
        size, tag = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + size]
        if tag == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif tag == b"IDAT":
            idat += body
        pos += 12 + size
    w, h, depth, kind, _, _, interlace = header
    channels = {0: 1, 4: 2, 2: 3, 6: 4}.get(kind)
    if depth != 8 or channels is None or interlace:
        raise ValueError(path + ": only 8-bit, non-interlaced grey, grey+alpha, RGB and RGBA pictures are packed")
    raw = zlib.decompress(bytes(idat))
    stride = w * channels
    prev = bytearray(stride)
    out = bytearray()
    for y in range(h):
        kind_of_filter = raw[y * (stride + 1)]
        row = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        if kind_of_filter == 1:
            for i in range(channels, stride):
                row[i] = (row[i] + row[i - channels]) & 255
        elif kind_of_filter == 2:
            row = bytearray((a + b) & 255 for a, b in zip(row, prev))
        elif kind_of_filter == 3:
            for i in range(stride):
                left = row[i - channels] if i >= channels else 0
                row[i] = (row[i] + ((left + prev[i]) >> 1)) & 255
        elif kind_of_filter == 4:
            for i in range(stride):
                a = row[i - channels] if i >= channels else 0
                b = prev[i]
                c = prev[i - channels] if i >= channels else 0
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                row[i] = (row[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        out += row
        prev = row
    if channels == 4:
        return w, h, bytes(out)
    rgba = bytearray(w * h * 4)
    for i in range(w * h):
        px = out[i * channels:(i + 1) * channels]
        grey = channels <= 2
        rgba[i * 4:i * 4 + 3] = bytes((px[0],) * 3) if grey else px[:3]
        rgba[i * 4 + 3] = px[1] if channels == 2 else 255
    return w, h, bytes(rgba)


def bgra(rgba):
    out = bytearray(rgba)
    out[0::4], out[2::4] = rgba[2::4], rgba[0::4]
    return bytes(out)


def shown_box(w, h, rgba):
    """The box around every pixel that is not wholly clear, a pixel wider all round for filtering."""
    xs, ys = [], []
    for y in range(h):
        alphas = rgba[y * w * 4 + 3:(y + 1) * w * 4:4]
        if any(alphas):
            ys.append(y)
            xs.append(next(i for i, a in enumerate(alphas) if a))
            xs.append(w - 1 - next(i for i, a in enumerate(reversed(alphas)) if a))
    if not ys:
        return 0, 0, 0, 0
    return max(0, min(xs) - 1), max(0, ys[0] - 1), min(w, max(xs) + 2), min(h, ys[-1] + 2)


def layout(pictures):
    """Rows of pictures, tallest first, after the white block; returns the height used."""
    pictures.sort(key=lambda p: (-p["h"], p["file"]))
    x, y, row = WHITE + 2 * GUTTER, 0, WHITE + 2 * GUTTER
    for p in pictures:
        w, h = p["w"] + 2 * GUTTER, p["h"] + 2 * GUTTER
        if x + w > WIDTH:
            x, y, row = 0, y + row, 0
        p["x"], p["y"] = x + GUTTER, y + GUTTER
        x += w
        row = max(row, h)
    return y + row


def pack(root=ROOT):
    pictures, own = [], []
    for folder in FOLDERS + OWN_FOLDERS:
        for name in sorted(os.listdir(os.path.join(root, folder))):
            if not name.endswith(".png"):
                continue
            path = os.path.join(root, folder, name)
            w, h, rgba = read_png(path)
            rgba = bgra(rgba)
            with open(path, "rb") as f:
                crc = zlib.crc32(f.read()) & 0xFFFFFFFF
            if folder in OWN_FOLDERS or w + 2 * GUTTER > WIDTH or w * h >= BIG:
                own.append({"file": folder + "/" + name, "w": w, "h": h, "rgba": rgba, "crc": crc})
                continue
            pictures.append({"file": folder + "/" + name, "w": w, "h": h, "rgba": rgba, "crc": crc})
    height = layout(pictures)
    sheet = bytearray(WIDTH * height * 4)
    for y in range(GUTTER, GUTTER + WHITE):
        sheet[(y * WIDTH + GUTTER) * 4:(y * WIDTH + GUTTER + WHITE) * 4] = b"\xff" * (WHITE * 4)
    for p in pictures:
        w, h, rgba = p["w"], p["h"], p["rgba"]
        for row in range(-GUTTER, h + GUTTER):
            src = rgba[min(max(row, 0), h - 1) * w * 4:][:w * 4]
            line = src[:4] * GUTTER + src + src[-4:] * GUTTER
            at = ((p["y"] + row) * WIDTH + p["x"] - GUTTER) * 4
            sheet[at:at + len(line)] = line
    folder = os.path.join(root, "atlas")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "atlas.bgra"), "wb") as f:
        f.write(sheet)
    for sub in FOLDERS + OWN_FOLDERS:
        shutil.rmtree(os.path.join(folder, sub), ignore_errors=True)
    for p in own:
        path = os.path.join(folder, os.path.splitext(p["file"])[0] + ".bgra")
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(p["rgba"])
    lines = ["atlas %d %d" % (WIDTH, height)]
    for p in sorted(pictures, key=lambda p: p["file"]):
        box = shown_box(p["w"], p["h"], p["rgba"])
        lines.append("%s %d %d %d %d %d %d %d %d %d" % ((p["file"], p["crc"], p["x"], p["y"], p["w"], p["h"]) + box))
    for p in sorted(own, key=lambda p: p["file"]):
        opaque = all(a == 255 for a in p["rgba"][3::4])
        lines.append("%s %d own %d %d %d" % (p["file"], p["crc"], p["w"], p["h"], int(opaque)))
    with open(os.path.join(folder, "atlas.txt"), "w") as f:
        f.write("\n".join(lines) + "\n")
    print("atlas: %d pictures in %dx%d" % (len(pictures), WIDTH, height))


if __name__ == "__main__":
    pack()
    sys.exit(0)
