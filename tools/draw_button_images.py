#!/usr/bin/env python3
"""Draws the interface button images under assets/Images (PNG, straight alpha).

Each picture is a few shapes given as signed distance functions, sampled 4x4 per pixel, so the edges
stay smooth at the size the buttons are shown at on a 1080x1920 screen. Run it again after a change:
python3 tools/draw_button_images.py
"""
import math
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "Images")
SAMPLES = 4


def write_png(path, width, height, pixels):
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        for x in range(width):
            raw.extend(pixels[y * width + x])

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def rounded_box(px, py, cx, cy, hw, hh, r):
    qx = abs(px - cx) - (hw - r)
    qy = abs(py - cy) - (hh - r)
    outside = math.hypot(max(qx, 0), max(qy, 0))
    return outside + min(max(qx, qy), 0) - r


def segment(px, py, ax, ay, bx, by, r):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - ax - t * dx, py - ay - t * dy) - r


def triangle(px, py, a, b, c):
    # Negative inside; the distance to the nearest edge outside.
    def edge(p0, p1):
        ex, ey = p1[0] - p0[0], p1[1] - p0[1]
        return (px - p0[0]) * ey - (py - p0[1]) * ex

    inside = all(e <= 0 for e in (edge(a, b), edge(b, c), edge(c, a))) or all(
        e >= 0 for e in (edge(a, b), edge(b, c), edge(c, a)))
    d = min(segment(px, py, *a, *b, 0), segment(px, py, *b, *c, 0), segment(px, py, *c, *a, 0))
    return -d if inside else d


def render(width, height, layers):
    """layers: list of (distance function (x, y) -> d in pixels, colour function (x, y) -> rgba)."""
    pixels = []
    for y in range(height):
        for x in range(width):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    px = x + (sx + 0.5) / SAMPLES
                    py = y + (sy + 0.5) / SAMPLES
                    r = g = b = a = 0.0
                    for shape, colour in layers:
                        if shape(px, py) <= 0:
                            cr, cg, cb, ca = colour(px, py)
                            r, g, b = r * (1 - ca) + cr * ca, g * (1 - ca) + cg * ca, b * (1 - ca) + cb * ca
                            a = a + ca * (1 - a)
                    # Premultiplied while averaging, so edges do not darken.
                    acc[0] += r * a if a else 0
                    acc[1] += g * a if a else 0
                    acc[2] += b * a if a else 0
                    acc[3] += a
            n = SAMPLES * SAMPLES
            alpha = acc[3] / n
            if alpha > 0:
                rgb = [min(255, round(255 * c / acc[3])) for c in acc[:3]]
            else:
                rgb = [0, 0, 0]
            pixels.append(bytes(rgb + [round(255 * alpha)]))
    return pixels


def hexrgb(text, alpha=1.0):
    return (int(text[1:3], 16) / 255, int(text[3:5], 16) / 255, int(text[5:7], 16) / 255, alpha)


def mix(c0, c1, t):
    return tuple(a + (b - a) * t for a, b in zip(c0, c1))


def button(name, top, bottom, rim):
    size = 256
    half = size / 2
    body = lambda x, y: rounded_box(x, y, half, half - 4, half - 6, half - 10, 44)
    base = lambda x, y: rounded_box(x, y, half, half + 4, half - 6, half - 10, 44)
    gloss = lambda x, y: rounded_box(x, y, half, 62, half - 30, 34, 30)
    layers = [
        (base, lambda x, y: hexrgb(rim)),
        (body, lambda x, y: mix(hexrgb(top), hexrgb(bottom), y / size)),
        (gloss, lambda x, y: (1, 1, 1, 0.18)),
    ]
    write_png(os.path.join(OUT, name + ".png"), size, size, render(size, size, layers))


def upgrade_icon(name, fill, outline):
    size = 128
    head = lambda x, y: triangle(x, y, (64, 10), (118, 66), (10, 66))
    shaft = lambda x, y: rounded_box(x, y, 64, 88, 22, 32, 6)
    both = lambda x, y: min(head(x, y), shaft(x, y))
    grown = lambda x, y: both(x, y) - 6
    layers = [(grown, lambda x, y: hexrgb(outline)), (both, lambda x, y: hexrgb(fill))]
    write_png(os.path.join(OUT, name + ".png"), size, size, render(size, size, layers))


def vibration_icon(name, colour, crossed):
    size = 128
    body = lambda x, y: rounded_box(x, y, 64, 64, 24, 42, 8)
    screen = lambda x, y: rounded_box(x, y, 64, 60, 16, 28, 3)
    button_dot = lambda x, y: math.hypot(x - 64, y - 97) - 4
    waves = []
    for side in (-1, 1):
        for k, offset in enumerate((38, 52)):
            cx = 64 + side * offset
            waves.append(lambda x, y, cx=cx, k=k: segment(x, y, cx, 46 + 4 * k, cx, 82 - 4 * k, 4))
    ink = lambda x, y: hexrgb(colour)
    hole = lambda x, y: (0.1, 0.12, 0.16, 1)
    layers = [(body, ink), (screen, hole), (button_dot, hole)]
    if not crossed:
        layers += [(w, ink) for w in waves]
    else:
        layers.append((lambda x, y: segment(x, y, 22, 22, 106, 106, 10), lambda x, y: (0.1, 0.12, 0.16, 1)))
        layers.append((lambda x, y: segment(x, y, 22, 22, 106, 106, 6), lambda x, y: hexrgb("#FF6B5E")))
    write_png(os.path.join(OUT, name + ".png"), size, size, render(size, size, layers))


