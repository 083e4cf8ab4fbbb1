#!/usr/bin/env python3
"""Writes art/orvellan/orvellan.json and the drawings in art/orvellan/svg/.

Run from anywhere: python3 art/orvellan/orvellan_compose.py. Orvellan's pictures:
the page (OrvellanGame, a 640 x 480 game screen), the reel symbols (OrvellanSlot),
the reveal mask (OrvellanSlotMask), the double-up panel (OrvellanGamble), the info
pages (OrvellanPayTable, OrvellanInfo) and the messages of the free games. The pay
lines and bet markers are shared by every title (art/slots).

Look: an old observatory at night. Indigo skies, silver rims and starlight; gold is
kept for money and the wild sun.
"""
import json
import math
import os
import random

from orvellan_symbols import symbols as symbol_drawings, star4, star5, linear, radial, SILVER_RIM

HERE = os.path.dirname(os.path.abspath(__file__))
SVG_DIR = os.path.join(HERE, "svg")

W, H = 640, 480
SLOT, DELTA = 100, 14
REELS_X, REELS_Y = 44, 58
REELS_W, REELS_H = 5 * SLOT + 4 * DELTA, 3 * SLOT

# Symbol payouts (bets per line for 1-5 on a line; the bonus symbol per played line).
PAYS = [
    [0, 2, 5, 25, 100], [0, 0, 5, 25, 100], [0, 0, 5, 25, 100], [0, 0, 5, 25, 100],
    [0, 0, 10, 50, 125], [0, 0, 10, 50, 125], [0, 0, 15, 75, 250], [0, 0, 15, 75, 250],
    [0, 0, 20, 100, 400], [0, 2, 25, 125, 750], [0, 2, 25, 125, 750],
    [0, 10, 250, 2500, 9000], [0, 2, 5, 20, 500],
]
WILD, BONUS = 11, 12

GOLD = "#ffd45a"
SILVER = "#d8dcf0"
DIM = "#9aa3cc"

SYMBOLS = {}


def sym(name, size, layers, **kw):
    d = {"size": list(size)}
    d.update(kw)
    d["layers"] = layers
    SYMBOLS[name] = d
    return name


def svg(w, h, body, defs=""):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">'
            f"<defs>{defs}</defs>{body}</svg>\n")


def drawing(name, w, h, body, defs=""):
    """Writes svg/<name>.svg and returns its path for a manifest layer."""
    with open(os.path.join(SVG_DIR, name + ".svg"), "w") as f:
        f.write(svg(w, h, body, defs))
    return "svg/" + name + ".svg"


def text(name, value, box, size=20, color="#ffffff", font="sans-bold", align="center", **kw):
    t = {"text": value, "box": box, "font": font, "size": size, "color": color, "align": align, "valign": "middle"}
    if name:
        t = {"name": name, **t}
    t.update(kw)
    return t


def label(value, box, size=13, color=DIM, align="center", **kw):
    return text(None, value, box, size, color, "condensed-bold", align, touch=False, **kw)


def money(name, value, box, size, align="center", **kw):
    return text(name, value, box, size, GOLD, "sans-bold", align, shadow="#000000c0", shadowOffset=[2, 2], **kw)


def empty(name, size):
    return sym(name, size, [])


# ---------------------------------------------------------------- shared pieces
def panel_defs(top="#25287a", bottom="#0a0a2c", rim_top="#ffffff", rim_mid="#b8c0e0", rim_bottom="#5a6088"):
    return (linear("pf", [(0, top), (1, bottom)])
            + linear("pr", [(0, rim_top), (0.5, rim_mid), (1, rim_bottom)])
            + '<filter id="ps" x="-10%" y="-20%" width="120%" height="140%"><feGaussianBlur stdDeviation="3"/></filter>')


