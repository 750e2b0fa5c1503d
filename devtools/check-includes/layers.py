#!/usr/bin/env python3
"""Prints the floors of the program's libraries and, below them, the stand-ins', lowest first, and for each the
libraries that stand on it with their folders, from the targets file the build writes (cmake/ZmIncludeCheck.cmake)."""

import argparse
import os
import sys

from check_includes import read_targets, with_stand_in_floors


def floor_table(targets_file, source_root):
    """The lines of the table: a floor's name, then one indented line per library of it, by folder."""
    targets, floors = read_targets(targets_file)
    floors = with_stand_in_floors(targets, floors, source_root)
    source_root = os.path.realpath(source_root)
    lines = []
    for floor in floors:
        lines.append(floor)
        libraries = sorted((os.path.relpath(target.folder, source_root), target.name)
                           for target in targets.values() if target.floor == floor)
        lines += [f"    {name:<28} {folder}" for folder, name in libraries]
    return lines


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--targets", required=True, help="the targets file the build writes")
    parser.add_argument("--source-root", required=True, help="folders are printed relative to it")
    arguments = parser.parse_args()
    print("\n".join(floor_table(arguments.targets, arguments.source_root)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
