#!/usr/bin/env python3
"""Writes the block content: the three splat pictures, the block and splat materials and the ten
stacked block templates.

  assets/Images/splats/splat_1..3.png      paint splashes, white on transparent (the sprite tints them)
  assets/Material/block/block_1..10.json   cube colour of a block with that many hit points, green to purple
  assets/Material/damage_effect_color.json burst colour of a hit
  assets/Material/splats/splat_1..3.json, splat_fever_1..3.json   splat tints
  assets/Prefabs/Blocks/Block_1..10.json   the stacked block Prefabs/Blocks/Block with that many cubes
                                           standing (the others inactive), coloured by that count, and a
                                           trigger as tall as the stack

Run from the repository root: tools/make_block_content.py (--check reports whether the committed files
are current and exits 1 when they are not).
"""

import json
import math
import pathlib
import random
import struct
import sys
import zlib

import generated_files

ROOT = pathlib.Path(__file__).resolve().parent.parent / "assets"
CUBES = 10
SPLAT_SIZE = 128

# Cube colours by hit points: cool and calm for a block that falls to one disk, hot for a full stack.
BLOCK_COLOURS = ["#5BD16E", "#8FD14F", "#C4D43F", "#F2C53D", "#F59A36",
                 "#F0702F", "#E8483A", "#D63A6A", "#B23B9B", "#7E3FB8"]
SPLAT_COLOURS = ["#FF4F8B", "#FFB02E", "#3FC1FF"]
SPLAT_FEVER_COLOURS = ["#FF2FD0", "#FFE53D", "#5CFFB0"]


def png(width, height, rgba):
    """A PNG file of 8-bit RGBA rows."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    raw = b"".join(b"\x00" + bytes(rgba[y * width * 4:(y + 1) * width * 4]) for y in range(height))
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def splat_picture(seed):
    """A paint splash: a wobbly blob, droplets thrown around it and a few streaks, with soft edges."""
    rng = random.Random(seed)
    size = SPLAT_SIZE
    centre = size / 2
    waves = [(rng.randint(3, 9), rng.uniform(0, math.tau), rng.uniform(0.03, 0.09)) for _ in range(4)]
    drops = []
    for _ in range(rng.randint(7, 11)):
        angle = rng.uniform(0, math.tau)
        distance = rng.uniform(0.30, 0.44) * size
        drops.append((centre + math.cos(angle) * distance, centre + math.sin(angle) * distance,
                      rng.uniform(2.0, 6.5)))
    streaks = []
    for _ in range(rng.randint(3, 5)):
        angle = rng.uniform(0, math.tau)
        streaks.append((angle, rng.uniform(0.30, 0.42) * size, rng.uniform(2.5, 4.5)))

    pixels = bytearray(size * size * 4)
    for y in range(size):
        for x in range(size):
            dx, dy = x + 0.5 - centre, y + 0.5 - centre
            r = math.hypot(dx, dy)
            a = math.atan2(dy, dx)
            edge = 0.24 * size * (1 + sum(amp * math.sin(k * a + phase) for k, phase, amp in waves))
            cover = edge - r
            for px, py, pr in drops:
                cover = max(cover, pr - math.hypot(x + 0.5 - px, y + 0.5 - py))
            for angle, length, width in streaks:
                along = dx * math.cos(angle) + dy * math.sin(angle)
                across = abs(-dx * math.sin(angle) + dy * math.cos(angle))
                if 0 < along < length:
                    taper = width * (1 - along / length)
                    cover = max(cover, taper - across)
            alpha = max(0.0, min(1.0, cover + 0.5))
            # A lighter middle, as wet paint catches the light.
            shade = 0.86 + 0.14 * max(0.0, 1 - r / (0.24 * size))
            i = (y * size + x) * 4
            value = int(round(255 * shade))
            pixels[i:i + 4] = bytes((value, value, value, int(round(255 * alpha))))
    return png(size, size, pixels)


def material(colour):
    return json.dumps({"color": colour}) + "\n"


def block_template(count):
    cubes = []
    for number in range(1, CUBES + 1):
        cube = {"name": f"block_{number}",
                "transform": {"position": [0, number - 0.5, 0], "scale": [0.94, 0.94, 0.94]},
                "components": [{"type": "ShapeRenderer", "shape": "box",
                                "material": f"Material/block/block_{count}",
                                "color": BLOCK_COLOURS[count - 1]}]}
        if number > count:
            cube["active"] = False
        cubes.append(cube)
    template = {
        "template": "Prefabs/Blocks/Block",
        "name": f"Block_{count}",
        "components": [{"type": "BoxCollider", "isTrigger": True, "center": [0, count / 2, 0],
                        "size": [1, count, 1]}],
        "children": [{"name": "StackingBlocks", "children": cubes}],
    }
    lines = ["{",
             f'  "template": "Prefabs/Blocks/Block",',
             f'  "name": "Block_{count}",',
             f'  "components": [{json.dumps(template["components"][0])}],',
             '  "children": [',
             '    {"name": "StackingBlocks", "children": [']
    lines += ["      " + json.dumps(cube) + ("," if i + 1 < len(cubes) else "") for i, cube in enumerate(cubes)]
    lines += ["    ]}", "  ]", "}"]
    return "\n".join(lines) + "\n"


def files():
    out = {}
    for number in range(1, 4):
        out[f"Images/splats/splat_{number}.png"] = splat_picture(1000 + number)
        out[f"Material/splats/splat_{number}.json"] = material(SPLAT_COLOURS[number - 1]).encode()
        out[f"Material/splats/splat_fever_{number}.json"] = material(SPLAT_FEVER_COLOURS[number - 1]).encode()
    for count in range(1, CUBES + 1):
        out[f"Material/block/block_{count}.json"] = material(BLOCK_COLOURS[count - 1]).encode()
        out[f"Prefabs/Blocks/Block_{count}.json"] = block_template(count).encode()
    out["Material/damage_effect_color.json"] = material("#FFF3B0").encode()
    return out


if __name__ == "__main__":
    sys.exit(generated_files.main(__doc__, ROOT, files))
