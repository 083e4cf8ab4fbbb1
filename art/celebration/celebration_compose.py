#!/usr/bin/env python3
"""Writes the big-win celebration of the six slot titles.

Run from anywhere: python3 art/celebration/celebration_compose.py. It writes
celebration.json, required-names.json and the SVG drawings beside them.

For each title word W:
- WWinCelebration (556 x 300, the reel window, clipped to it): a dark vignette that
  lets the banner read over the symbols, a soft glow that breathes once every two
  seconds (60 frames at 30 fps; standing on frame 1 it is still), the tier banner
  `banner_mc` and the win amount `amount_txt`. The code adds the coins above the glow.
- WWinBanner: the banner of each tier, frame 1 "BIG WIN", 2 "HUGE WIN", 3 "MEGA WIN".
- WWinCoin: the title's coin turning, an 8-frame flip-book (one drawing per frame, so a
  turning coin costs eight rasterizations once and none per frame).
"""
import json
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
W, H = 556, 300
BANNER_W, BANNER_H = 420, 110
COIN = 34
FRAMES = 60

# deep: the banner ground; rim: its frame; ink: the lettering; coin: face and edge; emblem: the
# mark on the coin (drawn in a 34 x 34 box).
TITLES = {
    "Orvellan": dict(deep="#141a4a", deep2="#070a24", rim="#c8d4ff", ink=("#ffffff", "#ffd45a"),
                     glow="#8ea6ff", coin=("#ffe27a", "#b8862a"), emblem="star"),
    "Dravik": dict(deep="#3a1606", deep2="#120602", rim="#ff8a2a", ink=("#fff0c8", "#ff9a2a"),
                   glow="#ff7a1a", coin=("#ffd45a", "#a8561a"), emblem="rune"),
    "Pelloro": dict(deep="#06404a", deep2="#021a20", rim="#2fd3c8", ink=("#ffffff", "#ffe08a"),
                    glow="#5af0e0", coin=("#ffe08a", "#b8922a"), emblem="pearl"),
    "Skarnel": dict(deep="#4a200a", deep2="#1a0a02", rim="#f2a33a", ink=("#fff0d8", "#ffc04a"),
                    glow="#ffb040", coin=("#ffd45a", "#b06a1a"), emblem="sun"),
    "Velvanta": dict(deep="#4a0a1e", deep2="#1a020a", rim="#e8a88a", ink=("#fff4ee", "#ffc8a8"),
                     glow="#ff7a9a", coin=("#ffd8a0", "#b8745a"), emblem="heart"),
    "Hollorin": dict(deep="#0c3424", deep2="#03140c", rim="#ffc861", ink=("#ffffff", "#ffd878"),
                     glow="#ffe0a0", coin=("#ffe08a", "#a8862a"), emblem="flake"),
}
TIERS = ["BIG WIN", "HUGE WIN", "MEGA WIN"]


def svg(w, h, body, defs=""):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">'
            f"<defs>{defs}</defs>{body}</svg>\n")


def glow(p):
    defs = (f'<radialGradient id="g" cx="0.5" cy="0.5" r="0.5">'
            f'<stop offset="0" stop-color="{p["glow"]}" stop-opacity="0.55"/>'
            f'<stop offset="0.55" stop-color="{p["glow"]}" stop-opacity="0.18"/>'
            f'<stop offset="1" stop-color="{p["glow"]}" stop-opacity="0"/></radialGradient>')
    return svg(W, 240, f'<ellipse cx="{W / 2}" cy="120" rx="{W / 2}" ry="120" fill="url(#g)"/>', defs)


