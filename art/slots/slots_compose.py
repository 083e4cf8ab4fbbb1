#!/usr/bin/env python3
"""Writes art/slots/slots.json and its drawings: the pictures every slot title shares.

Run from anywhere: python3 art/slots/slots_compose.py.

- CommonGameLines: the nine pay lines over the reel window (556 x 300 design px: five
  reels of 100 px, 14 px apart, three rows of 100 px), one line per frame 1-9; its
  inner line_mc shows the plain line on frame 1 and the line with its first k cells
  framed on frame k + 1.
- CommonGameLinesBet: the bet markers of the played lines beside the reel window, one
  line per frame 1-9, with left_txt and right_txt for the bet per line.
Both are placed at the reel window's top-left corner (the layers lines_win_mc and
lines_bet_mc of a title's page).
"""
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))
SLOT_W, SLOT_H, DELTA_X = 100, 100, 14
REELS_W, REELS_H = 5 * SLOT_W + 4 * DELTA_X, 3 * SLOT_H

# Rows of the nine pay lines, reel 1 to 5.
PAY_LINES = [
    [1, 1, 1, 1, 1],
    [0, 0, 0, 0, 0],
    [2, 2, 2, 2, 2],
    [0, 1, 2, 1, 0],
    [2, 1, 0, 1, 2],
    [1, 0, 0, 0, 1],
    [1, 2, 2, 2, 1],
    [0, 0, 1, 2, 2],
    [2, 2, 1, 0, 0],
]
# One colour per line, bright on a dark reel window and told apart from each other.
COLOURS = ["#ffd54a", "#ff5f6d", "#56e07a", "#52aefc", "#ff9b3d", "#c77dff", "#3fe3d2", "#ff7ac8", "#c9f25c"]
# Vertical offset of a line's marker among the three lines that start (or end) on one row.
LEFT_OFFSET = {1: 0, 2: -30, 3: 30, 4: 30, 5: -30, 6: -30, 7: 30, 8: 0, 9: 0}
RIGHT_OFFSET = {1: 0, 2: -30, 3: 30, 4: 30, 5: -30, 6: -30, 7: 30, 8: 0, 9: 0}
MARKER_W, MARKER_H, MARKER_GAP = 34, 24, 4


def cx(reel):
    return reel * (SLOT_W + DELTA_X) + SLOT_W / 2


def cy(row):
    return row * SLOT_H + SLOT_H / 2


def lighter(hex_colour, k):
    r, g, b = (int(hex_colour[i:i + 2], 16) for i in (1, 3, 5))
    mix = lambda c: int(c + (255 - c) * k)
    return f"#{mix(r):02x}{mix(g):02x}{mix(b):02x}"


def darker(hex_colour, k):
    r, g, b = (int(hex_colour[i:i + 2], 16) for i in (1, 3, 5))
    mix = lambda c: int(c * (1 - k))
    return f"#{mix(r):02x}{mix(g):02x}{mix(b):02x}"


def svg(w, h, body, defs=""):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">'
            f"<defs>{defs}</defs>{body}</svg>\n")


def write(name, text):
    with open(os.path.join(HERE, name), "w") as f:
        f.write(text)
    return name


# Lines that share a row run a few pixels apart, so that each stays visible where they meet.
LINE_SHIFT = {1: 0, 2: -6, 3: 6, 4: 6, 5: -6, 6: -6, 7: 6, 8: 0, 9: 0}


def line_svg(k):
    rows = PAY_LINES[k - 1]
    c = COLOURS[k - 1]
    d = LINE_SHIFT[k]
    # from its marker on the left, through the five cells, to its marker on the right
    pts = ([(0, cy(rows[0]) + LEFT_OFFSET[k] * 0.8)] + [(cx(r), cy(rows[r]) + d) for r in range(5)]
           + [(REELS_W, cy(rows[4]) + RIGHT_OFFSET[k] * 0.8)])
    d = "M" + " L".join(f"{x:.0f} {y:.0f}" for x, y in pts)
    defs = ('<filter id="g" x="-5%" y="-20%" width="110%" height="140%"><feGaussianBlur stdDeviation="3"/></filter>')
    body = (f'<path d="{d}" fill="none" stroke="{c}" stroke-width="10" stroke-linejoin="round" opacity="0.55" filter="url(#g)"/>'
            f'<path d="{d}" fill="none" stroke="#0a0a1e" stroke-width="7" stroke-linejoin="round" opacity="0.7"/>'
            f'<path d="{d}" fill="none" stroke="{c}" stroke-width="4.5" stroke-linejoin="round"/>'
            f'<path d="{d}" fill="none" stroke="{lighter(c, 0.7)}" stroke-width="1.4" stroke-linejoin="round"/>')
    return svg(REELS_W, REELS_H, body, defs)


