#!/usr/bin/env python3
"""Draws the game's desktop icon at the sizes of the hicolor theme into packaging/icons/, and the web
app's icons into packaging/web/ (192 and 512, and a maskable 512 whose sky fills the square and whose
picture keeps inside the circle a launcher may cut it to).

A rounded square of evening sky, a golden disk with a white rim riding on a blue arm: shapes are
signed distances, so every size is drawn sharp with one sample a pixel.

  tools/make_icons.py
"""
import math
import struct
import zlib
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
OUT = ROOT / "packaging" / "icons"
WEB_OUT = ROOT / "packaging" / "web"
SIZES = [16, 24, 32, 48, 64, 128, 256, 512]
# A maskable icon's safe zone is the circle of 40% of its size around the centre.
MASKABLE_SCALE = 0.78


def rounded_box(x, y, cx, cy, hw, hh, r):
    qx, qy = abs(x - cx) - hw + r, abs(y - cy) - hh + r
    return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r


def circle(x, y, cx, cy, r):
    return math.hypot(x - cx, y - cy) - r


def cover(distance, pixel):
    return max(0.0, min(1.0, 0.5 - distance / pixel))


def over(dst, colour, alpha):
    r, g, b, a = dst
    out = alpha + a * (1 - alpha)
    if out <= 0:
        return (0, 0, 0, 0)
    mix = lambda s, d: (s * alpha + d * a * (1 - alpha)) / out
    return (mix(colour[0], r), mix(colour[1], g), mix(colour[2], b), out)


def pixel_colour(u, v, pixel, maskable=False):
    colour = (0, 0, 0, 0)
    # Background: sky from light to deep blue.
    sky = (0.36 + 0.3 * (1 - v), 0.62 + 0.25 * (1 - v), 0.97, 1)
    if maskable:
        # The sky fills the square; the picture shrinks into the safe zone.
        colour = over(colour, sky, 1.0)
        u, v, pixel = 0.5 + (u - 0.5) / MASKABLE_SCALE, 0.5 + (v - 0.5) / MASKABLE_SCALE, pixel / MASKABLE_SCALE
    colour = over(colour, sky, cover(rounded_box(u, v, 0.5, 0.5, 0.47, 0.47, 0.2), pixel))
    # The track: a white wedge towards the horizon.
    track = max(abs(u - 0.5) - (0.08 + 0.3 * (v - 0.35)), 0.35 - v, v - 0.97)
    colour = over(colour, (0.93, 0.94, 0.97), 0.9 * cover(track, pixel) * cover(rounded_box(u, v, 0.5, 0.5, 0.47, 0.47, 0.2), pixel))
    # The arm under the disk.
    colour = over(colour, (0.16, 0.36, 0.78), cover(rounded_box(u, v, 0.5, 0.72, 0.36, 0.045, 0.03), pixel))
    # The disk: white rim, gold face, dark hub.
    colour = over(colour, (1, 1, 1), cover(circle(u, v, 0.5, 0.47, 0.27), pixel))
    colour = over(colour, (1.0, 0.78, 0.2), cover(circle(u, v, 0.5, 0.47, 0.22), pixel))
    colour = over(colour, (0.95, 0.55, 0.12), cover(abs(circle(u, v, 0.5, 0.47, 0.15)) - 0.012, pixel))
    colour = over(colour, (0.12, 0.16, 0.3), cover(circle(u, v, 0.5, 0.47, 0.05), pixel))
    return colour


def png(size, maskable=False):
    rows = []
    pixel = 1.0 / size
    for y in range(size):
        row = bytearray([0])
        for x in range(size):
            r, g, b, a = pixel_colour((x + 0.5) / size, (y + 0.5) / size, pixel, maskable)
            row += bytes(int(round(max(0, min(1, c)) * 255)) for c in (r, g, b, a))
        rows.append(bytes(row))
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(b"".join(rows), 9))
            + chunk(b"IEND", b""))


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    for size in SIZES:
        (OUT / f"{size}.png").write_bytes(png(size))
        print(f"make_icons: {size}x{size}")
    WEB_OUT.mkdir(parents=True, exist_ok=True)
    for name, size, maskable in [("icon-192", 192, False), ("icon-512", 512, False), ("icon-maskable-512", 512, True)]:
        (WEB_OUT / f"{name}.png").write_bytes(png(size, maskable))
        print(f"make_icons: web {name}")


if __name__ == "__main__":
    main()