def banner(p, tier):
    w, h = BANNER_W, BANNER_H
    light, gold = p["ink"]
    defs = (f'<linearGradient id="b" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="{p["deep"]}"/>'
            f'<stop offset="1" stop-color="{p["deep2"]}"/></linearGradient>'
            f'<linearGradient id="t" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="{light}"/>'
            f'<stop offset="0.55" stop-color="{gold}"/><stop offset="1" stop-color="{gold}"/></linearGradient>')
    # A ribbon with notched ends; higher tiers get more stars along its rim.
    notch = 18
    ribbon = (f'M{notch} 18 L{w - notch} 18 L{w - 2} 18 L{w - notch - 6} {h / 2 + 9} L{w - 2} {h - 8} '
              f'L{notch} {h - 8} L2 {h - 8} L{notch + 6} {h / 2 + 9} L2 18 Z')
    # Shadows are offset copies (filters cost a blur on every rasterization).
    body = (f'<path d="{ribbon}" fill="#000000" opacity="0.5" transform="translate(0 4)"/>'
            f'<path d="{ribbon}" fill="url(#b)" stroke="{p["rim"]}" stroke-width="3"/>'
            f'<path d="M{notch + 16} 26 L{w - notch - 16} 26" stroke="{p["rim"]}" stroke-width="1" opacity="0.6"/>'
            f'<path d="M{notch + 16} {h - 16} L{w - notch - 16} {h - 16}" stroke="{p["rim"]}" stroke-width="1" opacity="0.6"/>')
    stars = tier + 1
    for i in range(stars):
        cx = w / 2 + (i - (stars - 1) / 2) * 30
        body += star(cx, 12, 9, p["rim"])
    size = [44, 44, 44][tier]
    text = (f'text-anchor="middle" font-family="DejaVu Sans" font-weight="bold" font-size="{size}" '
            f'letter-spacing="2"')
    body += (f'<text x="{w / 2}" y="{h / 2 + 25}" {text} fill="#000000" opacity="0.6">{TIERS[tier]}</text>'
             f'<text x="{w / 2}" y="{h / 2 + 22}" {text} fill="url(#t)" stroke="{p["deep2"]}" '
             f'stroke-width="1.5">{TIERS[tier]}</text>')
    return svg(w, h, body, defs)


def star(cx, cy, r, fill):
    pts = []
    for k in range(10):
        a = -math.pi / 2 + k * math.pi / 5
        rr = r if k % 2 == 0 else r * 0.45
        pts.append(f"{cx + rr * math.cos(a):.2f},{cy + rr * math.sin(a):.2f}")
    return f'<polygon points="{" ".join(pts)}" fill="{fill}" stroke="#000000" stroke-opacity="0.4" stroke-width="0.8"/>'


def emblem(kind, c):
    m = COIN / 2
    if kind == "star":
        return star(m, m, 9, c)
    if kind == "rune":
        return (f'<path d="M{m} {m - 9} L{m + 7} {m} L{m} {m + 9} L{m - 7} {m} Z" fill="none" stroke="{c}" '
                f'stroke-width="2.4"/><path d="M{m} {m - 9} L{m} {m + 9}" stroke="{c}" stroke-width="2.4"/>')
    if kind == "pearl":
        return (f'<circle cx="{m}" cy="{m}" r="7" fill="{c}"/>'
                f'<circle cx="{m - 2.5}" cy="{m - 2.5}" r="2.2" fill="#ffffff" opacity="0.8"/>')
    if kind == "sun":
        rays = "".join(
            f'<path d="M{m + 5 * math.cos(a):.2f} {m + 5 * math.sin(a):.2f} L{m + 10 * math.cos(a):.2f} '
            f'{m + 10 * math.sin(a):.2f}" stroke="{c}" stroke-width="2"/>'
            for a in (k * math.pi / 4 for k in range(8)))
        return f'<circle cx="{m}" cy="{m}" r="4.5" fill="{c}"/>' + rays
    if kind == "heart":
        return (f'<path d="M{m} {m + 8} C{m - 11} {m} {m - 7} {m - 9} {m} {m - 4} '
                f'C{m + 7} {m - 9} {m + 11} {m} {m} {m + 8} Z" fill="{c}"/>')
    if kind == "flake":
        arms = "".join(
            f'<path d="M{m} {m} L{m + 9 * math.cos(a):.2f} {m + 9 * math.sin(a):.2f}" stroke="{c}" '
            f'stroke-width="2" stroke-linecap="round"/>'
            for a in (k * math.pi / 3 for k in range(6)))
        return arms
    raise ValueError(kind)


