#!/usr/bin/env python3
"""Prints the Markdown tables of docs/sim/*.json (written by run-docs.sh) for docs/math.md.

Usage: tools/sim/math-table.py [docs/sim] [--bands]
Without --bands: the main figures of every title; with it: forced losses and win bands."""
import json
import pathlib
import sys

TITLES = ["orvellan", "dravik", "pelloro", "skarnel", "velvanta", "hollorin"]


def pct(x, digits=2):
    return f"{x * 100:.{digits}f} %"


def main_table(root):
    print("| title | return (95 % CI) | base game | free games | hit rate | free games every | "
          "series: spins, pay | volatility | largest win | exact base spin | return from a bank of 20000 |")
    print("|---|---|---|---|---|---|---|---|---|---|---|")
    for t in TITLES:
        u = json.loads((root / f"{t}.json").read_text())
        b = json.loads((root / f"{t}-bank.json").read_text())
        r, f = u["rtp"], u["freeGames"]
        exact = u.get("exact", {})
        print(f"| {u['title']} "
              f"| {pct(r['value'], 3)} ± {pct(r['ci95'], 3)} "
              f"| {pct(u['shares']['baseGame'])} "
              f"| {pct(u['shares']['freeGames'])} "
              f"| {pct(u['hitRate'])} "
              f"| {f['oneIn']:.0f} spins "
              f"| {f['averageLength']:.1f}, {f['averagePay']:.1f}× "
              f"| {u['volatility']:.2f} "
              f"| {u['largestWin']['timesBet']:.0f}× "
              f"| {pct(exact.get('baseSpinReturn', 0), 3)} "
              f"| {pct(b['rtp']['value'], 2)} ± {pct(b['rtp']['ci95'], 2)} |")


def bands_table(root):
    first = json.loads((root / f"{TITLES[0]}.json").read_text())
    names = [b["band"] for b in first["winBands"]]
    print("| title | forced losses | " + " | ".join(f"win {n}" for n in names) + " |")
    print("|---|---|" + "---|" * len(names))
    for t in TITLES:
        u = json.loads((root / f"{t}.json").read_text())
        print(f"| {u['title']} | {pct(u['forcedLossShare'])} | " +
              " | ".join(pct(b["share"], 3) for b in u["winBands"]) + " |")


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    root = pathlib.Path(args[0] if args else "docs/sim")
    if "--bands" in sys.argv[1:]:
        bands_table(root)
    else:
        main_table(root)


if __name__ == "__main__":
    main()
