#!/usr/bin/env python3
"""Writes the three stages, assets/Stage/Stage_1..3.json, from one function per kind of section.

A stage is a line of sections along +z: collect disks, tilt past a gate, knock cubes off blocks, ride
the rails over a pit, and the goal block. Each section function places its pieces at the z it is given,
on the ground as it lies there: after a pit the ground is 0.4 lower (the runner drops off the rails' far
end), so every later piece sits lower by that much.

  stage 1  teaches one thing at a time: collect, a gate, blocks, the rails, then each once more
  stage 2  asks for timing: gates and blocks close together, three pits
  stage 3  asks for both: a long stack, high bands and posts in turn, four pits

Coins lie on the good line: where the runner passes when the stack is held right. Beside the lane are
scenery only (no collider, no tag a rule reacts to): lamps and checkpoint arches where the course frame's
own end; the rival's lane runs on the right with its fans, rain and poles along the whole stage.

Run from the repository root: tools/make_stages.py (--check reports whether the committed stages are
current and exits 1 when they are not).
"""

import json
import pathlib
import sys

import generated_files

ROOT = pathlib.Path(__file__).resolve().parent.parent / "assets" / "Stage"

FLOOR_COLOUR = "#D9DDE3"
CURB_COLOUR = "#A9B0BA"
RAIL_COLOUR = "#7A8494"
GATE_COLOUR = "#FF5A5F"
PIT_COLOUR = "#3A4250"
GOAL_COLOUR = "#FFD24D"
LAMP_COLOUR = "#5E6673"
LIGHT_COLOUR = "#FFF1B8"

# The ground steps down this far at the far end of each pit.
PIT_STEP = 0.4
RIVAL_X = 6.2
# Where the course frame's own lamps and arches end.
LAMPS_FROM = 312.5
ARCHES_FROM = 210.0
LANE_PIECE = 30.0
# What the rival meets along its lane, in turn.
RIVAL_HAZARDS = ["Fan", "FanDown", "RainArea", "PolePair", "FanToward", "RainArea", "FanAgainst", "PolePair"]


def box(name, position, scale, colour, tag=None, collider=None, shadows=True):
    renderer = {"type": "ShapeRenderer", "shape": "box", "color": colour}
    if not shadows:
        renderer["castShadows"] = False
    components = []
    if collider is not None:
        components.append(collider)
    components.append(renderer)
    node = {"name": name}
    if tag:
        node["tag"] = tag
    node["transform"] = {"position": position, "scale": scale}
    node["components"] = components
    return node


def trigger(name, tag, position, size, children=None):
    node = {"name": name, "tag": tag, "transform": {"position": position},
            "components": [{"type": "BoxCollider", "isTrigger": True, "size": size}]}
    if children:
        node["children"] = children
    return node


def placed(template, name, position, rotation=None):
    transform = {"position": position}
    if rotation:
        transform["rotation"] = rotation
    return {"template": template, "name": name, "transform": transform}


def r(value):
    """Positions rounded to the millimetre, so the files read cleanly."""
    return round(value, 3) + 0.0


