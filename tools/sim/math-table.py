#!/usr/bin/env python3
"""Prints the Markdown table of docs/sim/*.json (written by run-docs.sh) for the README."""
import json
import pathlib
import sys

TITLES = ["orvellan", "dravik", "pelloro", "skarnel", "velvanta", "hollorin"]


def pct(x, digits=2):
    return f"{x * 100:.{digits}f} %"


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "docs/sim")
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


if __name__ == "__main__":
    main()
