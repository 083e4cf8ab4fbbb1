#!/usr/bin/env python3
"""Checks that every #include "..." under src/ keeps to the layer order.

A folder may include only folders of its own layer or below. The SDL, curl and
desktop-notification implementations are included only by src/main.cpp (and by
tools/ and tests/, which this script does not check), and not by each other; the
browser implementation (platform/web, for src/webmain.cpp) is built on the SDL one
and may include it. The
pure slot engine (src/slots/engine/ without page/) includes no pictures, loops,
timers, sound or services.
Every violation is printed as "file:line: ..." and fails the run; --map prints
the folder-to-folder include counts instead; --self-test checks the checker.

Usage: scripts/check-layers.py [--map | --self-test] [--root DIR]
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
    (3, "platform/web", "browser implementation (on the SDL one)"),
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
    (13, "web", "the web program's own files"),
]

# Included only by the programs (level 13).
IMPLEMENTATIONS = {"platform/sdl", "platform/net", "platform/desktop", "platform/web"}
# An implementation built on another may include it.
BUILT_ON = {"platform/web": {"platform/sdl"}}

# The pure slot engine draws, evaluates and settles over plain data: of the layers below it, it
# includes no pictures and none of the loops, timers, sound or services.
PURE = "slots/engine"
NOT_FOR_PURE = ["display/", "platform/headless/", "platform/EventLoop.h", "platform/TimerQueue.h",
                "platform/SystemLoop.h", "platform/Audio.h", "platform/NullAudio.h", "platform/Services.h"]

# Edges still in the code, each with why it is there; remove an entry as soon as its edge is gone.
# (from folder, to folder): reason. A folder stands for itself and everything below it.
EXCEPTIONS = {}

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


def excepted(src, dst, exceptions):
    for (a, b), _ in exceptions.items():
        if under(src, a) and under(dst, b):
            return (a, b)
    return None


def includes(src_root):
    """(file, line, from folder, included file from src/, include text) for each quoted include under src/."""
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
                    yield path, number, folder, target, inc


def check(root, exceptions):
    """(problems, include counts by folder pair, exceptions used) for the tree at root."""
    src_root = os.path.join(root, "src")
    problems = []
    counts = collections.Counter()
    used = set()
    for path, number, src, target, inc in includes(src_root):
        dst = os.path.dirname(target)
        where = f"{os.path.relpath(path, root)}:{number}"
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
        elif (b[1] in IMPLEMENTATIONS and a[1] != b[1] and a[0] != 13 and
              b[1] not in BUILT_ON.get(a[1], ())):
            reason = f"the implementation src/{b[1]} is included only by src/main.cpp"
        elif a[1] == PURE and any(target.startswith(n) for n in NOT_FOR_PURE):
            reason = "the pure slot engine includes no pictures, loops, timers, sound or services"
        if reason is None:
            continue
        e = excepted(src, dst, exceptions)
        if e:
            used.add(e)
            continue
        problems.append(f'{where}: #include "{inc}": {reason}')
    return problems, counts, used


def self_test():
    """Checks the checker on small trees: one include each, with the verdict it must get."""
    import tempfile

    cases = [
        # (file, include, exceptions, fails)
        ("ui/Page.cpp", "app/GameClient.h", {}, True),
        ("ui/PageLoader.cpp", "app/clock/SyncTimer.h", {}, False),
        ("app/clock/SyncTimer.cpp", "app/GameClient.h", {}, True),
        ("slots/engine/TitleMath.h", "slots/engine/page/SlotGame.h", {}, True),
        ("slots/titles/orvellan/OrvellanGame.h", "slots/engine/page/SlotGame.h", {}, False),
        ("slots/titles/orvellan/OrvellanSlot.h", "slots/catalog/TitleList.h", {}, True),
        ("slots/catalog/TitleList.h", "slots/titles/orvellan/OrvellanSlot.h", {}, False),
        ("state/Terminal.cpp", "platform/sdl/SdlLoop.h", {}, True),
        ("platform/sdl/SdlAudio.cpp", "platform/net/CurlHttpClient.h", {}, True),
        ("platform/sdl/SdlRenderBackend.h", "display/RenderBackend.h", {}, False),
        ("main.cpp", "platform/sdl/SdlLoop.h", {}, False),
        ("webmain.cpp", "platform/web/WebScreen.h", {}, False),
        ("platform/web/WebScreen.cpp", "platform/sdl/SdlWindow.h", {}, False),
        ("platform/sdl/SdlFrontEnd.cpp", "platform/web/WebScreen.h", {}, True),
        ("ui/SoundManager.cpp", "platform/web/WebPage.h", {}, True),
        ("ui/SoundManager.cpp", "platform/NullAudio.h", {}, False),
        ("display/Picture.h", "state/Log.h", {}, True),
        ("state/GameProperties.cpp", "slots/engine/TitleRegistry.h",
         {("state", "slots/engine"): "a reason"}, False),
        ("state/GameProperties.cpp", "ui/Page.h", {("state", "slots/engine"): "a reason"}, True),
        ("extras/Thing.cpp", "state/Log.h", {}, True),
        ("slots/engine/SlotDraw.h", "state/RandomSources.h", {}, False),
        ("slots/engine/SlotDraw.h", "display/Picture.h", {}, True),
        ("slots/engine/SpinOutcome.h", "platform/EventLoop.h", {}, True),
        ("slots/engine/page/SlotGame.h", "platform/EventLoop.h", {}, False),
    ]
    failures = 0
    for file, inc, exceptions, fails in cases:
        with tempfile.TemporaryDirectory() as root:
            for rel, text in ((file, f'#include <vector>\n#include "{inc}"\n'), (inc, "#pragma once\n")):
                path = os.path.join(root, "src", rel)
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path, "w", encoding="utf-8") as f:
                    f.write(text)
            problems, _, _ = check(root, exceptions)
            named = all(p.startswith(f"src/{file}:2: ") for p in problems)
            if bool(problems) != fails or not named:
                failures += 1
                print(f"self-test: {file} including {inc}: got {problems or 'no problem'}")
    print(f"check-layers self-test: {len(cases) - failures} of {len(cases)} cases right")
    return 1 if failures else 0


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--root", default=os.path.dirname(here), help="the repository (default: this script's)")
    ap.add_argument("--map", action="store_true", help="print the folder-to-folder include counts")
    ap.add_argument("--self-test", action="store_true", help="check the checker on small trees")
    args = ap.parse_args()
    if args.self_test:
        return self_test()

    problems, counts, used = check(args.root, EXCEPTIONS)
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