class Stage:
    def __init__(self, name):
        self.name = name
        self.groups = {key: [] for key in
                       ("Course", "Disks", "Gates", "Blocks", "Coins", "Rails", "Scenery", "Finish")}
        self.ground = 0.0  # the floor's top
        self.floor_from = -10.0  # where the current stretch of floor begins
        self.counts = {}
        self.pits = []
        self.z = 0.0

    def number(self, kind):
        self.counts[kind] = self.counts.get(kind, 0) + 1
        return self.counts[kind]

    def add(self, group, node):
        self.groups[group].append(node)

    # --- the pieces -------------------------------------------------------------------------------

    def floor_to(self, end):
        """Closes the current stretch of floor (with its curbs) at `end`."""
        n = self.number("floor")
        length = end - self.floor_from
        centre = r(self.floor_from + length / 2)
        y = r(self.ground - 0.5)
        self.add("Course", box("Floor%d" % n, [0, y, centre], [8, 1, r(length)], FLOOR_COLOUR, tag="floor",
                               collider={"type": "BoxCollider"}))
        self.add("Course", box("CurbLeft%d" % n, [-4.1, r(self.ground + 0.15), centre], [0.2, 0.3, r(length)],
                               CURB_COLOUR))
        self.add("Course", box("CurbRight%d" % n, [4.1, r(self.ground + 0.15), centre], [0.2, 0.3, r(length)],
                               CURB_COLOUR))

    def disk(self, x, z):
        n = self.number("disk")
        self.add("Disks", placed("Prefabs/Disk", "Disk_%02d" % n, [x, r(self.ground + 0.7), r(z)], [90, 0, 0]))

    def coin(self, x, z, height=1.0):
        n = self.number("coin")
        self.add("Coins", placed("Prefabs/Coin", "Coin_%02d" % n, [x, r(self.ground + height), r(z)]))

    def coin_line(self, start, end, step=3.0):
        """Coins weaving along the centre of the lane, where the runner goes."""
        xs = [0, -0.9, 0, 0.9]
        z = start
        i = 0
        while z <= end + 1e-6:
            self.coin(xs[i % 4], z)
            z += step
            i += 1

    def side_posts(self, z):
        n = self.number("posts")
        y = self.ground
        self.add("Gates", {"name": "SidePosts%d" % n, "transform": {"position": [0, r(y), r(z)]}, "children": [
            box("PostLeft", [-3.7, 1.3, 0], [1.8, 2.6, 0.4], GATE_COLOUR, tag="Gate",
                collider={"type": "BoxCollider", "isTrigger": True}),
            box("PostRight", [3.7, 1.3, 0], [1.8, 2.6, 0.4], GATE_COLOUR, tag="Gate",
                collider={"type": "BoxCollider", "isTrigger": True}),
            trigger("Sensor", "Gate", [0, 1, 0.5], [1.2, 2, 0.2]),
        ]})

    def high_band(self, z):
        n = self.number("band")
        self.add("Gates", {"name": "HighBand%d" % n, "transform": {"position": [0, r(self.ground), r(z)]},
                           "children": [
            box("Band", [0, 4.15, 0], [9.2, 3.7, 0.4], GATE_COLOUR, tag="Gate",
                collider={"type": "BoxCollider", "isTrigger": True}),
            box("BandEdge", [0, 2.3, 0], [9.2, 0.15, 0.5], "#FFFFFF"),
            box("PillarLeft", [-4.6, 3, 0], [0.3, 6, 0.5], "#7D8796"),
            box("PillarRight", [4.6, 3, 0], [0.3, 6, 0.5], "#7D8796"),
            trigger("Sensor", "Gate", [0, 1, 0.5], [1.2, 2, 0.2]),
        ]})

    def blocks(self, z, left, right):
        n = self.number("blocks")
        for side, x, kind in (("Left", -2.6, left), ("Right", 2.6, right)):
            prefix = "Bridge" if kind == "BridgeBlock" else "Block"
            self.add("Blocks", placed("Prefabs/Blocks/" + kind, "%s%s%d" % (prefix, side, n),
                                      [x, r(self.ground), r(z)]))

    def rails(self, start, x, y):
        """Rails over a pit from z = start, 30 long, at +-x with their top face near y (above the ground
        before the pit). A disk on either rail turns solid and carries the runner; one that misses lets
        it fall onto the end wall's trigger. The floor resumes PIT_STEP lower past the rails' far end."""
        n = self.number("rails")
        self.pits.append(start)
        g = self.ground
        self.floor_to(start + 6)
        suffix = "" if n == 1 else str(n)
        self.add("Rails", box("LeftRail" + suffix, [-x, r(g + y), r(start + 15)], [0.2, 0.2, 30], RAIL_COLOUR,
                              tag="LeftRail", collider={"type": "BoxCollider", "friction": 0}))
        self.add("Rails", box("RightRail" + suffix, [x, r(g + y), r(start + 15)], [0.2, 0.2, 30], RAIL_COLOUR,
                              tag="RightRail", collider={"type": "BoxCollider", "friction": 0}))
        # A tip before the inner half of each rail's front face breaks a disk that would strike it square.
        for side, sign in (("Left", -1), ("Right", 1)):
            self.add("Rails", box("RailTip%s%s" % (side, suffix), [r(sign * (x - 0.05)), r(g + y - 0.03),
                                                                   r(start - 0.35)],
                                  [0.1, 0.140, 0.6], GATE_COLOUR, tag="Gate",
                                  collider={"type": "BoxCollider", "isTrigger": True}))
        self.add("Rails", trigger("RailEnd" + suffix, "RailEnd", [0, r(g + 1.5), r(start + 31.5)], [12, 8, 1]))
        self.add("Rails", trigger("EndWall" + suffix, "EndWall", [0, r(g - 5.5), r(start + 16)], [40, 10, 20], [
            box("PitFloor", [0, -5, 0], [12, 0.2, 20], PIT_COLOUR)]))
        self.ground = r(g - PIT_STEP)
        self.floor_from = start + 26

    def finish(self, goal_z):
        self.add("Finish", trigger("Goal", "Goal", [0, r(self.ground + 1.6), r(goal_z)], [8, 4, 2], [
            box("GoalLine", [0, -1.98, 0], [8, 0.02, 1], GOAL_COLOUR, shadows=False)]))
        block = box("GoalBlock", [0, r(self.ground + 1.1), r(goal_z + 10)], [6, 3, 1], "#F28C28", tag="GoalBlock",
                    collider={"type": "BoxCollider"})
        block["components"].append({"type": "GoalBlockController"})
        self.add("Finish", block)
        self.floor_to(goal_z + 20)
        self.goal_z = goal_z

    # --- scenery and the rival ----------------------------------------------------------------------

    def scenery(self):
        """The course frame beside every stage puts lamps and checkpoint arches along its first stretch; past
        it, the stage carries on in the same rhythm to its goal block, so speed reads on screen all the way:
        a pair of lamps every 25 units and a checkpoint arch every 68."""
        end = self.goal_z + 20
        z = LAMPS_FROM
        i = 0
        while z < end:
            i += 1
            for side, x in (("Left", -5.8), ("Right", 5.8)):
                self.add("Scenery", box("Lamp%s%d" % (side, i), [x, 1.5, r(z)], [0.18, 3.0, 0.18], LAMP_COLOUR))
                self.add("Scenery", {"name": "Light%s%d" % (side, i),
                                     "transform": {"position": [x, 3.1, r(z)], "scale": [0.45, 0.45, 0.45]},
                                     "components": [{"type": "ShapeRenderer", "shape": "sphere",
                                                     "color": LIGHT_COLOUR}]})
            z += 25
        z = ARCHES_FROM
        theme = 3
        while z < self.goal_z:
            ground = self.ground_at(z)
            n = self.number("checkpoint")
            self.add("Scenery", placed("Areas/checkpoint_%d" % theme, "StageCheckpoint%d" % n, [0, r(ground), r(z)]))
            theme = theme % 7 + 1
            z += 68

    def ground_at(self, z):
        """The floor's top at z: each pit passed before it lowers the ground."""
        return -PIT_STEP * sum(1 for start in self.pits if start + 26 <= z)

    def rival_lane(self, lead):
        """The rival's lane on the right, its floor beside the whole course. The rival waits `lead` units
        before its goal (level with the runner's): far enough ahead that it stays in view the whole run
        and, slowed by its lane, crosses its line only a little before a good runner reaches the goal
        block. Its fans, rain and poles come every 20 units from where it starts."""
        goal = self.goal_z
        start = goal - lead
        children = [placed("Prefabs/Rival", "Rival", [0, 0.5, 0])]
        first = -start - 10  # the lane's floor begins where the course does
        length = goal + 40 + 10
        pieces = int(length // LANE_PIECE) + 1
        for i in range(pieces):
            children.append(box("LaneFloor%d" % (i + 1), [0, -0.5, r(first + LANE_PIECE * i + LANE_PIECE / 2)],
                                [2.6, 1, LANE_PIECE + 0.2], "#C9D3DE", tag="floor",
                                collider={"type": "BoxCollider"}))
        counts = {}
        names = {"Fan": "Fan", "FanDown": "FanDown", "RainArea": "Rain", "PolePair": "Poles",
                 "FanToward": "FanToward", "FanAgainst": "FanAgainst"}
        # From the rival's start on, in turn from a fan; behind it too, so the lane reads the same beside the
        # runner before the rival is in view.
        k = -int((start - 10) // 20)
        while 5 + 20 * k < lead + 30:
            z = 5.0 + 20 * k
            i = k % len(RIVAL_HAZARDS)
            kind = RIVAL_HAZARDS[i]
            counts[kind] = counts.get(kind, 0) + 1
            children.append(placed("Prefabs/" + kind, "%s%d" % (names[kind], counts[kind]), [0, 0, r(z)]))
            k += 1
        children.append(trigger("RivalGoal", "Goal", [0, 1.6, r(lead)], [2.6, 4, 2], [
            box("GoalLine", [0, -1.58, 0], [2.6, 0.02, 1], GOAL_COLOUR, shadows=False)]))
        end = first + LANE_PIECE * pieces + 0.6
        children.append(box("LaneEnd", [0, 1, r(end)], [2.6, 2, 1], "#8C96A6", collider={"type": "BoxCollider"}))
        return {"name": "RivalLane", "transform": {"position": [RIVAL_X, 0, r(start)]}, "children": children}

    def json(self, rival):
        children = [{"name": key, "children": nodes} for key, nodes in self.groups.items() if nodes]
        children.append(rival)
        return {"name": self.name, "children": children}


# --- the stages -----------------------------------------------------------------------------------------

def stage_1():
    """Teaches one thing at a time: six disks, one gate, a pair of blocks, the rails; then four more
    disks, blocks, a gate and the rails once more, and a last gate and blocks before the goal."""
    s = Stage("Stage_1")
    s.coin_line(4, 8)
    for i in range(6):
        s.disk(0, 10 + 4 * i)
    s.coin_line(12, 32, 4)
    s.coin_line(44, 70)
    s.side_posts(62)
    s.blocks(85, "Block_1", "Block_1")
    s.coin_line(76, 100)
    s.rails(110, 2.35, 2.573)
    s.coin_line(140, 152)
    for i in range(4):
        s.disk(0, 156 + 4 * i)
    s.coin_line(174, 196)
    s.blocks(190, "Block_2", "Block_2")
    s.side_posts(212)
    s.coin_line(202, 226)
    s.rails(236, 2.35, 2.573)
    s.coin_line(266, 302)
    s.side_posts(278)
    s.blocks(290, "Block_1", "Block_1")
    s.finish(305)
    s.scenery()
    rival = s.rival_lane(90)
    return s.json(rival)


def stage_2():
    """Asks for timing: ten disks, posts with blocks right behind them, the rails; more disks, a bridge
    and posts close together, the rails again; blocks and posts, a third pit, and posts and blocks right
    after it before the goal."""
    s = Stage("Stage_2")
    s.coin_line(4, 10)
    for i in range(10):
        s.disk([0, 0, -0.8, 0.8, 0][i % 5], 8 + 4 * i)
    s.coin_line(14, 46, 4)
    s.coin_line(54, 84, 4)
    s.side_posts(66)
    s.blocks(74, "Block_2", "Block_3")
    s.blocks(90, "Block_3", "Block_2")
    s.rails(104, 2.6, 2.126)
    s.coin_line(136, 150)
    for i in range(4):
        s.disk(0, 152 + 4 * i)
    s.coin_line(170, 206, 4)
    s.blocks(180, "BridgeBlock", "Block_4")
    s.side_posts(192)
    s.blocks(202, "Block_3", "Block_3")
    s.side_posts(214)
    s.coin_line(214, 236)
    s.rails(246, 2.6, 2.126)
    s.coin_line(280, 316, 4)
    s.blocks(300, "Block_4", "Block_4")
    s.side_posts(320)
    s.coin_line(324, 350, 6)
    s.rails(360, 2.6, 2.126)
    s.coin_line(390, 436, 6)
    s.side_posts(405)
    s.blocks(420, "Block_3", "Block_3")
    s.finish(440)
    s.scenery()
    rival = s.rival_lane(170)
    return s.json(rival)


def stage_3():
    """Asks for both: twenty-two disks, blocks, posts and then a high band (up, then down), the rails;
    more disks, band and posts in turn, the rails again and a third time; blocks, posts and a band in
    quick turn, a fourth pit, and posts and blocks right after it before the goal."""
    s = Stage("Stage_3")
    s.coin_line(4, 6)
    for i in range(11):
        s.disk(-1, 8 + 4.6 * i)
        s.disk(1, 8 + 4.6 * i)
    s.coin_line(10, 56, 4.6)
    s.blocks(62, "Block_2", "Block_2")
    s.coin_line(64, 100, 4)
    s.side_posts(76)
    s.blocks(84, "BridgeBlock", "Block_4")
    s.high_band(92)
    s.rails(114, 1.95, 2.997)
    s.coin_line(146, 156)
    for i in range(4):
        s.disk(-1, 160 + 4.6 * i)
        s.disk(1, 160 + 4.6 * i)
    s.coin_line(180, 236, 5)
    s.high_band(196)
    s.blocks(206, "Block_3", "Block_3")
    s.side_posts(218)
    s.high_band(230)
    s.rails(250, 1.95, 2.997)
    s.coin_line(282, 330, 5)
    s.blocks(300, "Block_4", "Block_4")
    s.side_posts(312)
    s.high_band(324)
    s.rails(340, 1.95, 2.997)
    s.coin_line(372, 460, 8)
    s.blocks(400, "Block_5", "Block_5")
    s.side_posts(420)
    s.high_band(440)
    s.blocks(455, "Block_3", "Block_3")
    s.rails(470, 1.95, 2.997)
    s.coin_line(500, 564, 8)
    s.side_posts(515)
    s.blocks(535, "Block_4", "Block_4")
    s.finish(570)
    s.scenery()
    rival = s.rival_lane(240)
    return s.json(rival)


STAGES = {"Stage_1.json": stage_1, "Stage_2.json": stage_2, "Stage_3.json": stage_3}


def text(stage):
    """One object a line below the groups, as the stages have always been written."""
    lines = ["{", '  "name": %s,' % json.dumps(stage["name"]), '  "children": [']
    groups = stage["children"]
    for gi, group in enumerate(groups):
        last_group = gi == len(groups) - 1
        if "children" in group and "template" not in group and group["name"] != "RivalLane":
            lines.append('    {"name": %s, "children": [' % json.dumps(group["name"]))
            for ni, node in enumerate(group["children"]):
                comma = "," if ni < len(group["children"]) - 1 else ""
                lines.append("      " + json.dumps(node) + comma)
            lines.append("    ]}" + ("" if last_group else ","))
        else:
            lines.append("    " + json.dumps(group) + ("" if last_group else ","))
    lines += ["  ]", "}"]
    return "\n".join(lines) + "\n"


def files():
    return {name: text(build()).encode() for name, build in STAGES.items()}


if __name__ == "__main__":
    sys.exit(generated_files.main(__doc__, ROOT, files))