def coin(p, frame):
    # The coin turns about its vertical axis: its face narrows to the edge and widens again,
    # the back (frames 4-7 darker) shown on the way round.
    face, edge = p["coin"]
    a = frame * math.pi / 8
    sx = max(abs(math.cos(a)), 0.12)
    back = math.cos(a) < 0
    m = COIN / 2
    defs = (f'<linearGradient id="c" x1="0" y1="0" x2="1" y2="1"><stop offset="0" stop-color="{face}"/>'
            f'<stop offset="1" stop-color="{edge}"/></linearGradient>')
    inner = (f'<circle cx="{m}" cy="{m}" r="{m - 1}" fill="url(#c)" stroke="{edge}" stroke-width="2"/>'
             f'<circle cx="{m}" cy="{m}" r="{m - 5}" fill="none" stroke="#ffffff" stroke-opacity="0.45" '
             f'stroke-width="1"/>')
    if not back and sx > 0.3:
        inner += emblem(p["emblem"], edge)
    body = f'<g transform="translate({m} 0) scale({sx:.3f} 1) translate({-m} 0)">{inner}</g>'
    return svg(COIN, COIN, body, defs)


def main():
    symbols, required = {}, {}

    def draw(name, text):
        with open(os.path.join(HERE, name), "w") as f:
            f.write(text)

    for word, p in TITLES.items():
        w = word.lower()
        draw(f"{w}_glow.svg", glow(p))
        for tier in range(3):
            draw(f"{w}_banner_{tier + 1}.svg", banner(p, tier))
        for k in range(8):
            draw(f"{w}_coin_{k + 1}.svg", coin(p, k))
        symbols[f"{word}WinCelebration"] = {
            "size": [W, H], "clip": [0, 0, W, H], "frames": FRAMES,
            "layers": [
                {"shape": "rect", "width": W, "height": H, "fill": "#0000008c", "touch": False},
                {"name": "glow_mc", "drawing": f"{w}_glow.svg", "y": 30, "touch": False,
                 "tween": [{"frame": 1, "alpha": 1, "ease": "inOut"},
                           {"frame": FRAMES // 2, "alpha": 0.55, "ease": "inOut"},
                           {"frame": FRAMES, "alpha": 1}]},
                {"name": "banner_mc", "symbol": f"{word}WinBanner", "x": (W - BANNER_W) / 2, "y": 58,
                 "touch": False},
                {"name": "amount_txt", "text": "", "box": [78, 176, 400, 64], "font": "sans-bold",
                 "size": 50, "color": "#ffd45a", "align": "center", "valign": "middle",
                 "shadow": "#000000c0", "shadowOffset": [2, 3]},
            ],
        }
        symbols[f"{word}WinBanner"] = {
            "size": [BANNER_W, BANNER_H], "frames": 3, "labels": {"big": 1, "huge": 2, "mega": 3},
            "layers": [{"perFrame": [{"drawing": f"{w}_banner_{t + 1}.svg"} for t in range(3)]}],
        }
        symbols[f"{word}WinCoin"] = {
            "size": [COIN, COIN], "frames": 8,
            "layers": [{"perFrame": [{"drawing": f"{w}_coin_{k + 1}.svg"} for k in range(8)]}],
        }
        required[f"{word}WinCelebration"] = {"frames": FRAMES, "parts": ["banner_mc", "amount_txt"],
                                             "texts": ["amount_txt"], "partFrames": {"banner_mc": 3}}
        required[f"{word}WinCoin"] = {"frames": 8}
    with open(os.path.join(HERE, "celebration.json"), "w") as f:
        json.dump({"symbols": symbols}, f, indent=1)
        f.write("\n")
    with open(os.path.join(HERE, "required-names.json"), "w") as f:
        json.dump(required, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
