#!/usr/bin/env python3
"""Writes the course frame's templates: the seven checkpoint areas, the best-distance marker, the row and
the floor base.

  assets/Areas/checkpoint_1..7.json    an arch over the course: two posts outside the curbs, a banner
                                       high overhead and a stripe on the ground, each in its own colours
  assets/best_distance.json            a line across the lane with "BEST" over it
  assets/Prefabs/Course/block_row.json a row of the course: tag "block_row", no children
  assets/Prefabs/Course/base_line.json a floor base: tag "base", lamp posts beside the lane

Everything is scenery: no collider, and no tag that anything reacts to (a solid ground under the lane
would change how runs end). Run from the repository root: tools/make_course_content.py (--check reports
whether the committed files are current and exits 1 when they are not).
"""

import json
import pathlib
import sys

import generated_files

ROOT = pathlib.Path(__file__).resolve().parent.parent / "assets"

# name, post colour, banner colour, stripe and cap colour, text colour
THEMES = [
    ("Sunrise", "#F28C28", "#FFD24D", "#FF6B3D", "#5A2E00"),
    ("Lagoon", "#1E9BB5", "#3FD0D9", "#0B6E8A", "#FFFFFF"),
    ("Forest", "#3C8C3C", "#7BC46A", "#2A5E2A", "#FFFFFF"),
    ("Candy", "#FF7EB6", "#FFFFFF", "#FF3D8B", "#E0306F"),
    ("Volcano", "#3A2A2A", "#E8483A", "#FF9A3D", "#FFF3B0"),
    ("Glacier", "#BFE8FF", "#FFFFFF", "#6FC8FF", "#2A6FA8"),
    ("Royal", "#6A3FB8", "#F2C53D", "#9B6BE0", "#3A1F6B"),
]

POST_X = 4.8  # outside the curbs at x = +-4.1
# The banner's lower edge stands above the camera, which rides 7 m up behind the runner, so the banner
# passes over the top of the picture instead of across the runner.
POST_HEIGHT = 8.8


def shape(name, position, scale, colour, kind="box", shadows=True):
    component = {"type": "ShapeRenderer", "shape": kind, "color": colour}
    if not shadows:
        component["castShadows"] = False
    return {"name": name, "transform": {"position": position, "scale": scale}, "components": [component]}


def checkpoint(number):
    theme, post, banner, accent, text = THEMES[number - 1]
    children = [
        shape("PostLeft", [-POST_X, POST_HEIGHT / 2, 0], [0.4, POST_HEIGHT, 0.4], post),
        shape("PostRight", [POST_X, POST_HEIGHT / 2, 0], [0.4, POST_HEIGHT, 0.4], post),
        shape("CapLeft", [-POST_X, POST_HEIGHT + 0.3, 0], [0.7, 0.7, 0.7], accent, "sphere"),
        shape("CapRight", [POST_X, POST_HEIGHT + 0.3, 0], [0.7, 0.7, 0.7], accent, "sphere"),
        shape("Banner", [0, POST_HEIGHT - 0.6, 0], [2 * POST_X, 1.0, 0.2], banner),
        {"name": "BannerText", "transform": {"position": [0, POST_HEIGHT - 0.6, -0.12]},
         "components": [{"type": "TextMesh", "text": "CHECKPOINT", "size": 0.7, "color": text},
                        {"type": "LocalizeText3D", "key": "checkpoint"}]},
        shape("Stripe", [0, 0.012, 0], [8.0, 0.02, 0.5], accent, shadows=False),
    ]
    return {"name": "checkpoint", "_theme": theme, "children": children}


def best_distance():
    return {"name": "best_distance", "children": [
        # The marker stands at y 0.5, so the line lies on the ground below it.
        shape("Line", [0, -0.485, 0], [8.0, 0.02, 0.3], "#FFD24D", shadows=False),
        {"name": "Label", "transform": {"position": [0, 0.4, 0]},
         "components": [{"type": "TextMesh", "text": "BEST", "size": 0.9, "color": "#FFB000"},
                        {"type": "LocalizeText3D", "key": "best"}]},
    ]}


def base_line():
    children = []
    for i, z in enumerate([12.5, 37.5, 62.5, 87.5]):
        for side, x in (("Left", -5.8), ("Right", 5.8)):
            children.append(shape(f"Lamp{side}{i + 1}", [x, 1.5, z], [0.18, 3.0, 0.18], "#8A929C"))
            children.append(shape(f"Light{side}{i + 1}", [x, 3.1, z], [0.45, 0.45, 0.45], "#FFF3B0", "sphere"))
    return {"name": "base_line", "tag": "base", "children": children}


def dump(template):
    """One object a line below the root, so the files read and diff well."""
    template = dict(template)
    template.pop("_theme", None)
    children = template.pop("children", [])
    head = json.dumps(template)[:-1]
    if not children:
        return json.dumps(template) + "\n"
    lines = [head + ', "children": [']
    lines += ["  " + json.dumps(child) + ("," if i + 1 < len(children) else "") for i, child in enumerate(children)]
    lines.append("]}")
    return "\n".join(lines) + "\n"


def files():
    out = {f"Areas/checkpoint_{n}.json": dump(checkpoint(n)) for n in range(1, 8)}
    out["best_distance.json"] = dump(best_distance())
    out["Prefabs/Course/block_row.json"] = dump({"name": "block_row", "tag": "block_row"})
    out["Prefabs/Course/base_line.json"] = dump(base_line())
    return {path: text.encode() for path, text in out.items()}


if __name__ == "__main__":
    sys.exit(generated_files.main(__doc__, ROOT, files))
