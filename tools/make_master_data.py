#!/usr/bin/env python3
"""Writes the master-data tables assets/MasterData/parameter.csv and enemy_parameter.csv.

The economy, per level L (1 to 999):

  A run pays about 20 to 60 coins from collected coins, plus the win bonus (the enemy table's REWARD of the
  level count, about 25 at the start). So a first run brings roughly 40 to 80 coins.

  REQUIRED_MONEY  cost of the upgrade from level L:   30 * L^1.45, rounded to 5
                  L=1: 30 (one run), L=2: 80 (one or two runs), L=5: 310, L=10: 845 (several runs),
                  L=100: 24,000, L=999: about 670,000.
  POWER           power value of row r:               10 * r^1.25        (row 2: 24, row 999: about 56,000)
  HP              HP (speed) value of row r:          100 * r^1.15       (row 2: 222, row 999: about 280,000)
  OFFLINE_REWARD  coins per minute away at level L:   1 + 0.25 * (L-1)^1.1, two decimals
                  L=1: 1, L=10: 3.8, L=999: about 500 (so two hours pay about 60,000).

  The shown power and HP of level L come from row L + 1 (the last row serves levels 998 and 999).

  Enemy table, rows 0 to 998 (row r is level count r; higher level counts read row 998):
  REWARD          win bonus:                          20 + 5 * r
  ENEMY_POWER     8 * (r+1)^1.2
  ENEMY_HP        120 * (r+1)^1.25

Every value stays far inside the 32-bit signed range. The parameter table's row 0 is a title line;
the enemy table has data from row 0. Run from the repository root: tools/make_master_data.py
(--check reports whether the committed tables are current and exits 1 when they are not).
"""

import argparse
import pathlib
import sys

import generated_files

LAST_LEVEL = 999
LAST_ENEMY_ROW = 998
INT32_MAX = 2**31 - 1
COLUMNS = ["LEVEL", "REQUIRED_MONEY", "POWER", "HP", "REWARD", "OFFLINE_REWARD", "ENEMY_POWER", "ENEMY_HP"]


def cost(level):
    return int(round(30 * level**1.45 / 5.0)) * 5


def power(row):
    return int(round(10 * row**1.25))


def hp(row):
    return int(round(100 * row**1.15))


def offline_reward(level):
    return round(1 + 0.25 * (level - 1) ** 1.1, 2)


def enemy_reward(row):
    return 20 + 5 * row


def enemy_power(row):
    return int(round(8 * (row + 1) ** 1.2))


def enemy_hp(row):
    return int(round(120 * (row + 1) ** 1.25))


def format_decimal(value):
    text = f"{value:.2f}".rstrip("0").rstrip(".")
    return text


def parameter_lines():
    lines = [",".join(COLUMNS)]
    for level in range(1, LAST_LEVEL + 1):
        fields = [level, cost(level), power(level), hp(level), 0, format_decimal(offline_reward(level)), 0, 0]
        lines.append(",".join(str(f) for f in fields))
    return lines


def enemy_lines():
    lines = []
    for row in range(0, LAST_ENEMY_ROW + 1):
        fields = [row, 0, 0, 0, enemy_reward(row), 0, enemy_power(row), enemy_hp(row)]
        lines.append(",".join(str(f) for f in fields))
    return lines


def check_economy():
    for level in range(1, LAST_LEVEL + 1):
        for value in (cost(level), power(level), hp(level), enemy_reward(level), enemy_power(level), enemy_hp(level)):
            assert 0 < value <= INT32_MAX, (level, value)
        assert cost(level) < cost(level + 1) and power(level) < power(level + 1) and hp(level) < hp(level + 1)
        assert offline_reward(level) < offline_reward(level + 1)
        assert offline_reward(level) * 120 <= INT32_MAX


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="compare with the committed tables only")
    parser.add_argument("--out", default=str(pathlib.Path(__file__).resolve().parent.parent / "assets" / "MasterData"))
    args = parser.parse_args()
    check_economy()
    outputs = {
        "parameter.csv": "\n".join(parameter_lines()) + "\n",
        "enemy_parameter.csv": "\n".join(enemy_lines()) + "\n",
    }
    return generated_files.write_or_check(args.out, {name: text.encode("utf-8") for name, text in outputs.items()}, args.check)


if __name__ == "__main__":
    sys.exit(main())
