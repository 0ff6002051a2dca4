"""What the content generators share: they write their files, or with --check name the committed ones that
differ from what they would write and exit 1."""

import argparse
import pathlib
import sys


def write_or_check(root, outputs, check):
    """Writes each relative path of `outputs` (bytes) under `root`; with `check`, only compares."""
    stale = []
    for relative, data in outputs.items():
        path = pathlib.Path(root) / relative
        if check:
            if not path.exists() or path.read_bytes() != data:
                stale.append(str(relative))
            continue
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(data)
    if stale:
        print("out of date: " + ", ".join(stale), file=sys.stderr)
        return 1
    return 0


def main(description, root, files):
    """The command line of a generator whose `files()` maps paths under `root` to their bytes."""
    parser = argparse.ArgumentParser(description=description, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--check", action="store_true", help="exit 1 when a committed file differs")
    args = parser.parse_args()
    return write_or_check(root, files(), args.check)