def panel(x, y, w, h, r=12, shadow=True, gloss=True):
    s = f'<rect x="{x + 2}" y="{y + 4}" width="{w}" height="{h}" rx="{r}" fill="#000000" opacity="0.55" filter="url(#ps)"/>' if shadow else ""
    g = (f'<rect x="{x + 5}" y="{y + 4}" width="{w - 10}" height="{min(26, h / 2.5):.0f}" rx="{max(2, r - 4)}" fill="#ffffff" opacity="0.07"/>'
         if gloss else "")
    return (s + f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{r}" fill="url(#pr)"/>'
            f'<rect x="{x + 2}" y="{y + 2}" width="{w - 4}" height="{h - 4}" rx="{r - 1.5}" fill="url(#pf)"/>' + g)


def starfield(w, h, n, seed, top=0, bottom=None, bright=0.9):
    rnd = random.Random(seed)
    bottom = h if bottom is None else bottom
    out = []
    for _ in range(n):
        x, y = rnd.uniform(0, w), rnd.uniform(top, bottom)
        r = rnd.choice([0.5, 0.6, 0.7, 0.8, 1.0, 1.2])
        o = rnd.uniform(0.35, bright)
        out.append(f'<circle cx="{x:.1f}" cy="{y:.1f}" r="{r}" fill="#ffffff" opacity="{o:.2f}"/>')
    for _ in range(max(1, n // 25)):
        x, y = rnd.uniform(10, w - 10), rnd.uniform(top + 5, bottom - 5)
        out.append(star4(round(x, 1), round(y, 1), rnd.choice([3, 4, 5]), "#e8ecff", 0.85))
    return "".join(out)


# ---------------------------------------------------------------- reel symbols
def build_symbols():
    frames_layers = []
    for i, (glow, body, defs) in enumerate(symbol_drawings()):
        art = drawing(f"symbol_{i}", 100, 100, body, defs)
        halo = drawing(f"symbol_{i}_glow", 100, 100,
                       '<circle cx="50" cy="50" r="50" fill="url(#h)"/>'
                       '<rect x="3" y="3" width="94" height="94" rx="16" fill="none" stroke="url(#e)" stroke-width="3"/>',
                       f'<radialGradient id="h" cx="0.5" cy="0.5" r="0.5"><stop offset="0" stop-color="{glow}" stop-opacity="0.85"/>'
                       f'<stop offset="0.6" stop-color="{glow}" stop-opacity="0.35"/><stop offset="1" stop-color="{glow}" stop-opacity="0"/></radialGradient>'
                       f'<linearGradient id="e" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#ffffff"/>'
                       f'<stop offset="1" stop-color="{glow}"/></linearGradient>')
        spark = drawing(f"symbol_{i}_spark", 40, 40,
                        star4(20, 20, 19, "#ffffff", 0.9) + star4(20, 20, 9, glow),
                        "")
        pulse = [{"frame": 1, "alpha": 0, "ease": "inOut"}, {"frame": 8, "alpha": 1, "ease": "inOut"},
                 {"frame": 16, "alpha": 0.25, "ease": "inOut"}, {"frame": 24, "alpha": 1, "ease": "inOut"},
                 {"frame": 31, "alpha": 0}]
        grow = [{"frame": 1, "scale": 1, "ease": "inOut"}, {"frame": 8, "scale": 1.1, "ease": "inOut"},
                {"frame": 16, "scale": 1, "ease": "inOut"}, {"frame": 24, "scale": 1.1, "ease": "inOut"},
                {"frame": 31, "scale": 1}]
        twinkle = [{"frame": 1, "scale": 0, "alpha": 0}, {"frame": 6, "scale": 0, "alpha": 0, "ease": "out"},
                   {"frame": 11, "scale": 1, "alpha": 1, "ease": "in"}, {"frame": 17, "scale": 0, "alpha": 0},
                   {"frame": 21, "scale": 0, "alpha": 0, "ease": "out"}, {"frame": 26, "scale": 0.8, "alpha": 1, "ease": "in"},
                   {"frame": 31, "scale": 0, "alpha": 0}]
        # The win animation: the symbol breathes in a halo of its own colour, a star twinkles on it.
        sym(f"OrvellanSlotWin{i}", (100, 100), [
            {"drawing": halo, "alpha": 0, "tween": pulse, "touch": False},
            {"drawing": art, "x": 50, "y": 50, "pivot": [50, 50], "tween": grow},
            {"drawing": spark, "x": 78, "y": 22, "pivot": [20, 20], "scale": 0, "alpha": 0, "tween": twinkle,
             "touch": False},
        ], frames=31, labels={"f1": 2})
        frames_layers.append({"name": "win_mc", "symbol": f"OrvellanSlotWin{i}", "frames": i + 1})
    # One frame per symbol; the first child on each frame is that symbol's win animation.
    sym("OrvellanSlot", (100, 100), frames_layers, frames=13)


# ---------------------------------------------------------------- reveal mask
def build_mask():
    bulbs = [(9, 9), (36, 9), (64, 9), (91, 9), (91, 36), (91, 64), (91, 91), (64, 91), (36, 91), (9, 91), (9, 64), (9, 36)]
    defs = ('<radialGradient id="lit" cx="0.5" cy="0.5" r="0.5"><stop offset="0" stop-color="#fffbe8"/>'
            '<stop offset="0.45" stop-color="#ffd76a"/><stop offset="1" stop-color="#ffb020" stop-opacity="0"/></radialGradient>')
    phases = []
    for p in range(3):
        body = ""
        for k, (x, y) in enumerate(bulbs):
            if k % 3 == p:
                body += f'<circle cx="{x}" cy="{y}" r="6.5" fill="url(#lit)"/><circle cx="{x}" cy="{y}" r="2.6" fill="#fffdf0"/>'
            else:
                body += f'<circle cx="{x}" cy="{y}" r="2.6" fill="#e0b860" opacity="0.55"/><circle cx="{x}" cy="{y}" r="1.3" fill="#fff2c0" opacity="0.6"/>'
        phases.append(drawing(f"mask_lights_{p}", 100, 100, body, defs))
    # Running lights: three phases of two frames each (frames 1, 3 and 5 start a phase).
    sym("OrvellanSlotMaskLights", (100, 100), [
        {"drawing": phases[0], "frames": [1, 2]}, {"drawing": phases[1], "frames": [3, 4]},
        {"drawing": phases[2], "frames": [5, 6]},
    ], frames=6, play=True)

    mdefs = (linear("mf", [(0, "#2f2d8a"), (1, "#0c0a32")]) + SILVER_RIM
             + radial("lens", "#f4f6ff", "#7c84b8", 0.4, 0.35, 0.7)
             + radial("lensglow", "#b8c4ff", "#b8c4ff00", 0.5, 0.5, 0.5))
    cover = ('<rect x="1" y="1" width="98" height="98" rx="10" fill="url(#rim)"/>'
             '<rect x="3" y="3" width="94" height="94" rx="9" fill="url(#mf)"/>'
             + starfield(100, 100, 14, 7, 4, 96, 0.7) +
             '<circle cx="50" cy="50" r="34" fill="url(#lensglow)" opacity="0.5"/>'
             '<circle cx="50" cy="50" r="25" fill="url(#rim)"/>'
             '<circle cx="50" cy="50" r="22" fill="#141250"/>'
             f'<path d="{star5(50, 51, 17, 0.42)}" fill="url(#lens)" stroke="#ffffff" stroke-width="1"/>'
             '<line x1="50" y1="3" x2="50" y2="97" stroke="#05041a" stroke-width="1.4" opacity="0.8"/>'
             '<line x1="50.9" y1="3" x2="50.9" y2="97" stroke="#8890c8" stroke-width="0.6" opacity="0.6"/>')
    # closed: one drawing; opening: two shutters, each only as wide as its half (less to blend)
    closed = drawing("mask_closed", 100, 100, cover, mdefs)
    left = drawing("mask_left", 51, 100, cover, mdefs)
    right = drawing("mask_right", 50, 100, f'<g transform="translate(-50 0)">{cover}</g>', mdefs)
    flash = drawing("mask_flash", 100, 100, '<circle cx="50" cy="50" r="50" fill="url(#fl)"/>',
                    '<radialGradient id="fl" cx="0.5" cy="0.5" r="0.5"><stop offset="0" stop-color="#ffffff"/>'
                    '<stop offset="0.35" stop-color="#dfe6ff" stop-opacity="0.8"/><stop offset="1" stop-color="#9fb0ff" stop-opacity="0"/></radialGradient>')
    # Frame 1 closed; from "f1" the two shutters slide apart and the starlight flashes (12 frames, 400 ms).
    sym("OrvellanSlotMask", (100, 100), [
        {"drawing": closed, "frames": 1},
        {"drawing": left, "frames": [2, 13], "tween": [{"frame": 2, "x": 0, "ease": "in"}, {"frame": 12, "x": -52}]},
        {"drawing": right, "x": 50, "frames": [2, 13], "tween": [{"frame": 2, "x": 50, "ease": "in"}, {"frame": 12, "x": 102}]},
        {"name": "lights_mc", "symbol": "OrvellanSlotMaskLights", "touch": False,
         "tween": [{"frame": 2, "alpha": 1}, {"frame": 5, "alpha": 0}]},
        {"drawing": flash, "x": 50, "y": 50, "pivot": [50, 50], "alpha": 0, "scale": 0.3, "touch": False,
         "tween": [{"frame": 1, "alpha": 0, "scale": 0.3}, {"frame": 2, "alpha": 0, "scale": 0.3, "ease": "out"},
                   {"frame": 5, "alpha": 0.95, "scale": 1.0, "ease": "in"}, {"frame": 11, "alpha": 0, "scale": 1.2}]},
    ], frames=13, labels={"f1": 2}, stops=[13], clip=[0, 0, 100, 100])


# ---------------------------------------------------------------- the page
def build_page():
    defs = (linear("sky", [(0, "#221a6e"), (0.55, "#0e0b3a"), (1, "#05041a")])
            + radial("haze", "#6a5cff", "#6a5cff00", 0.5, 0.5, 0.5)
            + panel_defs()
            + linear("frame", [(0, "#ffffff"), (0.25, "#c8cfea"), (0.6, "#7d86b4"), (1, "#3c4270")])
            + linear("title", [(0, "#ffffff"), (0.5, "#d6dcf5"), (1, "#8a92c0")])
            + linear("well", [(0, "#07061e"), (1, "#0d0c30")])
            + '<filter id="glow" x="-20%" y="-50%" width="140%" height="200%"><feGaussianBlur stdDeviation="4"/></filter>')
    body = ['<rect width="640" height="480" fill="url(#sky)"/>',
            '<ellipse cx="470" cy="30" rx="260" ry="70" fill="url(#haze)" opacity="0.35" transform="rotate(-8 470 30)"/>',
            starfield(640, 480, 120, 11, 0, 480, 0.8)]
    # title plate with the crescent and the name
    body.append(panel(196, 4, 248, 44, 14))
    body.append('<path d="M222 14 a12 12 0 1 0 13 18 a9.5 9.5 0 1 1 -13 -18z" fill="#eef1ff"/>')
    body.append('<path d="M418 14 a12 12 0 1 1 -13 18 a9.5 9.5 0 1 0 13 -18z" fill="#eef1ff"/>')
    body.append('<text x="320" y="36" font-family="DejaVu Serif" font-weight="bold" font-size="21" text-anchor="middle" '
                'letter-spacing="3" fill="#7a86ff" opacity="0.7" filter="url(#glow)">ORVELLAN</text>')
    body.append('<text x="320" y="36" font-family="DejaVu Serif" font-weight="bold" font-size="21" text-anchor="middle" '
                'letter-spacing="3" fill="url(#title)" stroke="#0a0826" stroke-width="0.7">ORVELLAN</text>')
    # side ornaments of the top bar: armillary arcs with stars
    for x0, flip in [(12, 1), (628, -1)]:
        body.append(f'<g transform="translate({x0} 0) scale({flip} 1)">'
                    '<path d="M0 26 H170" stroke="#8890c8" stroke-width="1" opacity="0.6"/>'
                    '<path d="M10 26 A60 18 0 0 1 170 26" fill="none" stroke="#8890c8" stroke-width="1" opacity="0.45"/>'
                    + star4(90, 14, 5, "#e8ecff") + star4(40, 20, 3, "#c8d0ff") + star4(150, 18, 3.5, "#c8d0ff")
                    + '</g>')
    # the reel window: silver frame, dark well
    x, y, w, h = REELS_X - 6, REELS_Y - 6, REELS_W + 12, REELS_H + 12
    body.append(f'<rect x="{x - 2}" y="{y + 2}" width="{w + 4}" height="{h + 4}" rx="12" fill="#000000" opacity="0.6" filter="url(#ps)"/>')
    body.append(f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="10" fill="url(#frame)"/>')
    body.append(f'<rect x="{x + 3}" y="{y + 3}" width="{w - 6}" height="{h - 6}" rx="8" fill="#05041a"/>')
    body.append(f'<rect x="{REELS_X}" y="{REELS_Y}" width="{REELS_W}" height="{REELS_H}" fill="url(#well)"/>')
    # bottom panels: credits and bets, message area, win
    body.append(panel(6, 370, 190, 104, 12))
    body.append(panel(444, 370, 190, 104, 12))
    for cx, t in [(41, "BET"), (101, "LINES"), (161, "TOTAL BET")]:
        body.append(f'<rect x="{cx - 28}" y="{444}" width="56" height="24" rx="6" fill="#05041a" opacity="0.75"/>')
        body.append(f'<text x="{cx}" y="440" font-family="DejaVu Sans Condensed" font-weight="bold" font-size="10.5" '
                    f'text-anchor="middle" fill="{DIM}">{t}</text>')
    body.append(f'<text x="18" y="387" font-family="DejaVu Sans Condensed" font-weight="bold" font-size="12" fill="{DIM}" letter-spacing="1">CREDITS</text>')
    body.append('<rect x="14" y="391" width="174" height="36" rx="8" fill="#05041a" opacity="0.75"/>')
    body.append('<rect x="452" y="378" width="174" height="36" rx="8" fill="#05041a" opacity="0.75"/>')
    # a faint constellation in the win box, which stands empty until a win is shown
    body.append('<path d="M470 402 L492 388 L520 398 L556 386 L586 400 L608 390" fill="none" stroke="#8890c8" '
                'stroke-width="0.8" opacity="0.35"/>'
                + "".join(star4(x, y, 3.2, "#c8d0ff", 0.45) for x, y in
                          [(470, 402), (492, 388), (520, 398), (556, 386), (586, 400), (608, 390)]))
    bg = drawing("page_bg", W, H, "".join(body), defs)

    # the reel window content: dark columns and a depth shade over the symbols
    cols = "".join(
        f'<rect x="{r * (SLOT + DELTA)}" y="0" width="{SLOT}" height="{REELS_H}" fill="url(#col)"/>'
        + (f'<rect x="{r * (SLOT + DELTA) + SLOT}" y="0" width="{DELTA}" height="{REELS_H}" fill="url(#gap)"/>' if r < 4 else "")
        for r in range(5))
    columns = drawing("reels_columns", REELS_W, REELS_H, cols,
                      linear("col", [(0, "#15134a"), (0.5, "#1d1b5e"), (1, "#15134a")], x2=1, y2=0)
                      + linear("gap", [(0, "#04031a"), (0.5, "#0a0930"), (1, "#04031a")], x2=1, y2=0))
    shade = drawing("reels_shade", REELS_W, REELS_H,
                    f'<rect width="{REELS_W}" height="26" fill="url(#t)"/><rect y="{REELS_H - 26}" width="{REELS_W}" height="26" fill="url(#b)"/>',
                    '<linearGradient id="t" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#03021a" stop-opacity="0.75"/>'
                    '<stop offset="1" stop-color="#03021a" stop-opacity="0"/></linearGradient>'
                    '<linearGradient id="b" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#03021a" stop-opacity="0"/>'
                    '<stop offset="1" stop-color="#03021a" stop-opacity="0.75"/></linearGradient>')
    empty("OrvellanSlotsLayer", (REELS_W, REELS_H))
    sym("OrvellanSlots", (REELS_W, REELS_H), [
        {"drawing": columns},
        {"name": "slots_layer", "symbol": "OrvellanSlotsLayer"},
        {"drawing": shade, "touch": False},
    ], clip=[0, 0, REELS_W, REELS_H])
    empty("OrvellanLinesLayer", (REELS_W, REELS_H))
    empty("OrvellanGambleLayer", (W, 366))
    empty("OrvellanPayTableLayer", (W, H))

    sym("OrvellanCurrency", (48, 16), [label("CHP", [0, 0, 48, 16], 12, SILVER, "right")])

    denom = drawing("denom_btn", 84, 26,
                    '<rect x="1" y="1" width="82" height="24" rx="12" fill="url(#pr)"/>'
                    '<rect x="2.5" y="2.5" width="79" height="21" rx="10.5" fill="url(#pf)"/>'
                    f'<text x="12" y="17.5" font-family="DejaVu Sans Condensed" font-weight="bold" font-size="11" fill="{DIM}">DENOM</text>',
                    panel_defs())
    sym("OrvellanDenominationButton", (84, 26), [{"drawing": denom}])

    auto = drawing("auto_badge", 80, 26,
                   '<rect x="1" y="1" width="78" height="24" rx="12" fill="#7fe08a" opacity="0.35" filter="url(#g)"/>'
                   '<rect x="2" y="2" width="76" height="22" rx="11" fill="url(#f)" stroke="#c8ffd0" stroke-width="1.2"/>'
                   '<text x="40" y="18" font-family="DejaVu Sans Condensed" font-weight="bold" font-size="13" text-anchor="middle" '
                   'fill="#06240c" letter-spacing="1">AUTOPLAY</text>',
                   linear("f", [(0, "#b8ffc4"), (1, "#3aa04c")])
                   + '<filter id="g" x="-20%" y="-50%" width="140%" height="200%"><feGaussianBlur stdDeviation="2"/></filter>')
    sym("OrvellanAuto", (80, 26), [
        {"drawing": auto, "tween": [{"frame": 1, "alpha": 1, "ease": "inOut"}, {"frame": 23, "alpha": 0.55, "ease": "inOut"},
                                    {"frame": 45, "alpha": 1}]},
    ], frames=45, play=True)

    build_message_area()
    build_bonus_messages()

    sym("OrvellanGame", (W, H), [
        {"drawing": bg},
        {"name": "slots_mc", "symbol": "OrvellanSlots", "x": REELS_X, "y": REELS_Y},
        {"name": "lines_win_mc", "symbol": "OrvellanLinesLayer", "x": REELS_X, "y": REELS_Y, "touch": False},
        {"name": "lines_bet_mc", "symbol": "OrvellanLinesLayer", "x": REELS_X, "y": REELS_Y, "touch": False},
        money("credits_txt", "0", [20, 391, 164, 36], 28, "right"),
        {"name": "currency_mc", "symbol": "OrvellanCurrency", "x": 136, "y": 376},
        text("bet_line_txt", "1", [13, 444, 56, 24], 16, SILVER, "sans-bold"),
        text("lines_bet_txt", "9", [73, 444, 56, 24], 16, SILVER, "sans-bold"),
        text("total_bet_txt", "9", [133, 444, 56, 24], 16, GOLD, "sans-bold"),
        money("win_txt", "", [456, 378, 166, 36], 22),
        text("win_action_type_txt", "", [454, 418, 104, 20], 13, SILVER, "condensed-bold", "left"),
        money("win_action_paid_txt", "", [556, 418, 70, 20], 16, "right"),
        {"name": "denomination_btn", "symbol": "OrvellanDenominationButton", "x": 452, "y": 442},
        text("denomination_txt", "1", [500, 442, 32, 26], 14, GOLD, "sans-bold", touch=False),
        {"name": "auto_mc", "symbol": "OrvellanAuto", "x": 546, "y": 442, "visible": False, "touch": False},
        {"name": "message_mc", "symbol": "OrvellanMessage", "x": 202, "y": 370},
        {"name": "red_bonus_message_mc", "symbol": "OrvellanBonusBanner", "x": 2, "y": 1, "visible": False},
        {"name": "win_bonus_message_mc", "symbol": "OrvellanBonusWin", "x": 450, "y": 4, "visible": False},
        {"name": "gamble_layer_mc", "symbol": "OrvellanGambleLayer", "x": W},
        {"name": "main_bonus_message_mc", "symbol": "OrvellanBonusMessage", "x": 90, "y": 78, "visible": False},
        {"name": "pay_table_layer_mc", "symbol": "OrvellanPayTableLayer"},
    ], clip=[0, 0, W, H])


# ---------------------------------------------------------------- message area
MSG_W, MSG_H = 236, 104


def build_message_area():
    defs = panel_defs("#2a2c86", "#0b0b30")
    bg = drawing("message_bg", MSG_W, MSG_H, panel(0, 0, MSG_W, MSG_H, 12)
                 + f'<rect x="10" y="10" width="{MSG_W - 20}" height="{MSG_H - 20}" rx="8" fill="#05041a" opacity="0.55"/>', defs)

    def two(big, small, big_color=SILVER, small_color=DIM, big_size=20):
        return [text(None, big, [12, 16, MSG_W - 24, 40], big_size, big_color, "sans-bold", touch=False,
                     shadow="#000000c0", shadowOffset=[1, 2]),
                label(small, [12, 58, MSG_W - 24, 26], 14, small_color)]

    # frame 1 stands empty during a paid spin: a faint orrery behind its text
    orrery = drawing("message_orrery", MSG_W, MSG_H,
                     f'<g opacity="0.22"><ellipse cx="{MSG_W / 2}" cy="{MSG_H / 2}" rx="86" ry="26" fill="none" stroke="#8890c8" stroke-width="1"/>'
                     f'<ellipse cx="{MSG_W / 2}" cy="{MSG_H / 2}" rx="52" ry="16" fill="none" stroke="#8890c8" stroke-width="1"/>'
                     f'<circle cx="{MSG_W / 2}" cy="{MSG_H / 2}" r="7" fill="#c8d0ff"/>'
                     f'<circle cx="{MSG_W / 2 + 52}" cy="{MSG_H / 2}" r="3.5" fill="#c8d0ff"/>'
                     f'<circle cx="{MSG_W / 2 - 70}" cy="{MSG_H / 2 + 15}" r="4.5" fill="#c8d0ff"/>'
                     + star4(MSG_W / 2 + 80, MSG_H / 2 - 26, 4, "#c8d0ff") + star4(MSG_W / 2 - 86, MSG_H / 2 - 22, 3, "#c8d0ff")
                     + "</g>")
    frames = [
        # 1: a spin, a count-up or a card runs
        [{"drawing": orrery, "touch": False},
         text("message_txt", "", [12, 14, MSG_W - 24, MSG_H - 28], 20, GOLD, "sans-bold", wrap=False,
              shadow="#000000c0", shadowOffset=[1, 2])],
        two("PLACE YOUR BET", "PRESS START TO SPIN"),
        two("NO CREDITS", "VISIT THE LOBBY FOR A BONUS", "#ff9a9a"),
        [text(None, "TAKE OR GAMBLE", [12, 14, MSG_W - 24, 34], 20, GOLD, "sans-bold", touch=False,
              shadow="#000000c0", shadowOffset=[1, 2]),
         label("DOUBLE-UPS LEFT", [24, 54, 140, 30], 14, DIM, "left"),
         text("multi_txt", "5", [164, 52, 48, 34], 24, "#ffffff", "sans-bold", shadow="#000000c0", shadowOffset=[1, 2])],
        two("DOUBLE-UP OVER", "PRESS START TO SPIN"),
        two("FREE GAMES DONE", "PRESS START TO SPIN"),
        [{"name": "message_mc", "symbol": "OrvellanMessageBonus"}],
        [text(None, "CHOOSE A COLOUR", [12, 14, MSG_W - 24, 34], 19, SILVER, "sans-bold", touch=False,
              shadow="#000000c0", shadowOffset=[1, 2]),
         text(None, "RED", [20, 52, 80, 32], 22, "#ff5a5a", "sans-bold", "right", touch=False, shadow="#000000c0", shadowOffset=[1, 2]),
         label("OR", [100, 52, 36, 32], 14, DIM),
         text(None, "BLACK", [136, 52, 90, 32], 22, "#f2f4ff", "sans-bold", "left", touch=False, shadow="#000000c0", shadowOffset=[1, 2])],
    ]
    layers = [{"drawing": bg}]
    for i, content in enumerate(frames):
        for layer in content:
            layers.append(dict(layer, frames=i + 1))
    sym("OrvellanMessage", (MSG_W, MSG_H), layers, frames=8, labels={str(k): k for k in range(2, 8)})

    # Frame 7's inner message: free games won; from "f1" the call to start them breathes.
    sym("OrvellanMessageBonus", (MSG_W, MSG_H), [
        text(None, "FREE GAMES WON!", [12, 12, MSG_W - 24, 40], 21, GOLD, "sans-bold", touch=False,
             shadow="#000000c0", shadowOffset=[1, 2]),
        dict(label("PRESS ANY BUTTON TO START", [12, 56, MSG_W - 24, 30], 15, GOLD), frames=[2, 31],
             tween=[{"frame": 2, "alpha": 0.7, "ease": "inOut"}, {"frame": 16, "alpha": 1, "ease": "inOut"},
                    {"frame": 31, "alpha": 0.7}]),
    ], frames=31, labels={"f1": 2})


# ---------------------------------------------------------------- free-games messages
def build_bonus_messages():
    bw, bh = 460, 226
    defs = (panel_defs("#3a2a9a", "#0c0830", "#fff3c8", "#e0b050", "#7a5218")
            + radial("burst", "#8a7cff", "#8a7cff00", 0.5, 0.45, 0.55)
            + linear("gold", [(0, "#fff8d8"), (0.5, "#ffd24a"), (1, "#c88a14")])
            + '<filter id="g" x="-20%" y="-50%" width="140%" height="200%"><feGaussianBlur stdDeviation="5"/></filter>')
    plate = (panel(0, 0, bw, bh, 18)
             + f'<ellipse cx="{bw / 2}" cy="{bh / 2}" rx="{bw / 2 - 10}" ry="{bh / 2 - 8}" fill="url(#burst)" opacity="0.6"/>'
             + starfield(bw, bh, 40, 23, 10, bh - 10, 0.9)
             + "".join(star4(x, y, r, "#fff3c0") for x, y, r in [(34, 34, 8), (bw - 34, 34, 8), (34, bh - 34, 6), (bw - 34, bh - 34, 6)]))
    full = drawing("bonus_plate", bw, bh, plate, defs)
    # frame 2 of the inner message leaves the plate beneath the total visible
    sym("OrvellanBonusMessageText", (bw, bh), [
        {"drawing": full, "frames": [1, 1]},
        dict(label("CONGRATULATIONS", [20, 18, bw - 40, 28], 17, "#d8ccff"), frames=1),
        dict(money(None, "15 FREE GAMES", [20, 50, bw - 40, 70], 46), frames=1, touch=False),
        dict(label("ALL WINS PAY TRIPLE", [20, 132, bw - 40, 30], 20, "#ffffff"), frames=1),
        dict(label("THE MASKS REVEAL EVERY FREE GAME", [20, 172, bw - 40, 26], 13, DIM), frames=1),
        dict(label("FREE GAMES TOTAL", [20, 22, bw - 40, 34], 22, "#ffffff"), frames=2),
        dict(label("CREDITS WON", [20, 168, bw - 40, 28], 16, DIM), frames=2),
        {"drawing": full, "frames": [3, 3]},
        dict(label("THE STARS ALIGN AGAIN", [20, 18, bw - 40, 28], 17, "#d8ccff"), frames=3),
        dict(money(None, "+15 FREE GAMES", [20, 50, bw - 40, 70], 44), frames=3, touch=False),
        dict(label("ALL WINS PAY TRIPLE", [20, 132, bw - 40, 30], 20, "#ffffff"), frames=3),
        dict(label("ADDED TO THE SERIES", [20, 172, bw - 40, 26], 13, DIM), frames=3),
    ], frames=3)
    # Starlight twinkling over the message, each star in its own phase of a two-second loop.
    twinkle = drawing("bonus_twinkle", 28, 28,
                      '<circle cx="14" cy="14" r="13" fill="url(#tg)"/>' + star4(14, 14, 13, "#ffffff") + star4(14, 14, 6, "#fff3c0"),
                      '<radialGradient id="tg" cx="0.5" cy="0.5" r="0.5"><stop offset="0" stop-color="#ffe9a0" stop-opacity="0.8"/>'
                      '<stop offset="1" stop-color="#ffe9a0" stop-opacity="0"/></radialGradient>')
    spots = [(46, 104), (414, 100), (80, 204), (384, 206), (140, 12), (330, 14), (24, 58), (438, 60), (232, 214)]
    layers = []
    for k, (x, y) in enumerate(spots):
        start = 1 + (k * 7) % 60
        keys = [{"frame": 1, "alpha": 0, "scale": 0.2}]
        for f0 in (start, start + 60):
            if f0 > 60:
                f0 -= 60
            keys += [{"frame": f0, "alpha": 0, "scale": 0.2, "ease": "out"},
                     {"frame": min(60, f0 + 8), "alpha": 1, "scale": 1, "ease": "in"},
                     {"frame": min(60, f0 + 16), "alpha": 0, "scale": 0.2}]
        keys = sorted({kk["frame"]: kk for kk in keys}.values(), key=lambda kk: kk["frame"])
        layers.append({"drawing": twinkle, "x": x, "y": y, "pivot": [14, 14], "alpha": 0, "scale": 0.2, "tween": keys,
                       "touch": False})
    sym("OrvellanBonusTwinkle", (bw, bh), layers, frames=60, play=True)
    sym("OrvellanBonusMessage", (bw, bh), [
        {"drawing": full},
        money("win_txt", "", [20, 64, bw - 40, 96], 64),
        {"name": "message_mc", "symbol": "OrvellanBonusMessageText"},
        {"symbol": "OrvellanBonusTwinkle", "touch": False},
    ])

    # the ribbon covers the title plate (4-48) while a series runs
    rib = "M4 3 H440 Q444 3 444 7 V43 Q444 47 440 47 H4 L18 25 Z"
    banner = drawing("bonus_banner", 446, 50,
                     f'<path d="{rib}" fill="#000000" opacity="0.5" transform="translate(1 2)"/>'
                     f'<path d="{rib}" fill="url(#rb)" stroke="url(#gold)" stroke-width="2" stroke-linejoin="round"/>'
                     '<path d="M22 8 H438" stroke="#ffffff" stroke-width="1" opacity="0.25"/>'
                     '<text x="226" y="32" font-family="DejaVu Serif" font-weight="bold" font-size="19" text-anchor="middle" '
                     'letter-spacing="3" fill="url(#gold)" stroke="#2a0010" stroke-width="0.6">FREE GAMES · WINS ×3</text>'
                     + star4(40, 25, 6, "#fff3c0") + star4(414, 25, 6, "#fff3c0"),
                     linear("rb", [(0, "#d0305a"), (1, "#6a0a2a")]) + linear("gold", [(0, "#fff8d8"), (0.5, "#ffd24a"), (1, "#c88a14")]))
    sym("OrvellanBonusBanner", (446, 50), [{"drawing": banner}])

    win = drawing("bonus_win", 182, 44, panel(1, 2, 180, 40, 12)
                  + f'<text x="12" y="27" font-family="DejaVu Sans Condensed" font-weight="bold" font-size="11" fill="{DIM}">BONUS</text>'
                  + f'<text x="12" y="38" font-family="DejaVu Sans Condensed" font-weight="bold" font-size="11" fill="{DIM}">WIN</text>',
                  panel_defs("#3a2a9a", "#0c0830", "#fff3c8", "#e0b050", "#7a5218"))
    sym("OrvellanBonusWin", (182, 44), [{"drawing": win}, money("win_txt", "0", [54, 6, 120, 32], 22, "right")])


# ---------------------------------------------------------------- double-up panel
GW, GH = W, 366
CARD_W, CARD_H = 112, 158


def suit(kind, x, y, s, fill):
    """A card suit centred on x, y with height about s."""
    k = s / 100.0
    paths = {
        "heart": "M50 92 C20 66 2 48 8 28 C14 8 40 6 50 28 C60 6 86 8 92 28 C98 48 80 66 50 92 Z",
        "diamond": "M50 4 C62 26 76 40 92 50 C76 60 62 74 50 96 C38 74 24 60 8 50 C24 40 38 26 50 4 Z",
        "club": ("M50 6 C66 6 74 22 66 38 C82 30 98 40 96 58 C94 76 72 80 58 66 C60 80 64 88 72 96 L28 96 "
                 "C36 88 40 80 42 66 C28 80 6 76 4 58 C2 40 18 30 34 38 C26 22 34 6 50 6 Z"),
        "spade": ("M50 4 C66 26 96 40 94 62 C92 80 70 84 58 70 C60 82 64 90 72 96 L28 96 C36 90 40 82 42 70 "
                  "C30 84 8 80 6 62 C4 40 34 26 50 4 Z"),
    }
    return (f'<path d="{paths[kind]}" fill="{fill}" stroke="#00000040" stroke-width="2" '
            f'transform="translate({x - 50 * k:.1f} {y - 50 * k:.1f}) scale({k:.3f})"/>')


CARDS = [("heart", "#d81e3a"), ("diamond", "#e83a2a"), ("club", "#14162a"), ("spade", "#14162a")]


def card_face(kind, fill, w, h, big, small):
    defs = (linear("paper", [(0, "#ffffff"), (1, "#e4e6f2")]) + linear("cr", [(0, "#ffffff"), (1, "#9aa0c0")])
            + '<filter id="s" x="-10%" y="-10%" width="120%" height="120%"><feGaussianBlur stdDeviation="2"/></filter>')
    r = w * 0.09
    body = (f'<rect x="2" y="4" width="{w - 4}" height="{h - 4}" rx="{r}" fill="#000000" opacity="0.45" filter="url(#s)"/>'
            f'<rect x="1" y="1" width="{w - 2}" height="{h - 3}" rx="{r}" fill="url(#cr)"/>'
            f'<rect x="2.5" y="2.5" width="{w - 5}" height="{h - 6}" rx="{r - 1}" fill="url(#paper)"/>'
            + suit(kind, w / 2, h / 2, big, fill))
    if small:
        body += suit(kind, w * 0.16, h * 0.13, small, fill) + suit(kind, w * 0.84, h * 0.85, small, fill)
    return body, defs


def card_back(w, h, name):
    defs = (linear("bk", [(0, "#3a36a8"), (1, "#100c44")]) + SILVER_RIM
            + '<pattern id="pt" width="12" height="12" patternUnits="userSpaceOnUse">'
              '<path d="M6 0 L12 6 L6 12 L0 6 Z" fill="none" stroke="#8a90e0" stroke-width="0.8" opacity="0.5"/></pattern>'
            + '<filter id="s" x="-10%" y="-10%" width="120%" height="120%"><feGaussianBlur stdDeviation="2"/></filter>')
    r = w * 0.09
    body = (f'<rect x="2" y="4" width="{w - 4}" height="{h - 4}" rx="{r}" fill="#000000" opacity="0.45" filter="url(#s)"/>'
            f'<rect x="1" y="1" width="{w - 2}" height="{h - 3}" rx="{r}" fill="url(#rim)"/>'
            f'<rect x="3.5" y="3.5" width="{w - 7}" height="{h - 8}" rx="{r - 1}" fill="url(#bk)"/>'
            f'<rect x="{w * 0.1:.1f}" y="{h * 0.08:.1f}" width="{w * 0.8:.1f}" height="{h * 0.82:.1f}" rx="{r / 2:.1f}" fill="url(#pt)" '
            f'stroke="#c8cff0" stroke-width="1"/>'
            f'<circle cx="{w / 2}" cy="{h / 2 - 1}" r="{w * 0.24:.1f}" fill="#141250" stroke="url(#rim)" stroke-width="2"/>'
            f'<path d="M{w / 2 + w * 0.06:.1f} {h / 2 - w * 0.16:.1f} a{w * 0.15:.1f} {w * 0.15:.1f} 0 1 0 {w * 0.12:.1f} {w * 0.26:.1f} '
            f'a{w * 0.12:.1f} {w * 0.12:.1f} 0 1 1 {-w * 0.12:.1f} {-w * 0.26:.1f} z" fill="#eef1ff"/>')
    return drawing(name, w, h, body, defs)


def build_gamble():
    # card faces and the animated back
    faces = []
    for i, (kind, fill) in enumerate(CARDS):
        body, defs = card_face(kind, fill, CARD_W, CARD_H, 74, 20)
        faces.append(drawing(f"card_{i}", CARD_W, CARD_H, body, defs))
    back = card_back(CARD_W, CARD_H, "card_back")
    shine = drawing("card_shine", 60, CARD_H,
                    f'<path d="M24 0 H44 L20 {CARD_H} H0 Z" fill="url(#sh)"/>',
                    '<linearGradient id="sh" x1="0" y1="0" x2="1" y2="0"><stop offset="0" stop-color="#ffffff" stop-opacity="0"/>'
                    '<stop offset="0.5" stop-color="#ffffff" stop-opacity="0.45"/><stop offset="1" stop-color="#ffffff" stop-opacity="0"/></linearGradient>')
    # The card back shimmers: a glint crosses it once every 1.5 s and the card breathes a little.
    sym("OrvellanGambleCardBack", (CARD_W, CARD_H), [
        {"drawing": back, "x": CARD_W / 2, "y": CARD_H / 2, "pivot": [CARD_W / 2, CARD_H / 2],
         "tween": [{"frame": 1, "scale": 1, "ease": "inOut"}, {"frame": 23, "scale": 1.03, "ease": "inOut"}, {"frame": 45, "scale": 1}]},
        {"drawing": shine, "x": -70, "touch": False,
         "tween": [{"frame": 1, "x": -70}, {"frame": 14, "x": -70, "ease": "inOut"}, {"frame": 30, "x": CARD_W + 10}]},
    ], frames=45, play=True, clip=[0, 0, CARD_W, CARD_H])
    sym("OrvellanGambleCard", (CARD_W, CARD_H),
        [{"name": "back_mc", "symbol": "OrvellanGambleCardBack", "frames": 1}]
        + [{"drawing": faces[i], "frames": i + 2} for i in range(4)], frames=5)

    icons = []
    for i, (kind, fill) in enumerate(CARDS):
        body, defs = card_face(kind, fill, 34, 46, 26, 0)
        icons.append(drawing(f"card_icon_{i}", 34, 46, body, defs))
    sym("OrvellanGambleIcon", (34, 46), [{"drawing": icons[i], "frames": i + 1} for i in range(4)], frames=4)

    defs = (panel_defs("#24227a", "#080726")
            + radial("spot", "#8a7cff", "#8a7cff00", 0.5, 0.5, 0.5)
            + linear("red", [(0, "#ff8a8a"), (0.5, "#d8283a"), (1, "#7a0a1a")])
            + linear("blk", [(0, "#8a90b0"), (0.5, "#2a2e48"), (1, "#08091a")])
            + linear("title", [(0, "#ffffff"), (0.5, "#d6dcf5"), (1, "#8a92c0")]))
    body = [panel(4, 4, GW - 8, GH - 8, 18),
            starfield(GW, GH, 70, 41, 12, GH - 12, 0.7),
            f'<ellipse cx="{GW / 2}" cy="196" rx="150" ry="120" fill="url(#spot)" opacity="0.55"/>',
            '<text x="320" y="42" font-family="DejaVu Serif" font-weight="bold" font-size="26" text-anchor="middle" letter-spacing="4" '
            'fill="url(#title)" stroke="#0a0826" stroke-width="0.7">DOUBLE UP</text>',
            star4(188, 33, 7, "#e8ecff"), star4(452, 33, 7, "#e8ecff"),
            '<rect x="40" y="58" width="220" height="58" rx="10" fill="#05041a" opacity="0.7" stroke="#5a6090" stroke-width="1"/>',
            '<rect x="380" y="58" width="220" height="58" rx="10" fill="#05041a" opacity="0.7" stroke="#5a6090" stroke-width="1"/>',
            f'<text x="150" y="76" font-family="DejaVu Sans Condensed" font-weight="bold" font-size="12" text-anchor="middle" fill="{DIM}" letter-spacing="1">GAMBLE AMOUNT</text>',
            f'<text x="490" y="76" font-family="DejaVu Sans Condensed" font-weight="bold" font-size="12" text-anchor="middle" fill="{DIM}" letter-spacing="1">GAMBLE TO WIN</text>',
            f'<rect x="{GW / 2 - CARD_W / 2 - 8}" y="128" width="{CARD_W + 16}" height="{CARD_H + 16}" rx="14" fill="#05041a" opacity="0.6" stroke="#5a6090" stroke-width="1"/>',
            '<rect x="120" y="306" width="400" height="52" rx="10" fill="#05041a" opacity="0.6"/>',
            f'<text x="132" y="328" font-family="DejaVu Sans Condensed" font-weight="bold" font-size="11" fill="{DIM}">LAST</text>',
            f'<text x="132" y="342" font-family="DejaVu Sans Condensed" font-weight="bold" font-size="11" fill="{DIM}">CARDS</text>']
    bg = drawing("gamble_bg", GW, GH, "".join(body), defs)

    def colour_button(name, fill, word, word_fill):
        w, h = 150, 76
        return drawing(name, w, h,
                       f'<rect x="3" y="6" width="{w - 6}" height="{h - 8}" rx="16" fill="#000000" opacity="0.5"/>'
                       f'<rect x="2" y="2" width="{w - 4}" height="{h - 6}" rx="16" fill="url(#rim)"/>'
                       f'<rect x="4.5" y="4.5" width="{w - 9}" height="{h - 11}" rx="14" fill="url(#c)"/>'
                       f'<rect x="10" y="8" width="{w - 20}" height="24" rx="10" fill="#ffffff" opacity="0.16"/>'
                       + suit(CARDS[0 if word == "RED" else 3][0], 22, h / 2 - 2, 24, word_fill)
                       + suit(CARDS[1 if word == "RED" else 2][0], w - 22, h / 2 - 2, 24, word_fill)
                       + f'<text x="{w / 2}" y="{h / 2 + 5}" font-family="DejaVu Sans" font-weight="bold" font-size="20" '
                         f'text-anchor="middle" fill="#ffffff" stroke="#00000060" stroke-width="1">{word}</text>',
                       SILVER_RIM + f'<linearGradient id="c" x1="0" y1="0" x2="0" y2="1">{fill}</linearGradient>')
    red = colour_button("gamble_red", '<stop offset="0" stop-color="#ff7a7a"/><stop offset="0.5" stop-color="#d0203a"/>'
                        '<stop offset="1" stop-color="#6a0616"/>', "RED", "#ffd0d0")
    black = colour_button("gamble_black", '<stop offset="0" stop-color="#7a809e"/><stop offset="0.5" stop-color="#262a44"/>'
                          '<stop offset="1" stop-color="#05060f"/>', "BLACK", "#d8dcf0")
    sym("OrvellanGambleRed", (150, 76), [{"drawing": red}])
    sym("OrvellanGambleBlack", (150, 76), [{"drawing": black}])

    def select_mark(name, colour):
        w, h = 170, 96
        return drawing(name, w, h,
                       f'<rect x="5" y="5" width="{w - 10}" height="{h - 10}" rx="20" fill="none" stroke="{colour}" stroke-width="8" filter="url(#g)"/>'
                       f'<rect x="5" y="5" width="{w - 10}" height="{h - 10}" rx="20" fill="none" stroke="#ffffff" stroke-width="2.5"/>',
                       '<filter id="g" x="-20%" y="-30%" width="140%" height="160%"><feGaussianBlur stdDeviation="4"/></filter>')
    sym("OrvellanGambleSelectRed", (170, 96), [{"drawing": select_mark("gamble_select_red", "#ff4a5a")}])
    sym("OrvellanGambleSelectBlack", (170, 96), [{"drawing": select_mark("gamble_select_black", "#b8c4ff")}])

    layers = [{"drawing": bg},
              money("gamble_amount_txt", "0", [50, 80, 200, 32], 26),
              money("gamble_win_txt", "0", [390, 80, 200, 32], 26),
              {"name": "select_red_mc", "symbol": "OrvellanGambleSelectRed", "x": 60, "y": 162, "touch": False},
              {"name": "select_black_mc", "symbol": "OrvellanGambleSelectBlack", "x": 410, "y": 162, "touch": False},
              {"name": "red_btn", "symbol": "OrvellanGambleRed", "x": 70, "y": 172},
              {"name": "black_btn", "symbol": "OrvellanGambleBlack", "x": 420, "y": 172},
              {"name": "card_mc", "symbol": "OrvellanGambleCard", "x": GW / 2 - CARD_W / 2, "y": 136}]
    for k in range(6):
        layers.append({"name": f"card_icon_{k}", "symbol": "OrvellanGambleIcon", "x": 186 + k * 54, "y": 309,
                       "touch": False})
    sym("OrvellanGamble", (GW, GH), layers)


# ---------------------------------------------------------------- info pages
def page_plate(title, seed, footer="PRESS INFO FOR THE NEXT PAGE"):
    defs = (panel_defs("#1c1a64", "#05041a")
            + linear("title", [(0, "#ffffff"), (0.5, "#d6dcf5"), (1, "#8a92c0")]))
    body = (panel(2, 2, W - 4, H - 4, 16, shadow=False)
            + starfield(W, H, 90, seed, 10, H - 10, 0.6)
            + f'<text x="320" y="38" font-family="DejaVu Serif" font-weight="bold" font-size="24" text-anchor="middle" letter-spacing="4" '
              f'fill="url(#title)" stroke="#0a0826" stroke-width="0.7">{title}</text>'
            + star4(150, 29, 6, "#e8ecff") + star4(490, 29, 6, "#e8ecff")
            + f'<text x="320" y="468" font-family="DejaVu Sans Condensed" font-weight="bold" font-size="12" text-anchor="middle" '
              f'fill="{DIM}" letter-spacing="1">{footer}</text>')
    return body, defs


def build_pay_table():
    body, defs = page_plate("PAY TABLE", 51)
    layers = []
    # top row: the wild and the bonus symbol, each explained
    body += ('<rect x="16" y="50" width="300" height="112" rx="12" fill="#05041a" opacity="0.65" stroke="#6a70a0" stroke-width="1"/>'
             '<rect x="324" y="50" width="300" height="112" rx="12" fill="#05041a" opacity="0.65" stroke="#6a70a0" stroke-width="1"/>')
    layers.append({"drawing": None})  # placeholder replaced below by the plate
    for x0, s, lines in [(16, WILD, ["SUBSTITUTES FOR EVERY SYMBOL", "BUT THE BONUS; DOUBLES THE WIN"]),
                         (324, BONUS, ["PAYS ANYWHERE ON TOTAL BET", "3 OR MORE: 15 FREE GAMES ×3"])]:
        layers.append({"drawing": f"svg/symbol_{s}.svg", "x": x0 + 10, "y": 58, "width": 84, "height": 84, "touch": False})
        for k, line in enumerate(lines):
            layers.append(label(line, [x0 + 104, 132 + k * 13, 188, 13], 10, DIM, "left"))
        for row, n in enumerate([5, 4, 3, 2]):
            y = 56 + row * 18
            layers.append(label(str(n), [x0 + 104, y, 24, 20], 15, SILVER, "right"))
            layers.append(money(f"slot_{s}_{n}_txt", "0", [x0 + 132, y, 150, 20], 16, "left"))
    # the grid of the eleven line symbols, highest first
    order = [10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0]
    # three columns of four: room for the amounts of the highest bets (up to seven digits)
    cw, ch, gx, gy = 198, 68, 5, 4
    for k, s in enumerate(order):
        col, row = k % 3, k // 3
        x0, y0 = 16 + col * (cw + gx), 168 + row * (ch + gy)
        body += f'<rect x="{x0}" y="{y0}" width="{cw}" height="{ch}" rx="10" fill="#05041a" opacity="0.6" stroke="#4a5080" stroke-width="1"/>'
        layers.append({"drawing": f"svg/symbol_{s}.svg", "x": x0 + 5, "y": y0 + (ch - 58) / 2, "width": 58, "height": 58,
                       "touch": False})
        counts = [n for n in (5, 4, 3, 2) if PAYS[s][n - 1] > 0]
        top = y0 + (ch - 16 * len(counts)) / 2
        for r, n in enumerate(counts):
            y = top + r * 16
            layers.append(label(str(n), [x0 + 66, y, 12, 16], 12, DIM, "right"))
            layers.append(money(f"slot_{s}_{n}_txt", "0", [x0 + 84, y, 54, 16], 14, "right"))
            layers.append(text(f"slot_{s}_{n}_double_txt", "0", [x0 + 140, y, 52, 16], 12, "#8fe3ff", "sans-bold", "right"))
    # the twelfth cell: the legend of the two columns
    x0, y0 = 16 + 2 * (cw + gx), 168 + 3 * (ch + gy)
    body += (f'<rect x="{x0}" y="{y0}" width="{cw}" height="{ch}" rx="10" fill="#05041a" opacity="0.6" stroke="#4a5080" stroke-width="1"/>')
    layers += [label("LINE WINS IN CREDITS, FROM REEL 1", [x0 + 6, y0 + 4, cw - 12, 14], 10.5, SILVER),
               label("IN A ROW", [x0 + 10, y0 + 20, 50, 18], 10, DIM, "left"),
               text(None, "PAY", [x0 + 84, y0 + 20, 54, 18], 14, GOLD, "sans-bold", "right", touch=False),
               text(None, "WILD ×2", [x0 + 140, y0 + 20, 52, 18], 12, "#8fe3ff", "sans-bold", "right", touch=False),
               label("×2: A RUN THAT HOLDS THE WILD", [x0 + 6, y0 + 38, cw - 12, 12], 9.5, DIM),
               label("THE BEST WIN OF EACH LINE IS PAID", [x0 + 6, y0 + 51, cw - 12, 12], 9.5, DIM)]
    plate = drawing("pay_table_bg", W, H, body, defs)
    layers[0] = {"drawing": plate}
    sym("OrvellanPayTable", (W, H), layers)


def build_info():
    body, defs = page_plate("HOW TO PLAY", 61, "PRESS INFO TO RETURN TO THE GAME")
    rows = [[1, 1, 1, 1, 1], [0, 0, 0, 0, 0], [2, 2, 2, 2, 2], [0, 1, 2, 1, 0], [2, 1, 0, 1, 2],
            [1, 0, 0, 0, 1], [1, 2, 2, 2, 1], [0, 0, 1, 2, 2], [2, 2, 1, 0, 0]]
    colours = ["#ffd54a", "#ff5f6d", "#56e07a", "#52aefc", "#ff9b3d", "#c77dff", "#3fe3d2", "#ff7ac8", "#c9f25c"]
    body += ('<rect x="16" y="52" width="608" height="128" rx="12" fill="#05041a" opacity="0.65" stroke="#6a70a0" stroke-width="1"/>')
    body += (f'<text x="28" y="72" font-family="DejaVu Sans Condensed" font-weight="bold" font-size="13" fill="{SILVER}" letter-spacing="1">'
             'NINE PAY LINES</text>')
    for i, r in enumerate(rows):
        x0, y0 = 28 + i * 66, 84
        cell = 11
        g = "".join(f'<rect x="{x0 + c * (cell + 1)}" y="{y0 + rr * (cell + 1)}" width="{cell}" height="{cell}" rx="2" '
                    f'fill="{colours[i] if r[c] == rr else "#2a2a60"}" opacity="{1 if r[c] == rr else 0.8}"/>'
                    for c in range(5) for rr in range(3))
        body += g + (f'<text x="{x0 + 29}" y="{y0 + 56}" font-family="DejaVu Sans" font-weight="bold" font-size="13" '
                     f'text-anchor="middle" fill="{colours[i]}">{i + 1}</text>')
    body += (f'<text x="320" y="168" font-family="DejaVu Sans Condensed" font-size="12" text-anchor="middle" fill="{DIM}">'
             'Line wins pay from the leftmost reel; only the highest win of each line is paid. Bonus wins are added.</text>')
    sections = [
        (188, "FREE GAMES", ["Three or more BONUS star charts anywhere award 15 free games.",
                             "Every free game is revealed by the observatory masks, opening",
                             "in a sweep from the top left. All free-game wins pay triple,",
                             "and free games can be won again."]),
        (292, "DOUBLE UP", ["After a win, press GAMBLE and guess the colour of the hidden card.",
                            "A right guess doubles the win, a wrong one loses it.",
                            "Up to five double-ups on one win; press TAKE to collect at any time."]),
        (379, "AUTOPLAY", ["Hold START to spin on by itself; wins are collected at once.",
                           "Press START to stop. Free games wait for your press."]),
    ]
    for y0, title, lines in sections:
        body += (f'<rect x="16" y="{y0}" width="608" height="{22 + 17 * len(lines) + 10}" rx="12" fill="#05041a" opacity="0.65" '
                 f'stroke="#6a70a0" stroke-width="1"/>'
                 f'<text x="28" y="{y0 + 20}" font-family="DejaVu Sans Condensed" font-weight="bold" font-size="13" fill="{SILVER}" '
                 f'letter-spacing="1">{title}</text>')
        for k, line in enumerate(lines):
            body += (f'<text x="28" y="{y0 + 39 + 17 * k}" font-family="DejaVu Sans" font-size="13" fill="#e4e8ff">{line}</text>')
    plate = drawing("info_bg", W, H, body, defs)
    sym("OrvellanInfo", (W, H), [
        {"drawing": plate},
        {"drawing": "svg/symbol_12.svg", "x": 540, "y": 202, "width": 72, "height": 72, "touch": False},
        {"drawing": "svg/mask_closed.svg", "x": 470, "y": 202, "width": 72, "height": 72, "touch": False},
    ])


def required_names():
    page_parts = ["credits_txt", "denomination_txt", "currency_mc", "denomination_btn", "bet_line_txt", "lines_bet_txt",
                  "total_bet_txt", "win_txt", "win_action_type_txt", "win_action_paid_txt", "message_mc", "auto_mc",
                  "slots_mc", "slots_mc.slots_layer", "lines_win_mc", "lines_bet_mc", "gamble_layer_mc",
                  "pay_table_layer_mc", "main_bonus_message_mc", "red_bonus_message_mc", "win_bonus_message_mc",
                  "main_bonus_message_mc.message_mc", "main_bonus_message_mc.win_txt", "win_bonus_message_mc.win_txt"]
    texts = ["credits_txt", "denomination_txt", "bet_line_txt", "lines_bet_txt", "total_bet_txt", "win_txt",
             "win_action_type_txt", "win_action_paid_txt", "main_bonus_message_mc.win_txt", "win_bonus_message_mc.win_txt"]
    pay_texts = []
    for s in range(13):
        for n in range(1, 6):
            if PAYS[s][n - 1] > 0:
                pay_texts.append(f"slot_{s}_{n}_txt")
                if s not in (WILD, BONUS):
                    pay_texts.append(f"slot_{s}_{n}_double_txt")
    req = {
        "OrvellanGame": {"parts": page_parts, "texts": texts,
                         "partFrames": {"message_mc": 8, "main_bonus_message_mc.message_mc": 3},
                         "partLabels": {"message_mc": [str(k) for k in range(2, 8)]}},
        "OrvellanMessage": {"frames": 8, "labels": [str(k) for k in range(2, 8)],
                            "parts": ["message_txt@1", "multi_txt@4", "message_mc@7"],
                            "texts": ["message_txt@1", "multi_txt@4"], "partLabels": {"message_mc@7": ["f1"]}},
        "OrvellanBonusMessageText": {"frames": 3},
        "OrvellanSlot": {"frames": 13, "parts": [f"win_mc@{k}" for k in range(1, 14)],
                         "partLabels": {f"win_mc@{k}": ["f1"] for k in range(1, 14)}},
        "OrvellanSlotMask": {"labels": ["f1"], "parts": ["lights_mc"], "partFrames": {"lights_mc": 6}},
        "OrvellanGamble": {"parts": ["card_mc", "select_red_mc", "select_black_mc", "gamble_win_txt", "gamble_amount_txt",
                                     "red_btn", "black_btn"] + [f"card_icon_{k}" for k in range(6)],
                           "texts": ["gamble_win_txt", "gamble_amount_txt"],
                           "partFrames": {"card_mc": 5, **{f"card_icon_{k}": 4 for k in range(6)}}},
        "OrvellanGambleCard": {"frames": 5, "parts": ["back_mc@1"]},
        "OrvellanPayTable": {"texts": pay_texts},
        "OrvellanInfo": {},
    }
    with open(os.path.join(HERE, "required-names.json"), "w") as f:
        json.dump(req, f, indent=1)
        f.write("\n")


def main():
    os.makedirs(SVG_DIR, exist_ok=True)
    for name in os.listdir(SVG_DIR):
        if name.endswith(".svg"):
            os.remove(os.path.join(SVG_DIR, name))
    build_symbols()
    build_mask()
    build_page()
    build_gamble()
    build_pay_table()
    build_info()
    with open(os.path.join(HERE, "orvellan.json"), "w") as f:
        json.dump({"symbols": SYMBOLS}, f, indent=1)
        f.write("\n")
    required_names()
    print(len(SYMBOLS), "symbols")


if __name__ == "__main__":
    main()