def crossed_out(layers):
    """The red stroke of a switched-off toggle, over a dark edge."""
    layers.append((lambda x, y: segment(x, y, 22, 22, 106, 106, 10), lambda x, y: (0.1, 0.12, 0.16, 1)))
    layers.append((lambda x, y: segment(x, y, 22, 22, 106, 106, 6), lambda x, y: hexrgb("#FF6B5E")))


def sound_icon(name, colour, crossed):
    size = 128
    box = lambda x, y: rounded_box(x, y, 34, 64, 12, 16, 3)
    cone = lambda x, y: triangle(x, y, (30, 64), (66, 26), (66, 102))
    ink = lambda x, y: hexrgb(colour)
    layers = [(box, ink), (cone, ink)]
    if not crossed:
        for radius in (22, 38):
            arc = lambda x, y, r=radius: max(abs(math.hypot(x - 70, y - 64) - r) - 4, 70 - x + abs(y - 64) * 0.2)
            layers.append((arc, ink))
    else:
        crossed_out(layers)
    write_png(os.path.join(OUT, name + ".png"), size, size, render(size, size, layers))


def music_icon(name, colour, crossed):
    size = 128
    ink = lambda x, y: hexrgb(colour)
    heads = [lambda x, y: math.hypot((x - 40) * 0.8, y - 92) - 13, lambda x, y: math.hypot((x - 90) * 0.8, y - 82) - 13]
    stems = [lambda x, y: rounded_box(x, y, 51, 60, 4, 34, 2), lambda x, y: rounded_box(x, y, 101, 50, 4, 34, 2)]
    beam = lambda x, y: segment(x, y, 51, 28, 101, 18, 6)
    layers = [(shape, ink) for shape in heads + stems + [beam]]
    if crossed:
        crossed_out(layers)
    write_png(os.path.join(OUT, name + ".png"), size, size, render(size, size, layers))


def advert_icon(name, colour):
    # A screen with a play mark: the rewarded video offer.
    size = 128
    screen = lambda x, y: rounded_box(x, y, 64, 60, 54, 40, 12)
    inner = lambda x, y: rounded_box(x, y, 64, 60, 44, 30, 6)
    play = lambda x, y: triangle(x, y, (54, 42), (54, 78), (84, 60))
    stand = lambda x, y: segment(x, y, 44, 114, 84, 114, 5)
    ink = lambda x, y: hexrgb(colour)
    hole = lambda x, y: (0.1, 0.12, 0.16, 1)
    layers = [(screen, ink), (inner, hole), (play, ink), (stand, ink)]
    write_png(os.path.join(OUT, name + ".png"), size, size, render(size, size, layers))


def hand_icon(name):
    # A hand with the index finger up, outlined so it reads over the bright course and the dark sky.
    size = 192
    finger = lambda x, y: segment(x, y, 84, 30, 84, 100, 17)
    palm = lambda x, y: rounded_box(x, y, 104, 132, 44, 40, 22)
    folded = [lambda x, y, cx=cx: segment(x, y, cx, 104, cx, 118, 14) for cx in (114, 138)]
    thumb = lambda x, y: segment(x, y, 58, 124, 40, 100, 14)
    hand = lambda x, y: min([finger(x, y), palm(x, y), thumb(x, y)] + [f(x, y) for f in folded])
    outline = lambda x, y: hand(x, y) - 7
    layers = [
        (outline, lambda x, y: hexrgb("#1B2340")),
        (hand, lambda x, y: mix(hexrgb("#FFFFFF"), hexrgb("#FFE3C4"), y / size)),
    ]
    write_png(os.path.join(OUT, name + ".png"), size, size, render(size, size, layers))


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    button("button_positive", "#5BD97E", "#2E9E52", "#1F6E39")
    button("button_negative", "#A3A8B2", "#767B86", "#4E525B")
    upgrade_icon("upgrade", "#FFFFFF", "#1F6E39")
    upgrade_icon("upgrade_off", "#D5D8DE", "#4E525B")
    vibration_icon("vivelation_on", "#FFFFFF", False)
    vibration_icon("vivelation_off", "#D5D8DE", True)
    sound_icon("sound_on", "#FFFFFF", False)
    sound_icon("sound_off", "#D5D8DE", True)
    music_icon("music_on", "#FFFFFF", False)
    music_icon("music_off", "#D5D8DE", True)
    button("button_video", "#FFB547", "#E07B12", "#9C4F06")
    advert_icon("advert", "#FFFFFF")
    hand_icon("drag_hand")
