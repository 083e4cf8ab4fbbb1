#!/usr/bin/env python3
"""Checks that every #include "..." under src/ keeps to the layer order.

A folder may include only folders of its own layer or below. The SDL, curl and
desktop-notification implementations are included only by src/main.cpp (and by
tools/ and tests/, which this script does not check), and not by each other.
Every violation is printed as "file:line: ..." and fails the run; --map prints
the folder-to-folder include counts instead.

Usage: scripts/check-layers.py [--map] [--root DIR]
"""

import argparse
import collections
import os
import re
import sys

# Lowest first. A folder belongs to the longest prefix listed here.
LAYERS = [
    (1, "platform", "service interfaces, loops, timer queue, clocks"),
    (1, "platform/headless", "headless implementations"),
    (2, "display", "picture tree, art library, stage, renderer"),
    (3, "platform/sdl", "SDL implementation"),
    (3, "platform/net", "curl implementation"),
    (3, "platform/desktop", "desktop-notification implementation"),
    (4, "state", "terminal, record, game records, Common, Log, random sources"),
    (5, "slots/engine", "pure slot engine"),
    (6, "app/clock", "server clock"),
    (7, "ui", "control buttons, page host, sound, PageHost"),
    (8, "slots/engine/page", "slot page skeleton"),
    (9, "slots/titles", "the titles"),
    (10, "slots/catalog", "the list of titles and the title registry"),
    (11, "lobby", "lobby"),
    (11, "bonus", "bonus rooms"),
    (12, "app", "start-up, shell, property store, page factory"),
    (13, "", "src/main.cpp"),
]

# Included only by the programs (level 13).
IMPLEMENTATIONS = {"platform/sdl", "platform/net", "platform/desktop"}

# Edges still in the code, each with why it is there; remove an entry as soon as its edge is gone.
# (from folder, to folder): reason. A folder stands for itself and everything below it.
EXCEPTIONS = {
    ("slots/engine", "slots/titles"): "the title registry makes each title's maths; it moves to slots/catalog",
    ("state", "slots/engine"): "the game record draws its first window through the title registry",
}

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def layer_of(folder):
    best = None
    for level, prefix, _ in LAYERS:
        if prefix == "":
            if folder == "":
                best = best or (level, prefix)
            continue
        if folder == prefix or folder.startswith(prefix + "/"):
            if best is None or len(prefix) > len(best[1]):
                best = (level, prefix)
    return best


def under(folder, prefix):
    return folder == prefix or folder.startswith(prefix + "/")


def excepted(src, dst):
    for (a, b), _ in EXCEPTIONS.items():
        if under(src, a) and under(dst, b):
            return (a, b)
    return None


def includes(src_root):
    """(file, line, from folder, to folder, included path) for each quoted include under src/."""
    for dirpath, dirnames, filenames in os.walk(src_root):
        dirnames.sort()
        for name in sorted(filenames):
            if not name.endswith((".h", ".hpp", ".cpp", ".cc")):
                continue
            path = os.path.join(dirpath, name)
            folder = os.path.relpath(dirpath, src_root).replace(os.sep, "/")
            folder = "" if folder == "." else folder
            with open(path, encoding="utf-8", errors="replace") as f:
                for number, text in enumerate(f, 1):
                    m = INCLUDE.match(text)
                    if not m:
                        continue
                    inc = m.group(1)
                    # Beside the including file first, then from src/.
                    beside = os.path.normpath(os.path.join(dirpath, inc))
                    if os.path.exists(beside):
                        target = os.path.relpath(beside, src_root).replace(os.sep, "/")
                    else:
                        target = os.path.normpath(inc).replace(os.sep, "/")
                    to_folder = os.path.dirname(target)
                    yield path, number, folder, to_folder, inc


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--root", default=os.path.dirname(here), help="the repository (default: this script's)")
    ap.add_argument("--map", action="store_true", help="print the folder-to-folder include counts")
    args = ap.parse_args()
    src_root = os.path.join(args.root, "src")

    problems = []
    counts = collections.Counter()
    used = set()
    for path, number, src, dst, inc in includes(src_root):
        where = f"{os.path.relpath(path, args.root)}:{number}"
        counts[(src, dst)] += 1
        if src == dst:
            continue
        a, b = layer_of(src), layer_of(dst)
        if a is None:
            problems.append(f"{where}: folder src/{src} is in no layer (add it to LAYERS)")
            continue
        if b is None:
            if os.path.exists(os.path.join(src_root, inc)):
                problems.append(f"{where}: src/{dst} is in no layer (add it to LAYERS)")
            continue  # not a file of src/ (a generated or third-party header)
        reason = None
        if b[0] > a[0]:
            reason = f"layer {a[0]} ({a[1] or 'main.cpp'}) includes layer {b[0]} ({b[1]})"
        elif b[1] in IMPLEMENTATIONS and a[1] != b[1] and a[0] != 13:
            reason = f"the implementation src/{b[1]} is included only by src/main.cpp"
        if reason is None:
            continue
        e = excepted(src, dst)
        if e:
            used.add(e)
            continue
        problems.append(f'{where}: #include "{inc}": {reason}')

    if args.map:
        for (src, dst), n in sorted(counts.items()):
            if src != dst:
                print(f"{src or '(main.cpp)':24} -> {dst:24} {n}")
        return 0

    for e in sorted(set(EXCEPTIONS) - used):
        print(f"note: the exception {e[0]} -> {e[1]} is no longer needed: remove it", file=sys.stderr)
    for p in problems:
        print(p)
    if problems:
        print(f"check-layers: {len(problems)} include(s) against the layer order", file=sys.stderr)
        return 1
    print(f"check-layers: OK ({sum(counts.values())} includes, {len(used)} known exception(s))")
    return 0


if __name__ == "__main__":
    sys.exit(main())