def box_svg(k):
    c = COLOURS[k - 1]
    defs = '<filter id="g" x="-20%" y="-20%" width="140%" height="140%"><feGaussianBlur stdDeviation="3"/></filter>'
    body = (f'<rect x="5" y="5" width="90" height="90" rx="12" fill="none" stroke="{c}" stroke-width="7" opacity="0.6" filter="url(#g)"/>'
            f'<rect x="5" y="5" width="90" height="90" rx="12" fill="none" stroke="#0a0a1e" stroke-width="6" opacity="0.6"/>'
            f'<rect x="5" y="5" width="90" height="90" rx="12" fill="none" stroke="{c}" stroke-width="4"/>'
            f'<rect x="5" y="5" width="90" height="90" rx="12" fill="none" stroke="{lighter(c, 0.75)}" stroke-width="1.2"/>')
    return svg(SLOT_W, SLOT_H, body, defs)


def marker_svg(k, side):
    c = COLOURS[k - 1]
    w, h = MARKER_W, MARKER_H
    # a tab pointing at the reel window
    if side == "left":
        d = f"M3 3 H{w - 9} L{w - 2} {h / 2} L{w - 9} {h - 3} H3 Z"
    else:
        d = f"M9 3 H{w - 3} V{h - 3} H9 L2 {h / 2} Z"
    defs = (f'<linearGradient id="f" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="{lighter(c, 0.45)}"/>'
            f'<stop offset="1" stop-color="{darker(c, 0.25)}"/></linearGradient>')
    body = (f'<path d="{d}" fill="#000000" opacity="0.45" transform="translate(1 1.5)"/>'
            f'<path d="{d}" fill="url(#f)" stroke="{lighter(c, 0.8)}" stroke-width="1.2" stroke-linejoin="round"/>')
    return svg(w, h, body, defs)


def main():
    symbols = {}
    lines = {"size": [REELS_W, REELS_H], "frames": 9, "layers": []}
    bets = {"size": [REELS_W, REELS_H], "frames": 9, "layers": []}
    for k in range(1, 10):
        rows = PAY_LINES[k - 1]
        line = write(f"line_{k}.svg", line_svg(k))
        box = write(f"line_box_{k}.svg", box_svg(k))
        layers = [{"drawing": line}]
        for reel in range(5):
            layers.append({"drawing": box, "x": reel * (SLOT_W + DELTA_X), "y": rows[reel] * SLOT_H,
                           "frames": [reel + 2, 6]})
        symbols[f"CommonGameLine{k}"] = {"size": [REELS_W, REELS_H], "frames": 6, "layers": layers}
        lines["layers"].append({"name": "line_mc", "symbol": f"CommonGameLine{k}", "frames": k, "touch": False})

        left = write(f"marker_left_{k}.svg", marker_svg(k, "left"))
        right = write(f"marker_right_{k}.svg", marker_svg(k, "right"))
        ly = cy(rows[0]) + LEFT_OFFSET[k] - MARKER_H / 2
        ry = cy(rows[4]) + RIGHT_OFFSET[k] - MARKER_H / 2
        lx = -MARKER_W - MARKER_GAP
        rx = REELS_W + MARKER_GAP
        text = {"font": "condensed-bold", "size": 15, "color": "#10121f", "align": "center", "valign": "middle"}
        bets["layers"] += [
            {"drawing": left, "x": lx, "y": ly, "frames": k},
            dict(text, name="left_txt", text="1", box=[lx + 3, ly, MARKER_W - 10, MARKER_H], frames=k),
            {"drawing": right, "x": rx, "y": ry, "frames": k},
            dict(text, name="right_txt", text="1", box=[rx + 7, ry, MARKER_W - 10, MARKER_H], frames=k),
        ]
    symbols["CommonGameLines"] = lines
    symbols["CommonGameLinesBet"] = bets
    with open(os.path.join(HERE, "slots.json"), "w") as f:
        json.dump({"symbols": symbols}, f, indent=1)
        f.write("\n")
    required = {
        "CommonGameLines": {"frames": 9, "parts": [f"line_mc@{k}" for k in range(1, 10)],
                            "partFrames": {"line_mc": 6}},
        "CommonGameLinesBet": {"frames": 9, "parts": [f"left_txt@{k}" for k in range(1, 10)],
                               "texts": [f"left_txt@{k}" for k in range(1, 10)] + [f"right_txt@{k}" for k in range(1, 10)]},
    }
    with open(os.path.join(HERE, "required-names.json"), "w") as f:
        json.dump(required, f, indent=1)
        f.write("\n")
    print(len(symbols), "symbols")


if __name__ == "__main__":
    main()
