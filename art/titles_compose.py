#!/usr/bin/env python3
"""Writes the art of five slot titles: Dravik, Pelloro, Skarnel, Velvanta and Hollorin.

Run from anywhere: python3 art/titles_compose.py. For each title it writes
art/<title>/<title>.json, art/<title>/required-names.json and the SVG drawings
beside them. Drawings are vector shapes at design size (the renderer rasterizes
them at the device size).

Every title shares one page layout (640 x 480 design px):
- header 0-80: title logo left, free-games banner and running total in the middle,
  the win action texts right;
- reel window at (42, 84), 556 x 300: five reels of 100 px, 14 px apart; the shared
  line pictures and bet markers (art/slots) are placed at its corner;
- bottom bar 392-480: credits, message area, win; denomination, bet, lines, total bet.
Each title owns a palette, a page background, a symbol set with win animations, a
double-up panel, info pages and free-games messages.
"""
import json
import math
import os

ART = os.path.dirname(os.path.abspath(__file__))
SLOT_W, SLOT_H, DELTA_X = 100, 100, 14
REELS_X, REELS_Y = 42, 84
REELS_W, REELS_H = 5 * SLOT_W + 4 * DELTA_X, 3 * SLOT_H
PAGE_W, PAGE_H = 640, 480
PANEL_H = 390  # double-up panel and info pages cover the page above the bottom bar


# ---------------------------------------------------------------- helpers

def svg(w, h, body, defs=""):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">'
            f"<defs>{defs}</defs>{body}</svg>\n")


def lighter(c, k):
    r, g, b = (int(c[i:i + 2], 16) for i in (1, 3, 5))
    f = lambda v: int(v + (255 - v) * k)
    return f"#{f(r):02x}{f(g):02x}{f(b):02x}"


def darker(c, k):
    r, g, b = (int(c[i:i + 2], 16) for i in (1, 3, 5))
    f = lambda v: int(v * (1 - k))
    return f"#{f(r):02x}{f(g):02x}{f(b):02x}"


def lin(id_, stops, x1=0, y1=0, x2=0, y2=1):
    s = "".join(f'<stop offset="{o}" stop-color="{c}"' + (f' stop-opacity="{a}"' if a is not None else "") + "/>"
                for o, c, *rest in stops for a in [rest[0] if rest else None])
    return f'<linearGradient id="{id_}" x1="{x1}" y1="{y1}" x2="{x2}" y2="{y2}">{s}</linearGradient>'


def rad(id_, stops, cx=0.5, cy=0.5, r=0.5, fx=None, fy=None):
    s = "".join(f'<stop offset="{o}" stop-color="{c}"' + (f' stop-opacity="{a}"' if a is not None else "") + "/>"
                for o, c, *rest in stops for a in [rest[0] if rest else None])
    f = (f' fx="{fx}" fy="{fy}"' if fx is not None else "")
    return f'<radialGradient id="{id_}" cx="{cx}" cy="{cy}" r="{r}"{f}>{s}</radialGradient>'


SHADOW = ('<filter id="sh" x="-20%" y="-20%" width="140%" height="140%">'
          '<feGaussianBlur in="SourceAlpha" stdDeviation="2.2"/><feOffset dx="0" dy="2.5" result="o"/>'
          '<feComponentTransfer><feFuncA type="linear" slope="0.75"/></feComponentTransfer>'
          '<feMerge><feMergeNode/><feMergeNode in="SourceGraphic"/></feMerge></filter>')
GLOWF = '<filter id="gl" x="-50%" y="-50%" width="200%" height="200%"><feGaussianBlur stdDeviation="4"/></filter>'


def star(cx, cy, r1, r2, n=5, rot=-90):
    pts = []
    for i in range(2 * n):
        a = math.radians(rot + i * 180 / n)
        r = r1 if i % 2 == 0 else r2
        pts.append(f"{cx + r * math.cos(a):.1f},{cy + r * math.sin(a):.1f}")
    return "M" + " L".join(pts) + " Z"


def text(x, y, s, size, fill, weight="bold", family="DejaVu Sans", anchor="middle", extra=""):
    return (f'<text x="{x}" y="{y}" font-family="{family}" font-weight="{weight}" font-size="{size}" '
            f'text-anchor="{anchor}" fill="{fill}" {extra}>{s}</text>')


class Title:
    def __init__(self, key, word, n, wild, bonus, pal, ranks, highs, wild_fn, bonus_fn, pays, doubles):
        self.key, self.word, self.n, self.wild, self.bonus = key, word, n, wild, bonus
        self.pal, self.ranks, self.highs = pal, ranks, highs
        self.wild_fn, self.bonus_fn = wild_fn, bonus_fn
        self.pays, self.doubles = pays, doubles
        self.dir = os.path.join(ART, key)
        self.files = {}
        self.symbols = {}
        self.required = {}

    def draw(self, name, content):
        self.files[name] = content
        return name

    def write(self):
        os.makedirs(self.dir, exist_ok=True)
        for old in os.listdir(self.dir):
            if old.endswith(".svg") and old not in self.files:
                os.remove(os.path.join(self.dir, old))
        for name, content in self.files.items():
            with open(os.path.join(self.dir, name), "w") as f:
                f.write(content)
        with open(os.path.join(self.dir, f"{self.key}.json"), "w") as f:
            json.dump({"symbols": self.symbols}, f, indent=1)
            f.write("\n")
        with open(os.path.join(self.dir, "required-names.json"), "w") as f:
            json.dump(self.required, f, indent=1)
            f.write("\n")


def txt(name, s, box, size, color, font="sans-bold", align="center", valign="middle", **kw):
    d = {"text": s, "box": box, "font": font, "size": size, "color": color, "align": align, "valign": valign}
    if name:
        d["name"] = name
    d.update(kw)
    return d


# ---------------------------------------------------------------- card-rank symbols

def rank_symbol(t, label, colour):
    p = t.pal
    dark = darker(colour, 0.55)
    fam = p.get("rankFont", "DejaVu Sans")
    size = 56 if len(label) == 1 else 46
    defs = (SHADOW + lin("f", [(0, lighter(colour, 0.55)), (0.5, colour), (1, darker(colour, 0.35))]) +
            lin("e", [(0, "#ffffff", 0.55), (0.5, "#ffffff", 0)]))
    motif = p["rankMotif"](colour) if "rankMotif" in p else ""
    x = 50
    body = (f'<g filter="url(#sh)">{motif}'
            f'<text x="{x}" y="70" font-family="{fam}" font-weight="bold" font-size="{size}" text-anchor="middle" '
            f'fill="url(#f)" stroke="{lighter(colour, 0.8)}" stroke-width="1.6" paint-order="stroke" '
            f'letter-spacing="-2">{label}</text>'
            f'<text x="{x}" y="70" font-family="{fam}" font-weight="bold" font-size="{size}" text-anchor="middle" '
            f'fill="none" stroke="{dark}" stroke-width="0.8" letter-spacing="-2">{label}</text></g>')
    return svg(100, 100, body, defs)


# ---------------------------------------------------------------- Dravik: a northern forge

def dravik_anvil():
    defs = SHADOW + lin("i", [(0, "#b8c0c8"), (0.45, "#6a727c"), (1, "#2e3238")]) + \
        rad("hot", [(0, "#ffe08a"), (0.5, "#ff7a1a", 0.8), (1, "#ff3a00", 0)])
    body = ('<ellipse cx="50" cy="86" rx="40" ry="9" fill="url(#hot)" opacity="0.8"/>'
            '<g filter="url(#sh)" stroke="#e8eef4" stroke-width="1.4" stroke-linejoin="round">'
            '<path d="M8 30 L70 30 Q92 30 94 40 L70 44 Q62 46 60 52 L60 64 L72 78 L28 78 L40 64 L40 52 Q36 46 24 44 Q10 42 8 30 Z" fill="url(#i)"/>'
            '</g><path d="M12 32 L70 32 Q84 32 88 37" stroke="#ffffff" stroke-width="2" fill="none" opacity="0.55"/>'
            '<rect x="44" y="52" width="12" height="12" fill="#ff8a2a" opacity="0.35"/>')
    return svg(100, 100, body, defs)


def dravik_hammer():
    defs = SHADOW + lin("w", [(0, "#a0643a"), (1, "#4a2a16")], 0, 0, 1, 0) + \
        lin("i", [(0, "#c8d0d8"), (0.5, "#6a727c"), (1, "#30343a")])
    body = ('<g filter="url(#sh)" stroke="#eef2f6" stroke-width="1.3" stroke-linejoin="round">'
            '<g transform="rotate(-35 50 50)">'
            '<rect x="45" y="30" width="10" height="62" rx="4" fill="url(#w)"/>'
            '<rect x="44" y="78" width="12" height="5" fill="#2a2a2a" stroke="none"/>'
            '<path d="M22 14 L78 14 L82 22 L78 38 L22 38 L18 30 Z" fill="url(#i)"/>'
            '<path d="M26 18 L74 18" stroke="#ffffff" stroke-width="2" opacity="0.6"/>'
            '</g></g>'
            '<circle cx="78" cy="22" r="3" fill="#ffb040"/><circle cx="86" cy="32" r="2" fill="#ffd27a"/>'
            '<circle cx="70" cy="12" r="1.8" fill="#ff8a2a"/>')
    return svg(100, 100, body, defs)


def dravik_rune():
    defs = SHADOW + GLOWF + rad("s", [(0, "#8a9098"), (0.7, "#4a4e56"), (1, "#2a2c32")], 0.4, 0.35, 0.7)
    rune = 'M38 24 L38 78 M38 36 L62 22 M38 50 L62 36 M62 50 L62 78'
    body = ('<g filter="url(#sh)"><path d="M20 88 Q14 50 24 24 Q34 8 56 10 Q80 12 84 36 Q90 64 80 88 Z" '
            'fill="url(#s)" stroke="#d8dde2" stroke-width="1.5"/></g>'
            '<path d="M30 30 Q40 18 56 18" stroke="#ffffff" stroke-width="2" fill="none" opacity="0.35"/>'
            f'<path d="{rune}" stroke="#ff7a1a" stroke-width="9" fill="none" stroke-linecap="round" filter="url(#gl)"/>'
            f'<path d="{rune}" stroke="#ffd27a" stroke-width="4.5" fill="none" stroke-linecap="round"/>')
    return svg(100, 100, body, defs)


def dravik_wolf():
    defs = SHADOW + lin("f", [(0, "#c8ccd2"), (0.6, "#7a808a"), (1, "#3a3e46")])
    body = ('<g filter="url(#sh)" stroke="#f0f2f4" stroke-width="1.4" stroke-linejoin="round">'
            '<path d="M22 10 L38 32 L62 32 L78 10 L80 44 Q84 56 72 70 L58 90 L42 90 L28 70 Q16 56 20 44 Z" fill="url(#f)"/>'
            '</g>'
            '<path d="M42 90 L50 80 L58 90" fill="#2a2c32"/>'
            '<path d="M28 14 L38 34 L30 40 Z M72 14 L62 34 L70 40 Z" fill="#4a3a34" opacity="0.7"/>'
            '<path d="M32 50 L44 54 L34 58 Z" fill="#ffb020"/><path d="M68 50 L56 54 L66 58 Z" fill="#ffb020"/>'
            '<path d="M40 66 L50 72 L60 66" stroke="#2a2c32" stroke-width="2" fill="none"/>'
            '<ellipse cx="50" cy="78" rx="5" ry="3.5" fill="#1a1a1e"/>')
    return svg(100, 100, body, defs)


def dravik_shield():
    defs = SHADOW + rad("w", [(0, "#a8582a"), (1, "#4a2010")]) + lin("r", [(0, "#e0e6ec"), (1, "#5a606a")])
    body = ('<g filter="url(#sh)"><circle cx="50" cy="50" r="40" fill="url(#r)" stroke="#f4f6f8" stroke-width="1.4"/>'
            '<circle cx="50" cy="50" r="34" fill="url(#w)"/>'
            '<path d="M50 16 L50 84 M16 50 L84 50" stroke="#2e1808" stroke-width="2" opacity="0.5"/>'
            '<circle cx="50" cy="50" r="12" fill="url(#r)" stroke="#f4f6f8" stroke-width="1.2"/>'
            '<circle cx="46" cy="46" r="4" fill="#ffffff" opacity="0.6"/>' +
            "".join(f'<circle cx="{50 + 37 * math.cos(a):.1f}" cy="{50 + 37 * math.sin(a):.1f}" r="2.3" fill="#f0f2f4"/>'
                    for a in [i * math.pi / 4 for i in range(8)]) + '</g>')
    return svg(100, 100, body, defs)


def dravik_wild():
    defs = GLOWF + lin("f", [(0, "#fff4b0"), (0.4, "#ffb020"), (1, "#e23a00")]) + \
        lin("c", [(0, "#ffffff"), (1, "#ffe08a")])
    flame = 'M50 6 Q58 24 70 30 Q86 42 80 64 Q74 86 50 90 Q26 86 20 64 Q16 46 30 36 Q32 50 40 52 Q34 30 50 6 Z'
    body = (f'<path d="{flame}" fill="#ff6a00" filter="url(#gl)" opacity="0.85"/>'
            f'<path d="{flame}" fill="url(#f)" stroke="#fff6d0" stroke-width="1.5"/>'
            '<path d="M50 40 Q60 54 58 66 Q56 80 50 82 Q42 80 42 68 Q42 56 50 40 Z" fill="url(#c)" opacity="0.9"/>'
            '<rect x="12" y="62" width="76" height="22" rx="6" fill="#2a1208" stroke="#ffd27a" stroke-width="1.5"/>' +
            text(50, 79, "WILD", 17, "#ffe08a", extra='letter-spacing="2"'))
    return svg(100, 100, body, defs)


def dravik_bonus():
    defs = SHADOW + rad("s", [(0, "#ff9a3a"), (0.6, "#c2410c"), (1, "#6a1a04")]) + \
        lin("g", [(0, "#ffe7a3"), (1, "#b8862a")])
    ring = "".join(f'<path d="M{50 + 40 * math.cos(a):.1f} {50 + 40 * math.sin(a):.1f} '
                   f'L{50 + 46 * math.cos(a + 0.13):.1f} {50 + 46 * math.sin(a + 0.13):.1f} '
                   f'L{50 + 40 * math.cos(a + 0.26):.1f} {50 + 40 * math.sin(a + 0.26):.1f} Z" fill="url(#g)"/>'
                   for a in [i * math.pi / 12 for i in range(24)])
    body = (f'<g filter="url(#sh)">{ring}<circle cx="50" cy="50" r="40" fill="url(#g)"/>'
            '<circle cx="50" cy="50" r="34" fill="url(#s)" stroke="#5a1a04" stroke-width="1.2"/>'
            '<g transform="translate(50 42) rotate(-30)"><rect x="-3" y="-6" width="6" height="26" rx="2" fill="#ffe7a3"/>'
            '<rect x="-13" y="-14" width="26" height="10" rx="2" fill="#ffe7a3"/></g></g>' +
            text(50, 76, "BONUS", 13, "#fff4d0", extra='letter-spacing="1" stroke="#5a1a04" stroke-width="0.6"'))
    return svg(100, 100, body, defs)


# ---------------------------------------------------------------- Pelloro: a tropical lagoon

def pelloro_starfish():
    defs = SHADOW + rad("f", [(0, "#ffd0a0"), (0.6, "#ff7a52"), (1, "#c2402a")])
    body = (f'<g filter="url(#sh)"><path d="{star(50, 52, 44, 18)}" fill="url(#f)" stroke="#fff0dc" stroke-width="1.6" '
            'stroke-linejoin="round"/></g>' +
            "".join(f'<circle cx="{50 + r * math.cos(math.radians(-90 + k * 72)):.1f}" '
                    f'cy="{52 + r * math.sin(math.radians(-90 + k * 72)):.1f}" r="2" fill="#fff0dc"/>'
                    for k in range(5) for r in (12, 22, 31)))
    return svg(100, 100, body, defs)


def pelloro_shell():
    defs = SHADOW + lin("f", [(0, "#fff2e0"), (0.6, "#ffb8a0"), (1, "#e0705a")])
    ribs = "".join(f'<path d="M50 84 L{50 + 42 * math.cos(math.radians(a)):.1f} {70 + 58 * math.sin(math.radians(a)):.1f}" '
                   f'stroke="#c2503a" stroke-width="1.4" opacity="0.6"/>' for a in range(-160, -10, 18))
    body = ('<g filter="url(#sh)"><path d="M50 86 L12 56 Q8 28 30 16 Q50 6 70 16 Q92 28 88 56 Z" fill="url(#f)" '
            'stroke="#fff6ec" stroke-width="1.6" stroke-linejoin="round"/>'
            '<path d="M38 86 L50 76 L62 86 L56 92 L44 92 Z" fill="#f0a088" stroke="#fff6ec" stroke-width="1.2"/></g>' + ribs +
            '<path d="M26 22 Q50 8 74 22" stroke="#ffffff" stroke-width="2.5" fill="none" opacity="0.6"/>')
    return svg(100, 100, body, defs)


def pelloro_pearl():
    defs = SHADOW + lin("o", [(0, "#5a8a9a"), (1, "#1a3a4a")]) + \
        rad("p", [(0, "#ffffff"), (0.5, "#f0eaf8"), (1, "#b8b0d0")], 0.4, 0.35, 0.6)
    body = ('<g filter="url(#sh)"><path d="M8 60 Q12 30 50 26 Q88 30 92 60 Q70 52 50 54 Q30 52 8 60 Z" fill="url(#o)" '
            'stroke="#d0f4f8" stroke-width="1.4"/>'
            '<path d="M8 60 Q20 90 50 90 Q80 90 92 60 Q70 70 50 70 Q30 70 8 60 Z" fill="url(#o)" stroke="#d0f4f8" stroke-width="1.4"/>'
            '<path d="M14 62 Q50 74 86 62 Q50 66 14 62 Z" fill="#ffb8c8" opacity="0.6"/>'
            '<circle cx="50" cy="56" r="17" fill="url(#p)" stroke="#ffffff" stroke-width="1"/></g>'
            '<circle cx="44" cy="50" r="4" fill="#ffffff" opacity="0.9"/>')
    return svg(100, 100, body, defs)


def pelloro_parrot():
    defs = SHADOW + lin("r", [(0, "#ff6a5a"), (1, "#c21a2a")]) + lin("b", [(0, "#3ad0ff"), (1, "#1a5ad0")])
    body = ('<g filter="url(#sh)" stroke="#fff0e8" stroke-width="1.3" stroke-linejoin="round">'
            '<path d="M40 92 Q30 70 34 50 Q36 28 52 18 Q72 10 80 28 Q84 40 74 44 Q70 62 60 78 Z" fill="url(#r)"/>'
            '<path d="M40 92 Q44 70 54 60 Q62 72 60 92 Z" fill="url(#b)"/>'
            '<path d="M34 50 Q20 62 24 84 Q34 76 42 64 Z" fill="#ffd23a"/>'
            '<path d="M74 30 Q92 30 90 46 Q86 54 78 50 Q82 42 74 40 Z" fill="#f6e8c8"/></g>'
            '<circle cx="64" cy="30" r="5" fill="#ffffff"/><circle cx="65" cy="30" r="2.5" fill="#1a1a1a"/>')
    return svg(100, 100, body, defs)


def pelloro_ship():
    defs = SHADOW + lin("h", [(0, "#a86a3a"), (1, "#4a2a14")]) + lin("s", [(0, "#ffffff"), (1, "#f2d49b")], 0, 0, 1, 0)
    body = ('<g filter="url(#sh)" stroke="#fff6e0" stroke-width="1.2" stroke-linejoin="round">'
            '<path d="M48 8 L48 70" stroke="#5a3a20" stroke-width="3"/>'
            '<path d="M50 12 Q74 30 76 58 L50 58 Z" fill="url(#s)"/>'
            '<path d="M46 18 Q28 34 26 58 L46 58 Z" fill="url(#s)"/>'
            '<path d="M10 64 L90 64 L80 84 Q50 90 20 84 Z" fill="url(#h)"/>'
            '<path d="M48 8 L62 12 L48 16 Z" fill="#ff6f61"/></g>'
            '<path d="M10 88 Q20 83 30 88 T50 88 T70 88 T90 88" stroke="#2fd3c8" stroke-width="3" fill="none" stroke-linecap="round"/>')
    return svg(100, 100, body, defs)


def pelloro_wild():
    defs = GLOWF + lin("g", [(0, "#fff4c0"), (0.5, "#f2c14e"), (1, "#b8862a")]) + \
        rad("p", [(0, "#ffffff"), (1, "#c8e8f0")], 0.4, 0.35, 0.6)
    crown = 'M14 64 L10 26 L30 44 L50 14 L70 44 L90 26 L86 64 Z'
    body = (f'<path d="{crown}" fill="#2fd3c8" filter="url(#gl)" opacity="0.7"/>'
            f'<path d="{crown}" fill="url(#g)" stroke="#fff8e0" stroke-width="1.6" stroke-linejoin="round"/>' +
            "".join(f'<circle cx="{x}" cy="{y}" r="{r}" fill="url(#p)" stroke="#ffffff" stroke-width="0.8"/>'
                    for x, y, r in [(10, 24, 5), (50, 12, 6), (90, 24, 5), (32, 54, 4), (50, 52, 5), (68, 54, 4)]) +
            '<rect x="12" y="66" width="76" height="22" rx="6" fill="#053a44" stroke="#f2d49b" stroke-width="1.5"/>' +
            text(50, 83, "WILD", 17, "#f2d49b", extra='letter-spacing="2"'))
    return svg(100, 100, body, defs)


def pelloro_bonus():
    defs = SHADOW + lin("m", [(0, "#f6e2b4"), (1, "#c89a5a")])
    body = ('<g filter="url(#sh)"><path d="M10 16 L36 22 L64 14 L90 20 L90 84 L64 78 L36 86 L10 80 Z" fill="url(#m)" '
            'stroke="#fff6e0" stroke-width="1.5" stroke-linejoin="round"/>'
            '<path d="M36 22 L36 86 M64 14 L64 78" stroke="#a87a3a" stroke-width="1" opacity="0.6"/>'
            '<path d="M18 70 Q30 50 46 58 Q60 66 66 44" stroke="#c2402a" stroke-width="2.5" stroke-dasharray="4 3" fill="none"/>'
            '<path d="M62 30 L78 46 M78 30 L62 46" stroke="#c2101a" stroke-width="4.5" stroke-linecap="round"/>'
            '<path d="M20 40 Q26 32 32 40 Q26 48 20 40 Z" fill="#2fa8a0"/></g>'
            '<rect x="14" y="64" width="72" height="20" rx="5" fill="#053a44" stroke="#f2d49b" stroke-width="1.3"/>' +
            text(50, 79, "BONUS", 14, "#f2d49b", extra='letter-spacing="1.5"'))
    return svg(100, 100, body, defs)


# ---------------------------------------------------------------- Skarnel: a desert caravan at dusk

def skarnel_lantern():
    defs = SHADOW + GLOWF + lin("b", [(0, "#f6c86a"), (1, "#a0601a")]) + \
        rad("l", [(0, "#fff6c0"), (0.6, "#ffb040"), (1, "#e06a10")])
    body = ('<circle cx="50" cy="56" r="26" fill="#ffb040" filter="url(#gl)" opacity="0.7"/>'
            '<g filter="url(#sh)" stroke="#fff0c8" stroke-width="1.3" stroke-linejoin="round">'
            '<path d="M44 6 Q50 2 56 6 L56 12 L44 12 Z" fill="url(#b)"/>'
            '<path d="M34 22 L50 12 L66 22 Z" fill="url(#b)"/>'
            '<path d="M34 22 Q24 54 36 82 L64 82 Q76 54 66 22 Z" fill="url(#l)"/>'
            '<path d="M30 82 L70 82 L64 92 L36 92 Z" fill="url(#b)"/></g>'
            '<path d="M50 22 L50 82 M38 30 Q32 54 40 80 M62 30 Q68 54 60 80" stroke="#a0601a" stroke-width="1.4" fill="none"/>')
    return svg(100, 100, body, defs)


def skarnel_coin():
    defs = SHADOW + rad("g", [(0, "#fff2b0"), (0.6, "#f2a33a"), (1, "#a0601a")], 0.4, 0.35, 0.7)
    body = ('<g filter="url(#sh)"><ellipse cx="58" cy="62" rx="32" ry="30" fill="#a0601a" stroke="#fff0c8" stroke-width="1.2"/>'
            '<circle cx="44" cy="46" r="34" fill="url(#g)" stroke="#fff0c8" stroke-width="1.5"/>'
            '<circle cx="44" cy="46" r="27" fill="none" stroke="#a0601a" stroke-width="1.6"/>'
            f'<path d="{star(44, 46, 16, 7, 8, -90)}" fill="#c2552e" stroke="#fff0c8" stroke-width="0.8"/></g>'
            '<path d="M22 34 Q32 18 50 16" stroke="#ffffff" stroke-width="2.5" fill="none" opacity="0.6"/>')
    return svg(100, 100, body, defs)


def skarnel_camel():
    defs = SHADOW + lin("c", [(0, "#f0b870"), (1, "#a05a2a")])
    body = ('<g filter="url(#sh)" stroke="#fff0d8" stroke-width="1.4" stroke-linejoin="round">'
            '<path d="M10 36 Q12 26 22 26 Q30 26 30 34 L30 46 Q36 48 40 40 Q46 22 56 24 Q64 26 66 38 Q72 30 80 34 '
            'Q90 40 88 56 L86 62 L86 90 L80 90 L78 66 L70 68 L70 90 L64 90 L62 68 L44 68 L42 90 L36 90 L36 66 '
            'L30 90 L24 90 L26 62 Q22 56 22 46 L20 40 Q14 42 10 36 Z" fill="url(#c)"/></g>'
            '<path d="M46 38 L82 44 L80 50 L44 46 Z" fill="#c2302a"/><path d="M50 46 L76 50" stroke="#f6d24a" stroke-width="2"/>'
            '<circle cx="18" cy="32" r="1.8" fill="#2a1a10"/>')
    return svg(100, 100, body, defs)


def skarnel_wild():
    defs = GLOWF + rad("s", [(0, "#fff8d0"), (0.5, "#ffc84a"), (1, "#e0701a")])
    rays = "".join(f'<path d="M{50 + 30 * math.cos(a - 0.12):.1f} {44 + 30 * math.sin(a - 0.12):.1f} '
                   f'L{50 + 46 * math.cos(a):.1f} {44 + 46 * math.sin(a):.1f} '
                   f'L{50 + 30 * math.cos(a + 0.12):.1f} {44 + 30 * math.sin(a + 0.12):.1f} Z" fill="#ffb020" stroke="#fff0c8" stroke-width="0.8"/>'
                   for a in [i * math.pi / 8 for i in range(16)])
    body = ('<circle cx="50" cy="44" r="34" fill="#ff9a20" filter="url(#gl)" opacity="0.8"/>' + rays +
            '<circle cx="50" cy="44" r="28" fill="url(#s)" stroke="#fff6d8" stroke-width="1.5"/>'
            '<path d="M38 40 Q42 36 46 40 M54 40 Q58 36 62 40 M40 52 Q50 60 60 52" stroke="#a0501a" stroke-width="2.2" fill="none" stroke-linecap="round"/>'
            '<rect x="12" y="68" width="76" height="22" rx="6" fill="#3a1410" stroke="#ffd27a" stroke-width="1.5"/>' +
            text(50, 85, "WILD", 17, "#ffd27a", extra='letter-spacing="2"'))
    return svg(100, 100, body, defs)


def skarnel_bonus():
    defs = SHADOW + lin("w", [(0, "#c08050"), (1, "#6a3a1a")]) + lin("p", [(0, "#3ad06a"), (1, "#1a6a3a")])
    body = ('<g filter="url(#sh)"><path d="M48 40 L48 90 M52 40 L52 90" stroke="#6a3a1a" stroke-width="3"/>'
            '<path d="M8 18 L82 12 L92 26 L82 40 L8 44 Z" fill="url(#w)" stroke="#fff0c8" stroke-width="1.5" stroke-linejoin="round"/>'
            '<path d="M68 58 Q76 44 84 50 Q78 48 74 58 Z M74 58 Q88 52 94 62 Q84 58 76 62 Z M74 58 Q70 44 60 46 Q68 48 72 60 Z" fill="url(#p)"/>'
            '<path d="M74 58 Q72 74 76 90" stroke="#8a5a2a" stroke-width="3" fill="none"/>'
            '<ellipse cx="40" cy="90" rx="30" ry="5" fill="#2fb8c8" opacity="0.85"/></g>' +
            text(48, 36, "BONUS", 16, "#fff0c8", extra='transform="rotate(-3 48 30)" letter-spacing="1" stroke="#3a1a0a" stroke-width="0.5"'))
    return svg(100, 100, body, defs)


def gorrel_parts():
    """The gorrel: a small round sand creature with big ears. Body without eyes, then
    open and closed eyes as separate drawings (the wink swaps them)."""
    defs = SHADOW + rad("b", [(0, "#ffe0a0"), (0.7, "#e0a050"), (1, "#a0602a")], 0.45, 0.4, 0.6) + \
        rad("e", [(0, "#ffc8a0"), (1, "#d07a4a")])
    body = ('<g filter="url(#sh)" stroke="#fff4dc" stroke-width="1.5" stroke-linejoin="round">'
            '<path d="M28 40 Q6 22 8 8 Q24 10 38 32 Z" fill="url(#b)"/>'
            '<path d="M72 40 Q94 22 92 8 Q76 10 62 32 Z" fill="url(#b)"/>'
            '<ellipse cx="50" cy="60" rx="32" ry="30" fill="url(#b)"/>'
            '<ellipse cx="34" cy="90" rx="9" ry="5" fill="#c07a3a"/><ellipse cx="66" cy="90" rx="9" ry="5" fill="#c07a3a"/></g>'
            '<path d="M14 12 Q24 16 32 30 Z M86 12 Q76 16 68 30 Z" fill="url(#e)" opacity="0.9"/>'
            '<ellipse cx="50" cy="74" rx="16" ry="10" fill="#fff0d0" opacity="0.7"/>'
            '<ellipse cx="50" cy="64" rx="4" ry="3" fill="#5a2a1a"/>'
            '<path d="M44 70 Q50 75 56 70" stroke="#5a2a1a" stroke-width="2" fill="none" stroke-linecap="round"/>'
            '<ellipse cx="30" cy="66" rx="5" ry="3" fill="#ff8a7a" opacity="0.55"/>'
            '<ellipse cx="70" cy="66" rx="5" ry="3" fill="#ff8a7a" opacity="0.55"/>')
    open_eyes = ('<ellipse cx="38" cy="50" rx="8" ry="10" fill="#ffffff" stroke="#5a2a1a" stroke-width="1.2"/>'
                 '<ellipse cx="62" cy="50" rx="8" ry="10" fill="#ffffff" stroke="#5a2a1a" stroke-width="1.2"/>'
                 '<circle cx="40" cy="52" r="5" fill="#2a1a10"/><circle cx="60" cy="52" r="5" fill="#2a1a10"/>'
                 '<circle cx="42" cy="49" r="1.8" fill="#ffffff"/><circle cx="62" cy="49" r="1.8" fill="#ffffff"/>')
    wink = ('<path d="M30 52 Q38 46 46 52" stroke="#2a1a10" stroke-width="3" fill="none" stroke-linecap="round"/>'
            '<ellipse cx="62" cy="50" rx="8" ry="10" fill="#ffffff" stroke="#5a2a1a" stroke-width="1.2"/>'
            '<circle cx="60" cy="52" r="5" fill="#2a1a10"/><circle cx="62" cy="49" r="1.8" fill="#ffffff"/>')
    return (svg(100, 100, body, defs), svg(100, 100, open_eyes), svg(100, 100, wink))


# ---------------------------------------------------------------- Velvanta: a velvet ballroom

def velvanta_rose():
    defs = SHADOW + rad("r", [(0, "#ff5a7a"), (0.6, "#c0142c"), (1, "#6a0414")]) + lin("l", [(0, "#5ab86a"), (1, "#1a5a2a")])
    body = ('<g filter="url(#sh)" stroke="#ffd8e0" stroke-width="1.2" stroke-linejoin="round">'
            '<path d="M50 60 Q48 78 52 94" stroke="#2a6a3a" stroke-width="3.5" fill="none"/>'
            '<path d="M50 76 Q30 66 22 78 Q36 86 50 78 Z" fill="url(#l)"/>'
            '<path d="M52 70 Q70 60 80 70 Q66 80 52 72 Z" fill="url(#l)"/>'
            '<path d="M50 64 Q22 62 20 38 Q20 16 50 10 Q80 16 80 38 Q78 62 50 64 Z" fill="url(#r)"/></g>'
            '<path d="M50 56 Q32 50 34 34 Q40 22 52 24 Q66 28 62 42 Q56 52 46 44 Q42 36 52 34" stroke="#5a0414" stroke-width="2" fill="none"/>'
            '<path d="M28 30 Q34 16 50 14" stroke="#ffffff" stroke-width="2" fill="none" opacity="0.4"/>')
    return svg(100, 100, body, defs)


def velvanta_harp():
    defs = SHADOW + lin("g", [(0, "#ffe1cf"), (0.5, "#e8a88a"), (1, "#a0604a")])
    strings = "".join(f'<path d="M{x} {30 + (x - 30) * 0.15:.1f} L{x} 84" stroke="#fff4ec" stroke-width="0.9" opacity="0.85"/>'
                      for x in range(32, 72, 6))
    body = ('<g filter="url(#sh)" stroke="#fff0e8" stroke-width="1.3" stroke-linejoin="round">'
            '<path d="M22 88 L26 14 Q30 8 36 14 Q50 30 70 26 Q84 22 84 36 Q80 52 72 88 Z M32 26 L30 82 L68 82 Q74 56 76 38 Q60 40 44 30 Z" '
            'fill="url(#g)" fill-rule="evenodd"/></g>' + strings +
            '<circle cx="28" cy="12" r="4" fill="#c0142c" stroke="#ffe1cf" stroke-width="1"/>')
    return svg(100, 100, body, defs)


def velvanta_mask():
    defs = SHADOW + lin("m", [(0, "#ff5a6a"), (0.5, "#b0142c"), (1, "#5a0714")]) + lin("g", [(0, "#ffe1cf"), (1, "#b76e5a")])
    body = ('<g filter="url(#sh)" stroke="url(#g)" stroke-width="2" stroke-linejoin="round">'
            '<path d="M8 44 Q22 26 50 40 Q78 26 92 44 Q90 70 70 70 Q58 70 50 58 Q42 70 30 70 Q10 70 8 44 Z" fill="url(#m)"/></g>'
            '<path d="M22 48 Q30 42 40 50 Q30 56 22 48 Z M78 48 Q70 42 60 50 Q70 56 78 48 Z" fill="#1a0206"/>'
            '<path d="M86 40 Q96 20 88 6 Q84 24 78 36 Z" fill="url(#g)"/>'
            '<path d="M90 38 Q100 30 98 16" stroke="#ffe1cf" stroke-width="1.5" fill="none"/>'
            '<circle cx="50" cy="46" r="3" fill="#ffe1cf"/>'
            '<path d="M50 70 L50 92" stroke="url(#g)" stroke-width="3"/>')
    return svg(100, 100, body, defs)


def velvanta_crown():
    defs = SHADOW + lin("g", [(0, "#ffe8d8"), (0.5, "#e8a88a"), (1, "#9a5a44")])
    body = ('<g filter="url(#sh)"><path d="M12 74 L8 30 L30 50 L50 18 L70 50 L92 30 L88 74 Z" fill="url(#g)" '
            'stroke="#fff4ec" stroke-width="1.6" stroke-linejoin="round"/>'
            '<rect x="10" y="74" width="80" height="14" rx="4" fill="url(#g)" stroke="#fff4ec" stroke-width="1.4"/></g>'
            '<circle cx="50" cy="60" r="7" fill="#c0142c" stroke="#ffe1cf" stroke-width="1.2"/>'
            '<circle cx="28" cy="64" r="4.5" fill="#6a1a8a" stroke="#ffe1cf" stroke-width="1"/>'
            '<circle cx="72" cy="64" r="4.5" fill="#6a1a8a" stroke="#ffe1cf" stroke-width="1"/>' +
            "".join(f'<circle cx="{x}" cy="{y}" r="3.5" fill="#fff4ec"/>' for x, y in [(8, 28), (50, 16), (92, 28)]) +
            '<path d="M16 81 L84 81" stroke="#c0142c" stroke-width="2" stroke-dasharray="3 5"/>')
    return svg(100, 100, body, defs)


HEART = 'M50 88 Q14 62 10 38 Q8 16 28 12 Q44 10 50 28 Q56 10 72 12 Q92 16 90 38 Q86 62 50 88 Z'


def velvanta_wild():
    defs = GLOWF + lin("h", [(0, "#ffe0d6"), (0.35, "#f0887c"), (1, "#a0283a")]) + \
        lin("e", [(0, "#ffffff", 0.7), (1, "#ffffff", 0)])
    body = (f'<path d="{HEART}" fill="#ff7a9a" filter="url(#gl)" opacity="0.7"/>'
            f'<path d="{HEART}" fill="url(#h)" stroke="#ffd8a0" stroke-width="2.2" stroke-linejoin="round"/>'
            '<path d="M22 22 Q30 16 40 22 Q30 26 24 34 Z" fill="url(#e)"/>'
            '<rect x="12" y="44" width="76" height="22" rx="6" fill="#5a0714" stroke="#ffe1cf" stroke-width="1.5"/>' +
            text(50, 61, "WILD", 17, "#ffe1cf", family="DejaVu Serif", extra='letter-spacing="2"'))
    return svg(100, 100, body, defs)


def velvanta_bonus():
    defs = SHADOW + lin("p", [(0, "#fff6ee"), (1, "#e8d0c0")]) + rad("w", [(0, "#ff4a5a"), (1, "#8a0a1a")])
    body = ('<g filter="url(#sh)"><rect x="8" y="22" width="84" height="58" rx="4" fill="url(#p)" stroke="#e8a88a" stroke-width="1.6"/>'
            '<path d="M8 24 L50 56 L92 24" fill="none" stroke="#c89a8a" stroke-width="1.5"/>'
            '<circle cx="50" cy="56" r="12" fill="url(#w)" stroke="#ffe1cf" stroke-width="1.2"/>'
            '<path d="M50 63 Q42 57 43 52 Q44 48 47 48 Q49 48 50 51 Q51 48 53 48 Q56 48 57 52 Q58 57 50 63 Z" fill="#ffe1cf"/></g>'
            '<rect x="14" y="72" width="72" height="20" rx="5" fill="#5a0714" stroke="#ffe1cf" stroke-width="1.3"/>' +
            text(50, 87, "BONUS", 14, "#ffe1cf", family="DejaVu Serif", extra='letter-spacing="1.5"'))
    return svg(100, 100, body, defs)


# ---------------------------------------------------------------- Hollorin: a winter lodge

def hollorin_holly():
    defs = SHADOW + lin("l", [(0, "#5ac87a"), (1, "#145a30")]) + rad("b", [(0, "#ff8a8a"), (0.6, "#d8283a"), (1, "#7a0a14")], 0.4, 0.35, 0.7)
    leaf = ('M0 0 Q8 -6 14 -2 Q18 -10 26 -6 Q30 -14 38 -8 Q44 -12 50 -4 Q42 4 38 8 Q30 14 26 6 Q18 12 14 4 Q8 8 0 0 Z')
    # The sprig is drawn at 88 % around (50, 47) so that the hanging leaf and its shadow end
    # inside the 100 x 100 box.
    body = ('<g transform="translate(50 47) scale(0.88) translate(-50 -50)">'
            '<g filter="url(#sh)" stroke="#e8fff0" stroke-width="1.2" stroke-linejoin="round">'
            f'<path d="{leaf}" transform="translate(50 50) rotate(-150)" fill="url(#l)"/>'
            f'<path d="{leaf}" transform="translate(50 50) rotate(-30)" fill="url(#l)"/>'
            f'<path d="{leaf}" transform="translate(50 52) rotate(90)" fill="url(#l)"/></g>'
            '<g filter="url(#sh)"><circle cx="42" cy="50" r="10" fill="url(#b)" stroke="#ffe0e0" stroke-width="1"/>'
            '<circle cx="60" cy="48" r="10" fill="url(#b)" stroke="#ffe0e0" stroke-width="1"/>'
            '<circle cx="51" cy="62" r="10" fill="url(#b)" stroke="#ffe0e0" stroke-width="1"/></g>'
            '<circle cx="39" cy="47" r="2.5" fill="#ffffff" opacity="0.8"/><circle cx="57" cy="45" r="2.5" fill="#ffffff" opacity="0.8"/>'
            '<circle cx="48" cy="59" r="2.5" fill="#ffffff" opacity="0.8"/></g>')
    return svg(100, 100, body, defs)


def hollorin_lantern():
    defs = SHADOW + GLOWF + lin("m", [(0, "#3a4a44"), (1, "#141c18")]) + rad("l", [(0, "#fff6d0"), (0.6, "#ffc861"), (1, "#e07a20")])
    body = ('<circle cx="50" cy="58" r="24" fill="#ffc861" filter="url(#gl)" opacity="0.75"/>'
            '<g filter="url(#sh)" stroke="#f4f8ff" stroke-width="1.3" stroke-linejoin="round">'
            '<path d="M40 14 Q50 2 60 14" fill="none" stroke-width="3"/>'
            '<path d="M30 26 L50 14 L70 26 Z" fill="url(#m)"/>'
            '<rect x="32" y="26" width="36" height="56" rx="3" fill="url(#l)"/>'
            '<path d="M32 26 L32 82 M68 26 L68 82 M50 26 L50 82" stroke="#1a2420" stroke-width="3"/>'
            '<rect x="26" y="82" width="48" height="10" rx="2" fill="url(#m)"/></g>'
            '<path d="M28 26 Q50 18 72 26 L70 22 Q50 12 30 22 Z" fill="#ffffff"/>'
            '<path d="M44 60 Q50 44 56 60 Q56 68 50 68 Q44 68 44 60 Z" fill="#fff8e0"/>')
    return svg(100, 100, body, defs)


def hollorin_bell():
    defs = SHADOW + rad("g", [(0, "#fff4c0"), (0.55, "#f2c14e"), (1, "#9a6a1a")], 0.4, 0.35, 0.7)
    # The ribbon ends in a bow tied on top of the bell.
    body = ('<g filter="url(#sh)"><path d="M14 34 Q28 16 50 26 Q72 16 86 34" stroke="#d8283a" stroke-width="6" fill="none" stroke-linecap="round"/>'
            '<circle cx="50" cy="56" r="30" fill="url(#g)" stroke="#fff8e0" stroke-width="1.6"/>'
            '<path d="M50 25 Q36 10 33 21 Q33 31 50 25 Z M50 25 Q64 10 67 21 Q67 31 50 25 Z" fill="#d8283a" stroke="#ffe0e0" stroke-width="1"/>'
            '<circle cx="50" cy="25" r="4.5" fill="#b01e2e" stroke="#ffe0e0" stroke-width="1"/>'
            '<path d="M22 52 L78 52" stroke="#9a6a1a" stroke-width="2.5"/>'
            '<path d="M40 68 L60 68" stroke="#3a2a0a" stroke-width="4" stroke-linecap="round"/>'
            '<circle cx="50" cy="76" r="4" fill="#3a2a0a"/></g>'
            '<path d="M32 40 Q38 32 48 32" stroke="#ffffff" stroke-width="3" fill="none" opacity="0.7" stroke-linecap="round"/>')
    return svg(100, 100, body, defs)


def hollorin_tree():
    defs = SHADOW + lin("t", [(0, "#3aa868"), (1, "#0e4a2a")])
    # Drawn at 94 % so that the star keeps clear of the top of its cell.
    body = ('<g transform="translate(50 51) scale(0.94) translate(-50 -50)">'
            '<g filter="url(#sh)" stroke="#f4f8ff" stroke-width="1.3" stroke-linejoin="round">'
            '<rect x="44" y="78" width="12" height="14" fill="#6a3a1a"/>'
            '<path d="M50 8 L70 36 L60 36 L80 60 L66 60 L88 82 L12 82 L34 60 L20 60 L40 36 L30 36 Z" fill="url(#t)"/></g>'
            '<path d="M40 36 Q50 42 60 36 M34 60 Q50 68 66 60 M12 82 Q50 90 88 82" stroke="#ffffff" stroke-width="3" fill="none" stroke-linecap="round"/>' +
            "".join(f'<circle cx="{x}" cy="{y}" r="3" fill="{c}"/>' for x, y, c in
                    [(46, 30, "#ffc861"), (58, 50, "#d8283a"), (40, 54, "#ffc861"), (66, 74, "#ffc861"), (32, 76, "#d8283a"), (52, 70, "#f4f8ff")]) +
            f'<path d="{star(50, 8, 7, 3)}" fill="#ffd84a" stroke="#fff8e0" stroke-width="0.8"/></g>')
    return svg(100, 100, body, defs)


def hollorin_stag():
    defs = SHADOW + lin("s", [(0, "#d89a5a"), (1, "#7a4a22")])
    antler = 'M40 34 Q30 24 28 8 M32 20 Q22 18 16 10 M30 14 Q34 8 38 4'
    body = ('<g filter="url(#sh)" stroke-linejoin="round">'
            f'<path d="{antler}" stroke="#f4e8d0" stroke-width="4" fill="none" stroke-linecap="round"/>'
            f'<path d="{antler}" stroke="#f4e8d0" stroke-width="4" fill="none" stroke-linecap="round" transform="translate(100 0) scale(-1 1)"/>'
            '<path d="M36 36 Q50 30 64 36 L66 56 Q62 76 54 88 L46 88 Q38 76 34 56 Z" fill="url(#s)" stroke="#fff4e0" stroke-width="1.4"/>'
            '<path d="M36 38 Q22 36 18 44 Q26 48 36 46 Z M64 38 Q78 36 82 44 Q74 48 64 46 Z" fill="url(#s)" stroke="#fff4e0" stroke-width="1.2"/></g>'
            '<path d="M44 62 Q50 90 56 62 Q50 66 44 62 Z" fill="#f4e8d0"/>'
            '<circle cx="42" cy="52" r="3" fill="#1a1008"/><circle cx="58" cy="52" r="3" fill="#1a1008"/>'
            '<ellipse cx="50" cy="84" rx="5" ry="3.5" fill="#2a1a10"/>')
    return svg(100, 100, body, defs)


def hollorin_wild():
    defs = GLOWF
    d = "M50 50 L50 8 M50 20 L42 12 M50 20 L58 12 M50 32 L40 24 M50 32 L60 24"
    arm = lambda colour, width: f'<path d="{d}" stroke="{colour}" stroke-width="{width}" stroke-linecap="round" fill="none"/>'
    arms = lambda colour, width: "".join(f'<g transform="rotate({a} 50 50)">{arm(colour, width)}</g>' for a in range(0, 360, 60))
    body = ('<circle cx="50" cy="46" r="40" fill="#5ab8ff" filter="url(#gl)" opacity="0.45"/>' + arms("#1a4a7a", 9) + arms("#eef8ff", 5) +
            '<circle cx="50" cy="50" r="8" fill="#ffffff" stroke="#1a4a7a" stroke-width="2"/>'
            '<rect x="12" y="64" width="76" height="22" rx="6" fill="#0a2a1e" stroke="#f4f8ff" stroke-width="1.5"/>' +
            text(50, 81, "WILD", 17, "#f4f8ff", extra='letter-spacing="2"'))
    return svg(100, 100, body, defs)


def hollorin_bonus():
    defs = SHADOW + GLOWF + lin("s", [(0, "#9a8a7a"), (1, "#4a3e34")]) + rad("f", [(0, "#fff4b0"), (0.5, "#ff9a2a"), (1, "#d0301a")], 0.5, 0.7, 0.6)
    bricks = "".join(f'<rect x="{x}" y="{y}" width="16" height="8" fill="none" stroke="#2a221c" stroke-width="1" opacity="0.6"/>'
                     for y in range(20, 64, 8) for x in range(10 + (y // 8 % 2) * 8, 90, 16) if x + 16 <= 92)
    body = ('<g filter="url(#sh)"><rect x="8" y="12" width="84" height="76" rx="4" fill="url(#s)" stroke="#f4f8ff" stroke-width="1.4"/>'
            + bricks +
            '<rect x="4" y="8" width="92" height="10" rx="3" fill="#6a3a1a" stroke="#f4f8ff" stroke-width="1.2"/>'
            '<path d="M24 88 L24 50 Q50 26 76 50 L76 88 Z" fill="#140a06"/></g>'
            '<path d="M32 86 Q30 68 42 58 Q40 70 48 70 Q46 56 56 48 Q58 62 66 66 Q70 76 68 86 Z" fill="url(#f)" filter="url(#gl)" opacity="0.8"/>'
            '<path d="M34 86 Q34 70 44 62 Q44 72 50 72 Q50 60 56 54 Q58 66 64 70 Q66 78 66 86 Z" fill="url(#f)"/>'
            '<rect x="14" y="68" width="72" height="20" rx="5" fill="#0a2a1e" stroke="#ffc861" stroke-width="1.3"/>' +
            text(50, 83, "BONUS", 14, "#ffc861", extra='letter-spacing="1.5"'))
    return svg(100, 100, body, defs)


# ---------------------------------------------------------------- rank motifs

def motif_dravik(c):
    return ('<path d="M16 78 L84 78 L80 86 L20 86 Z" fill="#4a4e56" stroke="#c8ccd2" stroke-width="1"/>'
            '<circle cx="24" cy="82" r="1.6" fill="#e0e4e8"/><circle cx="76" cy="82" r="1.6" fill="#e0e4e8"/>')


def motif_pelloro(c):
    return ('<path d="M12 82 Q22 76 32 82 T52 82 T72 82 T92 82" stroke="#2fd3c8" stroke-width="3" fill="none" stroke-linecap="round"/>'
            '<circle cx="80" cy="24" r="4" fill="#ffffff" opacity="0.7"/><circle cx="86" cy="34" r="2.5" fill="#ffffff" opacity="0.6"/>')


def motif_skarnel(c):
    return ('<path d="M8 84 Q30 74 50 82 Q70 90 92 80 L92 88 L8 88 Z" fill="#c0552e" opacity="0.85"/>')


def motif_velvanta(c):
    return ('<path d="M22 82 Q36 74 50 82 Q64 90 78 82" stroke="#e8a88a" stroke-width="2" fill="none"/>'
            '<circle cx="50" cy="82" r="2.5" fill="#e8a88a"/><circle cx="20" cy="82" r="1.8" fill="#e8a88a"/>'
            '<circle cx="80" cy="82" r="1.8" fill="#e8a88a"/>')


def motif_hollorin(c):
    flake = lambda x, y, r: "".join(
        f'<path d="M{x} {y} L{x + r * math.cos(math.radians(a)):.1f} {y + r * math.sin(math.radians(a)):.1f}" stroke="#ffffff" stroke-width="1.4"/>'
        for a in range(0, 360, 60))
    return flake(18, 22, 5) + flake(84, 30, 4) + flake(80, 84, 4) + \
        '<path d="M18 84 Q50 76 82 84" stroke="#ffffff" stroke-width="2.5" fill="none" opacity="0.8" stroke-linecap="round"/>'


# ---------------------------------------------------------------- cards of the double-up

SUITS = {
    "heart": HEART,
    "diamond": "M50 6 L86 50 L50 94 L14 50 Z",
    "club": ("M50 8 A17 17 0 0 1 63 38 A17 17 0 1 1 60 66 Q62 82 72 92 L28 92 Q38 82 40 66 "
             "A17 17 0 1 1 37 38 A17 17 0 0 1 50 8 Z"),
    "spade": ("M50 6 Q86 40 88 60 Q88 80 66 76 Q60 74 56 68 Q58 82 70 94 L30 94 Q42 82 44 68 "
              "Q40 74 34 76 Q12 80 12 60 Q14 40 50 6 Z"),
}
CARD_SUITS = [("heart", "#d0142c"), ("diamond", "#e0302a"), ("club", "#14141a"), ("spade", "#14141a")]


def suit(name, colour, x, y, s):
    return f'<path d="{SUITS[name]}" transform="translate({x} {y}) scale({s / 100})" fill="{colour}"/>'


def card_face(t, k, w=116, h=164, small=False):
    name, colour = CARD_SUITS[k]
    acc = t.pal["accent"]
    defs = lin("c", [(0, "#ffffff"), (1, "#ece6dc")])
    body = (f'<rect x="1" y="1" width="{w - 2}" height="{h - 2}" rx="{w * 0.1:.0f}" fill="url(#c)" stroke="{acc}" stroke-width="{2 if not small else 1.2}"/>'
            f'<rect x="{w * 0.07:.1f}" y="{w * 0.07:.1f}" width="{w * 0.86:.1f}" height="{h - w * 0.14:.1f}" rx="{w * 0.06:.0f}" fill="none" stroke="{acc}" stroke-width="0.8" opacity="0.6"/>')
    if small:
        body += suit(name, colour, w * 0.18, h * 0.26, w * 0.64)
    else:
        body += suit(name, colour, w * 0.22, h * 0.3, w * 0.56)
        body += suit(name, colour, 10, 10, 18) + suit(name, colour, w - 28, h - 28, 18)
    return svg(w, h, body, defs)


def card_back(t, w=116, h=164):
    p = t.pal
    defs = lin("b", [(0, p["cardBack"][0]), (1, p["cardBack"][1])]) + \
        f'<pattern id="d" width="14" height="14" patternUnits="userSpaceOnUse"><path d="M7 0 L14 7 L7 14 L0 7 Z" fill="none" stroke="{p["accent"]}" stroke-width="0.8" opacity="0.5"/></pattern>'
    body = (f'<rect x="1" y="1" width="{w - 2}" height="{h - 2}" rx="11" fill="url(#b)" stroke="{p["accent"]}" stroke-width="2"/>'
            f'<rect x="9" y="9" width="{w - 18}" height="{h - 18}" rx="7" fill="url(#d)" stroke="{p["accent"]}" stroke-width="1"/>'
            f'<g transform="translate({w / 2 - 24} {h / 2 - 24}) scale(0.48)">{p["emblem"]}</g>')
    return svg(w, h, body, defs)


def card_shine(w=116, h=164):
    defs = lin("s", [(0, "#ffffff", 0), (0.5, "#ffffff", 0.55), (1, "#ffffff", 0)], 0, 0, 1, 0)
    return svg(40, h, f'<path d="M14 0 L40 0 L26 {h} L0 {h} Z" fill="url(#s)"/>', defs)


# ---------------------------------------------------------------- page pieces

def panel_svg(w, h, p, rx=16, strong=False):
    defs = (lin("p", [(0, p["panel"][0]), (1, p["panel"][1])]) + lin("r", [(0, lighter(p["accent"], 0.4)), (0.5, p["accent"]), (1, darker(p["accent"], 0.4))]) +
            '<filter id="ds" x="-10%" y="-10%" width="120%" height="130%"><feGaussianBlur in="SourceAlpha" stdDeviation="5"/>'
            '<feOffset dy="5"/><feComponentTransfer><feFuncA type="linear" slope="0.7"/></feComponentTransfer>'
            '<feMerge><feMergeNode/><feMergeNode in="SourceGraphic"/></feMerge></filter>')
    body = (f'<g filter="url(#ds)"><rect x="6" y="4" width="{w - 12}" height="{h - 14}" rx="{rx}" fill="url(#p)" '
            f'stroke="url(#r)" stroke-width="{3 if strong else 2}"/></g>'
            f'<rect x="10" y="8" width="{w - 20}" height="{h - 22}" rx="{rx - 4}" fill="none" stroke="{lighter(p["accent"], 0.5)}" stroke-width="0.8" opacity="0.45"/>')
    return svg(w, h, body, defs)


def bar_svg(t):
    p = t.pal
    defs = (lin("bar", [(0, p["bar"][0]), (1, p["bar"][1])]) + lin("box", [(0, "#000000", 0.55), (1, "#000000", 0.35)]) +
            lin("rim", [(0, lighter(p["accent"], 0.35)), (1, darker(p["accent"], 0.35))]))
    body = (f'<rect x="0" y="0" width="640" height="88" fill="url(#bar)"/>'
            f'<rect x="0" y="0" width="640" height="2" fill="url(#rim)"/>')
    for x, y, w, h in BOXES:
        body += (f'<rect x="{x}" y="{y - 392}" width="{w}" height="{h}" rx="7" fill="url(#box)" stroke="url(#rim)" stroke-width="1.3"/>'
                 f'<rect x="{x + 2}" y="{y - 390}" width="{w - 4}" height="1" fill="#ffffff" opacity="0.08"/>')
    return svg(640, 88, body, defs)


# Boxes of the bottom bar, in page coordinates: credits, message, win; denomination, bet, lines, total, auto.
BOXES = [(8, 396, 154, 44), (168, 396, 304, 44), (478, 396, 154, 44),
         (8, 446, 104, 30), (118, 446, 130, 30), (254, 446, 104, 30), (364, 446, 150, 30), (520, 446, 112, 30)]


def reel_frame_svg(t):
    p = t.pal
    defs = (lin("win", [(0, p["reel"][0]), (0.5, p["reel"][1]), (1, p["reel"][0])]) +
            lin("rim", [(0, lighter(p["accent"], 0.45)), (0.5, p["accent"]), (1, darker(p["accent"], 0.45))]) +
            lin("shade", [(0, "#000000", 0.45), (0.12, "#000000", 0), (0.88, "#000000", 0), (1, "#000000", 0.45)]))
    ox, oy = REELS_X - 30, REELS_Y - 72  # frame drawing at (30, 72)
    body = f'<rect x="0" y="0" width="580" height="324" rx="14" fill="{darker(p["panel"][1], 0.3)}" stroke="url(#rim)" stroke-width="3"/>'
    for r in range(5):
        x = 12 + r * (SLOT_W + DELTA_X)
        body += (f'<rect x="{x}" y="12" width="{SLOT_W}" height="{REELS_H}" rx="4" fill="url(#win)"/>'
                 f'<rect x="{x}" y="12" width="{SLOT_W}" height="{REELS_H}" rx="4" fill="url(#shade)"/>')
        if r < 4:
            body += f'<rect x="{x + SLOT_W + 5}" y="16" width="4" height="{REELS_H - 8}" rx="2" fill="url(#rim)" opacity="0.7"/>'
    body += f'<rect x="5" y="5" width="570" height="314" rx="10" fill="none" stroke="{lighter(p["accent"], 0.6)}" stroke-width="0.8" opacity="0.5"/>'
    return svg(580, 324, body, defs)


def glow_svg(t):
    c = t.pal["glow"]
    defs = rad("g", [(0, c, 0.75), (0.55, c, 0.35), (1, c, 0)])
    body = (f'<rect x="0" y="0" width="100" height="100" rx="12" fill="url(#g)"/>'
            f'<rect x="3" y="3" width="94" height="94" rx="11" fill="none" stroke="{lighter(c, 0.5)}" stroke-width="3"/>')
    return svg(100, 100, body, defs)


def win_rim_svg(t):
    """Velvanta's frame of a winning cell, drawn over the symbol: the glow alone sits under the
    symbol art and is lost on the pale reels. A deep velvet rim with a gold hairline inside."""
    velvet, gold = t.pal["cardBack"][0], t.pal["gold"]
    # Inside the shared line box, which covers the cell's edge while its line is shown.
    body = (f'<rect x="9.5" y="9.5" width="81" height="81" rx="9" fill="none" stroke="#3a0410" '
            f'stroke-width="6" opacity="0.3"/>'
            f'<rect x="9.5" y="9.5" width="81" height="81" rx="9" fill="none" stroke="{velvet}" stroke-width="4"/>'
            f'<rect x="12.6" y="12.6" width="74.8" height="74.8" rx="6.5" fill="none" stroke="{gold}" stroke-width="1.3"/>')
    return svg(100, 100, body)


def rim_tween():
    # Lit with the glow's rise and steady over the loop; it goes with the glow at the loop's end.
    return [{"frame": 1, "alpha": 0, "ease": "out"}, {"frame": 5, "alpha": 1}, {"frame": 28, "alpha": 1},
            {"frame": 30, "alpha": 0.6}]


def lines_diagram_svg(t):
    """The nine pay lines in one row of small reel windows, numbered below."""
    from_rows = [[1, 1, 1, 1, 1], [0, 0, 0, 0, 0], [2, 2, 2, 2, 2], [0, 1, 2, 1, 0], [2, 1, 0, 1, 2],
                 [1, 0, 0, 0, 1], [1, 2, 2, 2, 1], [0, 0, 1, 2, 2], [2, 2, 1, 0, 0]]
    p = t.pal
    body = ""
    for i, rows in enumerate(from_rows):
        ox = i * 63
        body += f'<g transform="translate({ox} 0)"><rect x="0" y="0" width="59" height="39" rx="4" fill="#000000" opacity="0.4" stroke="{p["accent"]}" stroke-width="0.8"/>'
        for r in range(5):
            for row in range(3):
                lit = rows[r] == row
                body += (f'<rect x="{3 + r * 11}" y="{3 + row * 11.5:.1f}" width="9.5" height="10" rx="1.5" '
                         f'fill="{p["accent"] if lit else "#ffffff"}" opacity="{0.95 if lit else 0.13}"/>')
        body += text(29.5, 52, str(i + 1), 11, p["msgSub"]) + "</g>"
    return svg(566, 56, body)


# ---------------------------------------------------------------- page backgrounds and logos

def bg_dravik():
    defs = (lin("b", [(0, "#1e100a"), (0.55, "#120a08"), (1, "#070404")]) +
            rad("fire", [(0, "#ff7a1a", 0.55), (0.5, "#c2410c", 0.2), (1, "#000000", 0)], 0.5, 1.0, 0.7) +
            lin("plate", [(0, "#3a3e46"), (1, "#1a1c20")]))
    embers = "".join(f'<circle cx="{(i * 97) % 640}" cy="{(i * 53) % 90 + 4}" r="{1 + i % 3 * 0.6:.1f}" fill="{["#ff9a3a", "#ffd27a", "#ff6a1a"][i % 3]}" opacity="{0.4 + (i % 5) * 0.1:.1f}"/>'
                     for i in range(40))
    body = ('<rect width="640" height="480" fill="url(#b)"/><rect width="640" height="480" fill="url(#fire)"/>'
            '<path d="M0 0 L640 0 L640 80 L0 80 Z" fill="url(#plate)" opacity="0.55"/>'
            '<path d="M0 80 L640 80" stroke="#ff7a1a" stroke-width="1.5" opacity="0.6"/>' + embers)
    return svg(640, 480, body, defs)


def bg_pelloro():
    defs = (lin("b", [(0, "#0a5a6a"), (0.5, "#053a48"), (1, "#02202a")]) +
            rad("sun", [(0, "#aef6ee", 0.45), (1, "#aef6ee", 0)], 0.5, 0.0, 0.6))
    waves = "".join(f'<path d="M0 {y} Q40 {y - 6} 80 {y} T160 {y} T240 {y} T320 {y} T400 {y} T480 {y} T560 {y} T640 {y}" '
                    f'stroke="#7ae8e0" stroke-width="1.2" fill="none" opacity="{op}"/>' for y, op in [(18, 0.25), (40, 0.18), (62, 0.12)])
    bubbles = "".join(f'<circle cx="{(i * 83) % 640}" cy="{100 + (i * 71) % 300}" r="{2 + i % 4}" fill="none" stroke="#aef6ee" stroke-width="1" opacity="0.3"/>'
                      for i in range(24))
    body = ('<rect width="640" height="480" fill="url(#b)"/><rect width="640" height="480" fill="url(#sun)"/>' + waves + bubbles +
            '<path d="M0 470 Q160 440 320 466 T640 456 L640 480 L0 480 Z" fill="#f2d49b" opacity="0.35"/>'
            '<path d="M-10 390 Q0 320 20 260 Q10 330 18 390 Z M650 390 Q640 300 616 240 Q632 320 622 390 Z" fill="#ff6f61" opacity="0.35"/>')
    return svg(640, 480, body, defs)


def bg_velvanta():
    defs = (lin("b", [(0, "#3a0612"), (0.6, "#1e030a"), (1, "#0e0105")]) +
            lin("c", [(0, "#4a0612"), (0.5, "#9a1026"), (1, "#4a0612")], 0, 0, 1, 0) +
            rad("spot", [(0, "#ffd0c0", 0.28), (1, "#ffd0c0", 0)], 0.5, 0.0, 0.65) +
            lin("rg", [(0, "#ffe1cf"), (0.5, "#e8a88a"), (1, "#b76e5a")], 0, 0, 1, 0))
    folds = "".join(f'<rect x="{x}" y="0" width="20" height="480" fill="url(#c)" opacity="0.55"/>' for x in list(range(0, 40, 20)) + list(range(600, 640, 20)))
    body = ('<rect width="640" height="480" fill="url(#b)"/>' + folds + '<rect width="640" height="480" fill="url(#spot)"/>'
            '<path d="M0 0 L640 0 L640 14 Q480 40 320 18 Q160 40 0 14 Z" fill="#2a020a"/>'
            '<path d="M0 14 Q160 40 320 18 Q480 40 640 14" stroke="url(#rg)" stroke-width="2" fill="none"/>' +
            "".join(f'<circle cx="{x}" cy="{26 + 6 * math.sin(x / 50):.0f}" r="2" fill="#e8a88a" opacity="0.7"/>' for x in range(40, 620, 40)))
    return svg(640, 480, body, defs)


def bg_hollorin():
    defs = (lin("b", [(0, "#0e2a20"), (0.55, "#07170f"), (1, "#030a06")]) +
            rad("lamp", [(0, "#ffc861", 0.3), (1, "#ffc861", 0)], 0.5, 0.15, 0.6) +
            lin("wood", [(0, "#5a3a1e"), (1, "#2a1a0c")]))
    trees = "".join(f'<path d="M{x} 80 L{x + 14} 40 L{x + 28} 80 Z M{x + 4} 62 L{x + 14} 30 L{x + 24} 62 Z" fill="#0a3a24" opacity="0.9"/>'
                    for x in range(0, 640, 26))
    snow = "".join(f'<circle cx="{(i * 67) % 640}" cy="{(i * 41) % 470 + 4}" r="{1 + (i % 3) * 0.5:.1f}" fill="#ffffff" opacity="{0.25 + (i % 4) * 0.12:.2f}"/>'
                   for i in range(70))
    body = ('<rect width="640" height="480" fill="url(#b)"/><rect width="640" height="480" fill="url(#lamp)"/>' + trees +
            '<path d="M0 80 L640 80 L640 84 L0 84 Z" fill="#f4f8ff" opacity="0.7"/>'
            '<rect x="0" y="0" width="640" height="8" fill="url(#wood)"/>' + snow)
    return svg(640, 480, body, defs)


def skarnel_sky(night):
    if night:
        defs = lin("s", [(0, "#04061a"), (0.6, "#101a40"), (1, "#2a2a5a")]) + rad("m", [(0, "#fff8e0"), (1, "#e8d8a0")])
        stars = "".join(f'<circle cx="{(i * 89) % 640}" cy="{(i * 37) % 150 + 4}" r="{0.8 + (i % 3) * 0.5:.1f}" fill="#ffffff" opacity="{0.5 + (i % 4) * 0.12:.2f}"/>'
                        for i in range(60))
        body = (f'<rect width="640" height="200" fill="url(#s)"/>{stars}'
                # The crescent sits low between the banner and the win texts, clear of both.
                '<path d="M466.96 37.03 A17 17 0 1 0 482.80 62.37 A15 15 0 0 1 466.96 37.03 Z" fill="url(#m)"/>'
                '<path d="M0 160 Q120 120 240 150 T480 140 T640 150 L640 200 L0 200 Z" fill="#2a1a3a"/>')
    else:
        defs = lin("s", [(0, "#4a1a3a"), (0.5, "#c2552e"), (1, "#f6b84c")]) + rad("sun", [(0, "#fff0b0"), (1, "#ffb040", 0)])
        body = ('<rect width="640" height="200" fill="url(#s)"/>'
                '<circle cx="446" cy="82" r="64" fill="url(#sun)"/><circle cx="446" cy="82" r="24" fill="#ffe08a"/>'
                '<path d="M0 160 Q120 120 240 150 T480 140 T640 150 L640 200 L0 200 Z" fill="#8a3a22"/>')
    return svg(640, 200, body, defs)


def skarnel_ground():
    defs = lin("g", [(0, "#6a2a1a"), (0.3, "#3a160e"), (1, "#1a0806")])
    body = ('<path d="M0 190 Q160 170 320 188 T640 180 L640 480 L0 480 Z" fill="url(#g)"/>'
            '<path d="M0 190 Q160 170 320 188 T640 180" stroke="#f2a33a" stroke-width="1.5" fill="none" opacity="0.5"/>' +
            "".join(f'<path d="M{x} {y} q8 -3 16 0" stroke="#f2a33a" stroke-width="1" fill="none" opacity="0.18"/>'
                    for x, y in [((i * 73) % 620, 210 + (i * 47) % 260) for i in range(30)]))
    return svg(640, 480, body, defs)


def logo_svg(t):
    p = t.pal
    defs = lin("l", [(0, p["logo"][0]), (0.5, p["logo"][1]), (1, p["logo"][2])]) + GLOWF
    fam, style = p.get("logoFont", ("DejaVu Sans", "normal"))
    name = t.word.upper()
    size = 38 if len(name) <= 7 else 32
    body = (f'<text x="8" y="50" font-family="{fam}" font-style="{style}" font-weight="bold" font-size="{size}" letter-spacing="2" '
            f'fill="{p["glow"]}" opacity="0.55" filter="url(#gl)">{name}</text>'
            f'<text x="8" y="50" font-family="{fam}" font-style="{style}" font-weight="bold" font-size="{size}" letter-spacing="2" '
            f'fill="url(#l)" stroke="{p["logoStroke"]}" stroke-width="1.2" paint-order="stroke">{name}</text>'
            f'<text x="10" y="66" font-family="DejaVu Sans" font-weight="bold" font-size="10" letter-spacing="3" fill="{lighter(p["accent"], 0.3)}">{p["tagline"]}</text>')
    return svg(230, 72, body, defs)


def ribbon_svg(t, w=172, h=30):
    p = t.pal
    defs = lin("r", [(0, lighter(p["ribbon"], 0.25)), (1, darker(p["ribbon"], 0.35))]) + \
        lin("e", [(0, lighter(p["accent"], 0.4)), (1, darker(p["accent"], 0.3))])
    body = (f'<path d="M0 4 L12 4 L12 {h - 2} L0 {h - 2} L6 {h / 2 + 1} Z" fill="{darker(p["ribbon"], 0.5)}"/>'
            f'<path d="M{w} 4 L{w - 12} 4 L{w - 12} {h - 2} L{w} {h - 2} L{w - 6} {h / 2 + 1} Z" fill="{darker(p["ribbon"], 0.5)}"/>'
            f'<rect x="8" y="1" width="{w - 16}" height="{h - 4}" rx="3" fill="url(#r)" stroke="url(#e)" stroke-width="1.5"/>')
    return svg(w, h, body, defs)


def button_svg(t, colour, label_colour, w=120, h=84):
    defs = lin("b", [(0, lighter(colour, 0.3)), (1, darker(colour, 0.45))]) + \
        lin("e", [(0, lighter(t.pal["accent"], 0.4)), (1, darker(t.pal["accent"], 0.3))])
    body = (f'<rect x="3" y="5" width="{w - 6}" height="{h - 8}" rx="14" fill="#000000" opacity="0.45"/>'
            f'<rect x="2" y="2" width="{w - 4}" height="{h - 8}" rx="14" fill="url(#b)" stroke="url(#e)" stroke-width="2"/>'
            f'<rect x="8" y="6" width="{w - 16}" height="{(h - 8) * 0.4:.0f}" rx="10" fill="#ffffff" opacity="0.12"/>')
    return svg(w, h, body, defs)


def select_svg(colour, w=136, h=96):
    defs = '<filter id="b" x="-20%" y="-20%" width="140%" height="140%"><feGaussianBlur stdDeviation="5"/></filter>'
    body = (f'<rect x="8" y="8" width="{w - 16}" height="{h - 16}" rx="18" fill="none" stroke="{colour}" stroke-width="8" filter="url(#b)"/>'
            f'<rect x="6" y="6" width="{w - 12}" height="{h - 12}" rx="16" fill="none" stroke="{lighter(colour, 0.6)}" stroke-width="2.5"/>')
    return svg(w, h, body, defs)


# ---------------------------------------------------------------- manifests

def pulse_tween(scale_peak=1.1):
    return [{"frame": 1, "scale": 1, "ease": "inOut"}, {"frame": 8, "scale": scale_peak, "ease": "inOut"},
            {"frame": 15, "scale": 1, "ease": "inOut"}, {"frame": 23, "scale": scale_peak, "ease": "inOut"},
            {"frame": 30, "scale": 1}]


def glow_tween():
    return [{"frame": 1, "alpha": 0, "ease": "out"}, {"frame": 8, "alpha": 1, "ease": "inOut"},
            {"frame": 15, "alpha": 0.35, "ease": "inOut"}, {"frame": 23, "alpha": 1, "ease": "inOut"},
            {"frame": 30, "alpha": 0.2}]


def symbol_set(t):
    W = t.word
    t.draw("win_glow.svg", glow_svg(t))
    rim = t.key == "velvanta"
    if rim:
        t.draw("win_rim.svg", win_rim_svg(t))
    for i in range(t.n):
        if i < len(t.ranks):
            label, colour = t.ranks[i]
            t.draw(f"sym_{i}.svg", rank_symbol(t, label, colour))
        elif i == t.wild:
            t.draw(f"sym_{i}.svg", t.wild_fn())
        elif i == t.bonus:
            t.draw(f"sym_{i}.svg", t.bonus_fn())
        elif t.key == "skarnel" and i == 10:
            continue
        else:
            t.draw(f"sym_{i}.svg", t.highs[i - len(t.ranks)]())
        t.symbols[f"{W}SlotWin{i}"] = {
            "size": [100, 100], "frames": 30, "labels": {"f1": 1},
            "layers": [
                {"drawing": "win_glow.svg", "touch": False, "tween": glow_tween()},
                {"drawing": f"sym_{i}.svg", "x": 50, "y": 50, "pivot": [50, 50], "tween": pulse_tween()},
            ] + ([{"drawing": "win_rim.svg", "touch": False, "tween": rim_tween()}] if rim else [])}
        t.required[f"{W}SlotWin{i}"] = {"frames": 30, "labels": ["f1"]}
    t.symbols[f"{W}Slot"] = {
        "size": [100, 100], "frames": t.n,
        "layers": [{"name": "win_mc", "symbol": f"{W}SlotWin{i}", "frames": i + 1} for i in range(t.n)]}
    t.required[f"{W}Slot"] = {"frames": t.n, "parts": [f"win_mc@{i + 1}" for i in range(t.n)]}


# The gorrel's animations: f1 the wink (a blink of one eye), f2-f4 the three dances that
# double the free-games total, each as long as its sound (8.8 s, 3.7 s, 7.3 s at 30 fps).
GORREL_SEGMENTS = [("f1", 12), ("f2", 264), ("f3", 111), ("f4", 219)]


def gorrel(t):
    body, eyes, wink = gorrel_parts()
    t.draw("sym_10.svg", body)
    t.draw("gorrel_eyes.svg", eyes)
    t.draw("gorrel_wink.svg", wink)
    t.draw("gorrel_x2.svg", svg(64, 40,
                                '<rect x="2" y="2" width="60" height="36" rx="12" fill="#3a1410" stroke="#ffd27a" stroke-width="2"/>' +
                                text(32, 30, "x2", 26, "#ffd27a")))
    t.draw("gorrel_sparkle.svg", svg(100, 100, "".join(
        f'<path d="{star(x, y, r, r / 3, 4, -90)}" fill="#fff0b0" opacity="0.9"/>'
        for x, y, r in [(12, 20, 7), (88, 16, 6), (8, 70, 5), (92, 64, 7), (50, 6, 5)])))
    labels, stops, start = {}, [], 1
    spans = {}
    for label, length in GORREL_SEGMENTS:
        labels[label] = start
        spans[label] = (start, start + length - 1)
        stops.append(start + length - 1)
        start += length
    total = start - 1
    # Body: hops and squashes in the dances, still during the wink. A dance first shrinks the
    # gorrel a little (over 4 frames) so that its ears stay inside the reel window at the top
    # of every hop, even on the top row.
    body_keys = [{"frame": 1, "y": 50, "scaleX": 1, "scaleY": 1}]
    x_keys = [{"frame": 1, "x": 50}]
    s0 = 0.84
    for label, step, hop, sway in [("f2", 10, 11, 0), ("f3", 8, 8, 14), ("f4", 12, 11, 0)]:
        a, b = spans[label]
        body_keys.append({"frame": a, "y": 50, "scaleX": 1, "scaleY": 1, "ease": "inOut"})
        f = a + 4
        k = 0
        while f + step <= b - 4:
            body_keys.append({"frame": f, "y": 50, "scaleX": round(1.08 * s0, 3), "scaleY": round(0.9 * s0, 3), "ease": "out"})
            body_keys.append({"frame": f + step // 2, "y": 50 - hop, "scaleX": round((0.94 if label != "f4" else 0.3 + 0.7 * (k % 2)) * s0, 3),
                              "scaleY": round(1.08 * s0, 3), "ease": "in"})
            if sway:
                x_keys.append({"frame": f, "x": 50, "ease": "inOut"})
                x_keys.append({"frame": f + step // 2, "x": 50 + (sway if k % 2 == 0 else -sway), "ease": "inOut"})
            f += step
            k += 1
        body_keys.append({"frame": b - 2, "y": 50, "scaleX": 1, "scaleY": 1})
        x_keys.append({"frame": b - 2, "x": 50})
    body_tween = sorted(body_keys, key=lambda k: k["frame"])
    x_tween = sorted(x_keys, key=lambda k: k["frame"])
    merged = {}
    for k in body_tween + x_tween:
        merged.setdefault(k["frame"], {}).update(k)
    tween = [merged[f] for f in sorted(merged)]
    badge, sparkle = [], []
    for label in ("f2", "f3", "f4"):
        a, b = spans[label]
        badge += [{"frame": a, "alpha": 0, "scale": 0.2, "ease": "out"}, {"frame": a + 8, "alpha": 1, "scale": 0.85, "ease": "inOut"},
                  {"frame": a + 14, "scale": 0.7}, {"frame": b - 10, "alpha": 1, "scale": 0.7}, {"frame": b, "alpha": 0, "scale": 0.4}]
        sparkle += [{"frame": a, "alpha": 0, "scale": 0.8}, {"frame": a + 10, "alpha": 1, "scale": 1.1, "ease": "inOut"}]
        f = a + 10
        while f + 20 < b:
            sparkle += [{"frame": f + 10, "alpha": 0.4, "scale": 1.0, "ease": "inOut"}, {"frame": f + 20, "alpha": 1, "scale": 1.12, "ease": "inOut"}]
            f += 20
        sparkle += [{"frame": b, "alpha": 0, "scale": 0.8}]
    badge = [{"frame": 1, "alpha": 0, "scale": 0.2}] + badge
    sparkle = [{"frame": 1, "alpha": 0, "scale": 0.8}] + sparkle
    # The wink: the winking face shows on frames 3-9 of f1, the open face elsewhere.
    wink_a, wink_b = 3, 9
    glow = [{"frame": 1, "alpha": 0}, {"frame": 6, "alpha": 0.6}, {"frame": 12, "alpha": 0}]
    for label in ("f2", "f3", "f4"):
        a, b = spans[label]
        glow += [{"frame": a, "alpha": 0, "ease": "out"}, {"frame": a + 10, "alpha": 1}, {"frame": b - 6, "alpha": 1},
                 {"frame": b, "alpha": 0}]
    face = lambda symbol, frames: {"symbol": symbol, "x": 50, "y": 50, "pivot": [50, 50], "tween": tween, "frames": frames}
    t.symbols["SkarnelSlotWin10"] = {
        "size": [100, 100], "frames": total, "labels": labels, "stops": stops,
        "layers": [
            {"drawing": "win_glow.svg", "touch": False, "tween": glow},
            {"drawing": "gorrel_sparkle.svg", "x": 50, "y": 50, "pivot": [50, 50], "touch": False, "tween": sparkle},
            face("SkarnelGorrelOpen", [1, wink_a - 1]),
            face("SkarnelGorrelWink", [wink_a, wink_b]),
            face("SkarnelGorrelOpen", [wink_b + 1, total]),
            {"drawing": "gorrel_x2.svg", "x": 76, "y": 80, "pivot": [32, 20], "scale": 0.7, "touch": False, "tween": badge},
        ]}
    t.symbols["SkarnelGorrelOpen"] = {"size": [100, 100], "layers": [{"drawing": "sym_10.svg"}, {"drawing": "gorrel_eyes.svg"}]}
    t.symbols["SkarnelGorrelWink"] = {"size": [100, 100], "layers": [{"drawing": "sym_10.svg"}, {"drawing": "gorrel_wink.svg"}]}
    t.required["SkarnelSlotWin10"] = {"frames": total, "labels": ["f1", "f2", "f3", "f4"]}


def message_area(t):
    """The message area: frames 1-8 (9 for Skarnel), labels "2"-"7" on their frames."""
    W, p = t.word, t.pal
    hi, lo, gold = p["msgText"], p["msgSub"], p["gold"]
    frames = 9 if t.key == "skarnel" else 8
    one = lambda frame, s, size=18, colour=hi: txt(None, s, [4, 0, 296, 44], size, colour, font="condensed-bold", frames=frame,
                                                   shadow="#000000c0", shadowOffset=[1, 2])
    two = lambda frame, a, b, colour=hi: [txt(None, a, [4, 2, 296, 24], 17, colour, font="condensed-bold", frames=frame,
                                              shadow="#000000c0", shadowOffset=[1, 2]),
                                          txt(None, b, [4, 25, 296, 17], 12, lo, font="condensed-bold", frames=frame)]
    layers = [
        txt("message_txt", "", [4, 0, 296, 44], 22, gold, font="sans-bold", frames=1, shadow="#000000c0", shadowOffset=[1, 2]),
        *two(2, "PRESS START TO SPIN", "CHOOSE LINES AND BET"),
        *two(3, "NO CREDITS LEFT", "COME BACK WITH CREDITS TO PLAY", colour=p["warn"]),
        txt(None, "COLLECT OR DOUBLE UP", [4, 2, 296, 24], 17, hi, font="condensed-bold", frames=4, shadow="#000000c0", shadowOffset=[1, 2]),
        txt(None, "DOUBLE-UPS LEFT", [4, 25, 176, 17], 12, lo, font="condensed-bold", align="right", frames=4),
        txt("multi_txt", "5", [186, 24, 60, 18], 15, gold, font="sans-bold", align="left", frames=4),
        *two(5, "DOUBLE-UP OVER", "PRESS START TO SPIN AGAIN"),
        *two(6, "FREE GAMES COMPLETE", "PRESS START TO SPIN"),
        {"name": "message_mc", "symbol": f"{W}MessageBonus", "frames": 7},
        *two(8, "CHOOSE RED OR BLACK", "OR COLLECT YOUR WIN"),
    ]
    if frames == 9:
        layers += [txt(None, "FREE GAMES OVER", [4, 1, 296, 26], 20, gold, font="sans-bold", frames=9, shadow="#000000c0", shadowOffset=[1, 2]),
                   txt(None, "THE CARAVAN RESTS FOR THE NIGHT", [4, 26, 296, 16], 12, lo, font="condensed-bold", frames=9)]
    t.symbols[f"{W}Message"] = {"size": [304, 44], "frames": frames, "labels": {str(k): k for k in range(2, 8)}, "layers": layers}
    t.symbols[f"{W}MessageBonus"] = {
        "size": [304, 44], "frames": 40, "labels": {"f1": 1},
        "layers": [
            txt(None, "FREE GAMES WON!", [4, 1, 296, 25], 19, gold, font="sans-bold", shadow="#000000c0", shadowOffset=[1, 2]),
            # Hidden while the message stands on frame 1 (the buttons do nothing yet); once it plays,
            # the call to start stands bright in gold for most of its 40 frames.
            txt(None, "PRESS ANY BUTTON TO START", [4, 26, 296, 16], 12, gold, font="condensed-bold",
                tween=[{"frame": 1, "alpha": 0, "ease": "out"}, {"frame": 5, "alpha": 1}, {"frame": 36, "alpha": 1, "ease": "in"},
                       {"frame": 40, "alpha": 0}]),
        ]}
    t.required[f"{W}Message"] = {"frames": frames, "labels": [str(k) for k in range(2, 8)],
                                     "parts": ["message_txt@1", "multi_txt@4", "message_mc@7"],
                                     "texts": ["message_txt@1", "multi_txt@4"], "partLabels": {"message_mc@7": ["f1"]}}


def small_symbols(t):
    W, p = t.word, t.pal
    t.draw("ribbon.svg", ribbon_svg(t))
    t.symbols[f"{W}BonusBanner"] = {
        "size": [172, 30],
        "layers": [{"drawing": "ribbon.svg"},
                   txt(None, "FREE GAMES", [12, 1, 148, 26], 16, p["ribbonText"], font="sans-bold", shadow="#00000090", shadowOffset=[1, 1])]}
    # The running total under the banner: its label and value both inside the panel's inner rim.
    t.draw("win_panel.svg", panel_svg(172, 48, p, rx=9))
    if t.key not in ("skarnel", "velvanta"):
        t.symbols[f"{W}BonusWin"] = {
            "size": [172, 38],
            "layers": [{"drawing": "win_panel.svg", "y": -2},
                       # Pelloro's total reads "WIN " and the amount, so its label does not say WIN again.
                       txt(None, "FREE GAMES TOTAL" if t.key == "pelloro" else "FREE GAMES WIN", [10, 7, 152, 10], 9, p["msgSub"],
                           font="condensed-bold"),
                       txt("win_txt", "", [12, 16, 148, 16], 16, p["gold"], font="sans-bold", shadow="#000000c0", shadowOffset=[1, 1])]}
        t.required[f"{W}BonusWin"] = {"parts": ["win_txt"], "texts": ["win_txt"]}
    t.draw("auto.svg", svg(104, 24, f'<rect x="1" y="1" width="102" height="22" rx="11" fill="{darker(p["accent"], 0.5)}" stroke="{p["accent"]}" stroke-width="1.5"/>'))
    t.symbols[f"{W}Auto"] = {
        "size": [104, 24], "frames": 30, "play": True,
        "layers": [{"drawing": "auto.svg"},
                   txt(None, "AUTOPLAY", [0, 0, 104, 24], 13, p["gold"], font="condensed-bold",
                       tween=[{"frame": 1, "alpha": 1, "ease": "inOut"}, {"frame": 15, "alpha": 0.45, "ease": "inOut"}, {"frame": 30, "alpha": 1}])]}
    t.symbols[f"{W}Currency"] = {"size": [40, 22], "layers": [txt(None, "CHP", [0, 0, 40, 22], 13, p["msgSub"], font="condensed-bold")]}
    t.symbols[f"{W}DenominationBtn"] = {"size": [104, 30], "layers": [{"shape": "rect", "width": 104, "height": 30, "fill": "#00000000"}]}
    for name in ("SlotsLayer", "Layer"):
        t.symbols[f"{W}{name}"] = {"size": [REELS_W, REELS_H] if name == "SlotsLayer" else [PAGE_W, PAGE_H], "layers": []}
    t.symbols[f"{W}Slots"] = {"size": [REELS_W, REELS_H], "clip": [0, 0, REELS_W, REELS_H],
                              "layers": [{"name": "slots_layer", "symbol": f"{W}SlotsLayer"}]}
    t.symbols[f"{W}ReelsLayer"] = {"size": [REELS_W, REELS_H], "layers": []}


def main_bonus_message(t):
    """The free-games message over the reels. Its inner message_mc shows frame 1 for free
    games won, 2 for the series total and 3 for more free games won during the series; the
    total is the message's own win_txt, which the inner frames 1 and 3 cover with their
    plate."""
    W, p = t.word, t.pal
    t.draw("message_panel.svg", panel_svg(420, 220, p, rx=22, strong=True))
    t.draw("message_emblem.svg", svg(100, 100, p["emblem"]))
    gold, hi, lo = p["gold"], p["msgText"], p["msgSub"]
    award = p["award"]
    sh = {"shadow": "#000000c0", "shadowOffset": [2, 3]}
    plate = lambda frame: [{"drawing": "message_panel.svg", "frames": frame},
                           {"drawing": "message_emblem.svg", "x": 186, "y": 2, "width": 48, "height": 48, "frames": frame}]
    frame1 = ([txt("message_txt", "", [20, 84, 380, 56], 40, gold, font="sans-bold", frames=1, **sh)]
              if t.key == "velvanta" else
              [txt(None, award[0], [20, 84, 380, 56], 44, gold, font="sans-bold", frames=1, **sh)])
    t.symbols[f"{W}BonusMessageText"] = {
        "size": [420, 220], "frames": 3,
        "layers": plate(1) + [
            txt(None, "CONGRATULATIONS", [20, 50, 380, 30], 22, hi, font="condensed-bold", frames=1, **sh),
            *frame1,
            txt(None, award[1], [20, 144, 380, 26], 16, lo, font="condensed-bold", frames=1),
            txt(None, "FREE GAMES OVER", [20, 46, 380, 34], 26, hi, font="condensed-bold", frames=2, **sh),
            txt(None, "TOTAL WIN", [20, 82, 380, 22], 15, lo, font="condensed-bold", frames=2),
            txt(None, "CREDITS", [20, 168, 380, 22], 15, lo, font="condensed-bold", frames=2),
        ] + plate(3) + [
            txt(None, "MORE FREE GAMES!", [20, 50, 380, 34], 26, hi, font="condensed-bold", frames=3, **sh),
            txt(None, award[2], [20, 88, 380, 56], 44, gold, font="sans-bold", frames=3, **sh),
            txt(None, "THE SERIES GOES ON", [20, 144, 380, 26], 16, lo, font="condensed-bold", frames=3),
        ]}
    t.symbols[f"{W}BonusMessage"] = {
        "size": [420, 220],
        "layers": [{"drawing": "message_panel.svg"},
                   {"drawing": "message_emblem.svg", "x": 186, "y": 2, "width": 48, "height": 48},
                   txt("win_txt", "", [20, 104, 380, 64], 50, gold, font="sans-bold", **sh),
                   {"name": "message_mc", "symbol": f"{W}BonusMessageText"}]}
    t.required[f"{W}BonusMessage"] = {"parts": ["message_mc", "win_txt"], "texts": ["win_txt"], "partFrames": {"message_mc": 3}}
    if t.key == "velvanta":
        t.required[f"{W}BonusMessageText"] = {"frames": 3, "parts": ["message_txt@1"], "texts": ["message_txt@1"]}
    else:
        t.required[f"{W}BonusMessageText"] = {"frames": 3}


def pelloro_main_bonus_message(t):
    """Pelloro's messages are animations: "f1" the award, "f2" the closing message with
    win_txt and free_games_txt on frames of their own (the page writes them every frame)."""
    W, p = "Pelloro", t.pal
    t.draw("message_panel.svg", panel_svg(420, 220, p, rx=22, strong=True))
    t.draw("message_emblem.svg", svg(100, 100, p["emblem"]))
    t.draw("bubble.svg", svg(20, 20, '<circle cx="10" cy="10" r="8" fill="#aef6ee" fill-opacity="0.15" stroke="#e8fffc" stroke-width="1.4"/>'
                                     '<circle cx="7" cy="7" r="2.2" fill="#ffffff" opacity="0.8"/>'))
    gold, hi, lo = p["gold"], p["msgText"], p["msgSub"]
    sh = {"shadow": "#000000c0", "shadowOffset": [2, 3]}
    A, B, END = 1, 76, 150

    def pop(a):
        return [{"frame": a, "scale": 0.2, "alpha": 0, "ease": "out"}, {"frame": a + 9, "scale": 1.06, "alpha": 1, "ease": "inOut"},
                {"frame": a + 14, "scale": 1}]

    def fade(a, b):
        return [{"frame": a, "alpha": 0, "ease": "out"}, {"frame": b, "alpha": 1}]

    def rise(a, n, x, delay):
        keys = [{"frame": a, "y": 196, "alpha": 0}]
        f = a + delay
        while f + 40 <= a + n:
            keys += [{"frame": f - 1, "y": 196, "alpha": 0}, {"frame": f, "alpha": 0.9}, {"frame": f + 40, "y": 8, "alpha": 0}]
            f += 44
        return {"drawing": "bubble.svg", "x": x, "y": 196, "frames": [a, a + n - 1], "touch": False, "tween": keys}

    hold = [{"frame": B - 1, "scale": 1, "alpha": 1}]
    panel = {"drawing": "message_panel.svg", "x": 210, "y": 110, "pivot": [210, 110], "tween": pop(A) + hold + pop(B)}
    emblem = {"drawing": "message_emblem.svg", "x": 210, "y": 26, "pivot": [50, 50], "scale": 0.48,
              "tween": [{"frame": A, "scale": 0.1, "alpha": 0}, {"frame": A + 12, "scale": 0.55, "alpha": 1, "ease": "inOut"},
                        {"frame": A + 18, "scale": 0.48}, {"frame": B - 1, "scale": 0.48, "alpha": 1}, {"frame": B, "scale": 0.1, "alpha": 0},
                        {"frame": B + 12, "scale": 0.55, "alpha": 1, "ease": "inOut"}, {"frame": B + 18, "scale": 0.48}]}
    layers = [panel, emblem,
              txt(None, "TREASURE FOUND!", [20, 50, 380, 30], 22, hi, font="condensed-bold", frames=[A, B - 1], tween=fade(A + 8, A + 16), **sh),
              txt(None, "45 FREE GAMES", [20, 84, 380, 56], 44, gold, font="sans-bold", frames=[A, B - 1], pivot=[210, 112],
                  tween=[{"frame": A + 12, "alpha": 0, "scale": 0.5, "ease": "out"}, {"frame": A + 22, "alpha": 1, "scale": 1.08, "ease": "inOut"},
                         {"frame": A + 28, "scale": 1}]),
              txt(None, "EVERY FREE GAME SPINS THE REELS", [20, 144, 380, 26], 16, lo, font="condensed-bold", frames=[A, B - 1],
                  tween=fade(A + 24, A + 34)),
              txt(None, "FREE GAMES OVER", [20, 40, 380, 34], 26, hi, font="condensed-bold", frames=[B, END], tween=fade(B + 8, B + 16), **sh),
              txt("win_txt", "", [20, 76, 380, 60], 48, gold, font="sans-bold", frames=[B + 12, END], pivot=[210, 106],
                  tween=[{"frame": B + 12, "alpha": 0, "scale": 0.5, "ease": "out"}, {"frame": B + 22, "alpha": 1, "scale": 1.08, "ease": "inOut"},
                         {"frame": B + 28, "scale": 1}], **sh),
              txt(None, "WON IN", [20, 140, 178, 26], 17, lo, font="condensed-bold", align="right", frames=[B + 24, END], tween=fade(B + 24, B + 32)),
              txt("free_games_txt", "", [204, 138, 60, 30], 22, gold, font="sans-bold", frames=[B + 24, END], tween=fade(B + 24, B + 32)),
              txt(None, "FREE GAMES", [262, 140, 140, 26], 17, lo, font="condensed-bold", align="left", frames=[B + 24, END], tween=fade(B + 24, B + 32))]
    for i, x in enumerate([40, 90, 150, 270, 330, 380]):
        layers.append(rise(A, B - A, x, 6 + i * 7))
        layers.append(rise(B, END - B + 1, x + 12, 4 + i * 6))
    t.symbols["PelloroBonusMessage"] = {"size": [420, 220], "frames": END, "labels": {"f1": A, "f2": B}, "stops": [B - 1, END],
                                            "layers": layers}
    t.required["PelloroBonusMessage"] = {
        "frames": END, "labels": ["f1", "f2"],
        "parts": [f"win_txt@{B + 30}", f"free_games_txt@{B + 30}"], "texts": [f"win_txt@{END}", f"free_games_txt@{END}"]}


def velvanta_hearts(t):
    """bonus_animation_mc: animation_mc holds 15 segments (one per cell) in which the angel_mc
    flies in with heart_mc, sets the heart down on the cell on the frame after the middle
    frame and flies off by the end frame."""
    start = [180, 405, 630, 135, 360, 585, 90, 315, 540, 45, 270, 495, 1, 225, 450]
    middle = [213, 438, 663, 163, 389, 614, 112, 337, 562, 59, 287, 510, 10, 236, 460]
    end = [224, 449, 674, 179, 404, 629, 134, 359, 584, 89, 314, 539, 44, 269, 494]
    defs = lin("w", [(0, "#ffffff"), (1, "#f0d8d0")]) + lin("rg", [(0, "#ffe1cf"), (1, "#b76e5a")])
    t.draw("angel_wing.svg", svg(60, 50, '<path d="M58 44 Q40 2 4 4 Q16 12 10 18 Q22 20 16 28 Q30 28 24 38 Q40 36 58 44 Z" '
                                          'fill="url(#w)" stroke="#e8a88a" stroke-width="1.5" stroke-linejoin="round"/>', defs))
    t.draw("angel_wing_r.svg", svg(60, 50, '<g transform="translate(60 0) scale(-1 1)"><path d="M58 44 Q40 2 4 4 Q16 12 10 18 Q22 20 16 28 Q30 28 24 38 Q40 36 58 44 Z" '
                                            'fill="url(#w)" stroke="#e8a88a" stroke-width="1.5" stroke-linejoin="round"/></g>', defs))
    t.draw("angel_body.svg", svg(140, 120,
                                 '<ellipse cx="70" cy="18" rx="16" ry="4" fill="none" stroke="#ffe08a" stroke-width="3"/>'
                                 '<circle cx="70" cy="34" r="12" fill="#ffe1cf" stroke="#b76e5a" stroke-width="1.2"/>'
                                 '<path d="M58 30 Q62 18 76 22 Q84 26 82 34 Q78 26 70 28 Q62 28 58 30 Z" fill="#f2c14e"/>'
                                 '<path d="M54 98 Q56 60 70 46 Q84 60 86 98 Z" fill="url(#w)" stroke="#e8a88a" stroke-width="1.4"/>'
                                 '<path d="M58 66 Q64 82 70 90 M82 66 Q76 82 70 90" stroke="#ffe1cf" stroke-width="5" fill="none" stroke-linecap="round"/>', defs))
    t.draw("heart.svg", svg(44, 40, f'<path d="{HEART}" transform="translate(2 0) scale(0.4)" fill="url(#h)" stroke="#fff4ec" stroke-width="3"/>',
                            lin("h", [(0, "#ff8aa0"), (0.5, "#e02a4a"), (1, "#8a0a1a")])))
    t.draw("heart_glow.svg", svg(80, 80, '<circle cx="40" cy="40" r="38" fill="url(#g)"/>',
                                 rad("g", [(0, "#ffc0d0", 0.9), (1, "#ff6a8a", 0)])))
    t.draw("heart_burst.svg", svg(120, 120,
                                  '<circle cx="60" cy="60" r="56" fill="url(#g)"/>' +
                                  "".join(f'<path d="{star(60 + 44 * math.cos(a), 60 + 44 * math.sin(a), 8, 2.5, 4)}" fill="#fff0f4"/>'
                                          for a in [k * math.pi / 4 for k in range(8)]),
                                  rad("g", [(0, "#ffffff", 0.95), (0.4, "#ff9ab0", 0.6), (1, "#ff6a8a", 0)])))
    t.symbols["VelvantaHeart"] = {"size": [44, 40], "layers": [{"drawing": "heart_glow.svg", "x": -18, "y": -20}, {"drawing": "heart.svg"}]}
    flap = [{"frame": 1, "scaleY": 1, "ease": "inOut"}, {"frame": 8, "scaleY": 0.45, "ease": "inOut"}, {"frame": 16, "scaleY": 1}]
    t.draw("angel_glow.svg", svg(140, 120, '<ellipse cx="70" cy="56" rx="66" ry="54" fill="url(#g)"/>',
                                 rad("g", [(0, "#fff0e0", 0.55), (0.6, "#ffc0c8", 0.2), (1, "#ffc0c8", 0)])))
    t.symbols["VelvantaAngel"] = {
        "size": [140, 120], "frames": 16, "play": True,
        "layers": [{"drawing": "angel_glow.svg", "touch": False},{"drawing": "angel_wing.svg", "x": 66, "y": 54, "pivot": [58, 44], "tween": flap},
                   {"drawing": "angel_wing_r.svg", "x": 74, "y": 54, "pivot": [2, 44], "tween": flap},
                   {"drawing": "angel_body.svg"},
                   {"name": "heart_mc", "symbol": "VelvantaHeart", "x": 48, "y": 80}]}
    angel = []
    layers = []
    for cell in range(15):
        reel, row = cell // 3, cell % 3
        cx, cy = reel * (SLOT_W + DELTA_X) + SLOT_W / 2, row * SLOT_H + SLOT_H / 2
        s, m, e = start[cell], middle[cell], end[cell]
        fly_in = (cx + 170, cy - 200)
        fly_out = (cx - 150, cy - 210)
        # Only position and opacity move: every frame of the flight reuses one raster of the angel.
        angel += [{"frame": s, "x": fly_in[0], "y": fly_in[1], "alpha": 0, "ease": "out"},
                  {"frame": s + 3, "alpha": 1},
                  {"frame": m, "x": cx, "y": cy, "ease": "in"},
                  {"frame": e - 3, "alpha": 1},
                  {"frame": e, "x": fly_out[0], "y": fly_out[1], "alpha": 0}]
        # The burst where the heart lands grows in three sizes while it fades.
        third = max(1, (e - m) // 3)
        for k, size in enumerate((0.6, 1.0, 1.4)):
            first = m + 1 + k * third
            last = e if k == 2 else first + third - 1
            layers.append({"drawing": "heart_burst.svg", "x": cx, "y": cy, "pivot": [60, 60], "scale": size,
                           "frames": [first, last], "touch": False,
                           "tween": [{"frame": first, "alpha": 1 - 0.3 * k}, {"frame": last, "alpha": 0.7 - 0.3 * k}]})
    angel.sort(key=lambda k: k["frame"])
    merged = {}
    for k in angel:
        merged.setdefault(k["frame"], {}).update(k)
    layers.append({"name": "angel_mc", "symbol": "VelvantaAngel", "x": 0, "y": 0, "pivot": [70, 100], "scale": 1.2, "alpha": 0,
                   "touch": False,
                   "tween": [merged[f] for f in sorted(merged)]})
    t.symbols["VelvantaHeartAnimation"] = {"size": [REELS_W, REELS_H], "frames": 674, "layers": layers}
    t.symbols["VelvantaBonusAnimation"] = {"size": [REELS_W, REELS_H],
                                           "layers": [{"name": "animation_mc", "symbol": "VelvantaHeartAnimation", "touch": False}]}
    t.required["VelvantaBonusAnimation"] = {"parts": ["animation_mc", "animation_mc.angel_mc", "animation_mc.angel_mc.heart_mc"],
                                            "partFrames": {"animation_mc": 674}}


def skarnel_background(t):
    t.draw("sky_dusk.svg", skarnel_sky(False))
    t.draw("sky_night.svg", skarnel_sky(True))
    t.draw("ground.svg", skarnel_ground())
    t.symbols["SkarnelBackgroundTop"] = {"size": [640, 200], "frames": 2,
                                         "layers": [{"drawing": "sky_dusk.svg", "frames": 1}, {"drawing": "sky_night.svg", "frames": 2}]}
    t.symbols["SkarnelBackground"] = {"size": [640, 480],
                                      "layers": [{"name": "top_mc", "symbol": "SkarnelBackgroundTop"}, {"drawing": "ground.svg"}]}
    t.required["SkarnelBackground"] = {"parts": ["top_mc"], "partFrames": {"top_mc": 2}}


def gamble_panel(t):
    W, p = t.word, t.pal
    t.draw("gamble_panel.svg", panel_svg(460, 372, p, rx=22, strong=True))
    t.draw("card_back.svg", card_back(t))
    t.draw("card_shine.svg", card_shine())
    for k in range(4):
        t.draw(f"card_{k}.svg", card_face(t, k))
        t.draw(f"card_icon_{k}.svg", card_face(t, k, 36, 50, small=True))
    t.draw("btn_red.svg", button_svg(t, "#c0142c", "#ffffff"))
    t.draw("btn_black.svg", button_svg(t, "#2a2a34", "#ffffff"))
    t.draw("select_red.svg", select_svg("#ff5a6a"))
    t.draw("select_black.svg", select_svg("#e8e8f4"))
    gold, hi, lo = p["gold"], p["msgText"], p["msgSub"]
    sh = {"shadow": "#000000c0", "shadowOffset": [1, 2]}
    t.symbols[f"{W}CardBack"] = {
        "size": [116, 164], "frames": 45,
        "layers": [{"drawing": "card_back.svg"},
                   {"drawing": "card_shine.svg", "x": -40, "touch": False,
                    "tween": [{"frame": 1, "x": -40, "alpha": 0}, {"frame": 4, "alpha": 0.9}, {"frame": 20, "x": 110, "alpha": 0.9},
                              {"frame": 22, "alpha": 0}, {"frame": 45, "x": 110, "alpha": 0}]}]}
    t.symbols[f"{W}GambleCard"] = {
        "size": [116, 164], "frames": 5,
        "layers": [{"name": "back_mc", "symbol": f"{W}CardBack", "frames": 1}] +
                  [{"drawing": f"card_{k}.svg", "frames": k + 2} for k in range(4)]}
    t.symbols[f"{W}CardIcon"] = {"size": [36, 50], "frames": 4,
                                 "layers": [{"drawing": f"card_icon_{k}.svg", "frames": k + 1} for k in range(4)]}
    btn = lambda name, label, x: {"name": name, "symbol": f"{W}Gamble{label.title()}Btn", "x": x, "y": 150}
    for label, drawing in (("RED", "btn_red.svg"), ("BLACK", "btn_black.svg")):
        t.symbols[f"{W}Gamble{label.title()}Btn"] = {
            "size": [120, 84],
            "layers": [{"drawing": drawing}, txt(None, label, [0, 4, 120, 66], 26, "#ffffff", font="sans-bold", **sh)]}
    icons = [{"name": f"card_icon_{i}", "symbol": f"{W}CardIcon", "x": 320 - 3 * 46 + i * 46 + 5, "y": 314} for i in range(6)]
    t.symbols[f"{W}Gamble"] = {
        "size": [640, PANEL_H],
        "layers": [{"shape": "rect", "width": 640, "height": PANEL_H, "fill": "#000000b8"},
                   {"drawing": "gamble_panel.svg", "x": 90, "y": 8},
                   txt(None, "DOUBLE UP", [100, 20, 440, 34], 26, gold, font="sans-bold", **sh),
                   txt(None, "GAMBLE AMOUNT", [112, 62, 150, 16], 12, lo, font="condensed-bold"),
                   txt("gamble_amount_txt", "0", [112, 78, 150, 32], 26, hi, font="sans-bold", **sh),
                   txt(None, "GAMBLE TO WIN", [378, 62, 150, 16], 12, lo, font="condensed-bold"),
                   txt("gamble_win_txt", "0", [378, 78, 150, 32], 26, gold, font="sans-bold", **sh),
                   {"name": "select_red_mc", "symbol": f"{W}GambleSelectRed", "x": 110, "y": 144, "visible": False},
                   {"name": "select_black_mc", "symbol": f"{W}GambleSelectBlack", "x": 394, "y": 144, "visible": False},
                   btn("red_btn", "RED", 118),
                   btn("black_btn", "BLACK", 402),
                   {"name": "card_mc", "symbol": f"{W}GambleCard", "x": 262, "y": 116},
                   txt(None, "HISTORY", [100, 292, 440, 16], 11, lo, font="condensed-bold")] + icons}
    t.symbols[f"{W}GambleSelectRed"] = {"size": [136, 96], "layers": [{"drawing": "select_red.svg"}]}
    t.symbols[f"{W}GambleSelectBlack"] = {"size": [136, 96], "layers": [{"drawing": "select_black.svg"}]}
    t.required[f"{W}Gamble"] = {
        "parts": ["card_mc", "select_red_mc", "select_black_mc", "gamble_win_txt", "gamble_amount_txt", "red_btn", "black_btn"] +
                 [f"card_icon_{i}" for i in range(6)],
        "texts": ["gamble_win_txt", "gamble_amount_txt"],
        "partFrames": dict([("card_mc", 5)] + [(f"card_icon_{i}", 4) for i in range(6)])}
    t.required[f"{W}GambleCard"] = {"frames": 5, "parts": ["back_mc@1"]}


def info_panel(t):
    t.draw("info_panel.svg", panel_svg(640, PANEL_H, t.pal, rx=20, strong=True))


# Under the pay table and info pages: the page dimmed down to the bottom bar, so that the reel
# frame does not show in the gap between the panel and the bar.
BACKDROP = {"shape": "rect", "width": PAGE_W, "height": 392, "fill": "#000000c8", "touch": False}


def pay_table(t):
    """The pay table: one cell per symbol, the wild and the bonus symbol (and the gorrel)
    in wide cells with their rule; "slot_<i>_<k>_txt" for every count that pays, and with
    doubled pays "slot_<i>_<k>_double_txt" beside it for the symbols the wild doubles."""
    W, p = t.word, t.pal
    gold, hi, lo, dbl = p["gold"], p["msgText"], p["msgSub"], p["double"]
    layers = [BACKDROP, {"drawing": "info_panel.svg"},
              txt(None, "PAY TABLE", [20, 12, 600, 30], 24, gold, font="sans-bold", shadow="#000000c0", shadowOffset=[1, 2])]
    if t.doubles:
        layers.append(txt(None, "PAYS PER LINE  ·  WITH WILD", [330, 18, 290, 20], 11, dbl, font="condensed-bold", align="right"))
    wide = [t.wild, t.bonus] + ([10] if t.key == "skarnel" else [])
    small = [i for i in range(t.n - 1, -1, -1) if i not in wide]
    cells = []
    col, row = 0, 0
    for i in wide + small:
        span = 2 if i in wide else 1
        if col + span > 4:
            col, row = 0, row + 1
        cells.append((i, col, row, span))
        col += span
    cw, ch, ox, oy = 150, 82, 20, 48
    required = []
    for i, c, r, span in cells:
        x, y = ox + c * cw, oy + r * ch
        w = cw * span - 6
        layers.append({"shape": "roundrect", "x": x, "y": y, "width": w, "height": ch - 6, "radius": 8,
                       "fill": "#00000059", "stroke": darker(p["accent"], 0.3), "strokeWidth": 1})
        # A cell with two columns of figures gives them the room they need at the largest bet:
        # its picture is smaller.
        two_cols = t.doubles and i not in (t.wild, t.bonus)
        if t.key == "skarnel" and i == 10:
            layers.append({"symbol": "SkarnelGorrelOpen", "x": x + 6, "y": y + 8, "scale": 0.6})
        elif two_cols:
            layers.append({"drawing": f"sym_{i}.svg", "x": x + 5, "y": y + 15, "width": 46, "height": 46})
        else:
            layers.append({"drawing": f"sym_{i}.svg", "x": x + 6, "y": y + 8, "width": 60, "height": 60})
        pays = [(k, t.pays[i][k - 1]) for k in range(5, 0, -1) if t.pays[i][k - 1] > 0]
        # Up to four rows at 17 px; a fifth (a wild that pays from one) closes them up to 14 px
        # so that every row stays inside the cell.
        step = 17 if len(pays) <= 4 else (ch - 12) // len(pays)
        ly = y + 6 + (4 - len(pays)) * 8 if len(pays) < 4 else y + (ch - 6 - step * len(pays)) // 2
        for k, _ in pays:
            name = f"slot_{i}_{k}_txt"
            required.append(name)
            # Each column of figures in a cell is one fit group: where the largest bet makes a figure
            # shrink, its whole column shrinks with it.
            col_group = 1 + 2 * cells.index((i, c, r, span))
            if two_cols:
                # Two right-aligned columns, the pay and the pay with the wild, kept apart so that
                # seven-digit pays never run into each other.
                layers.append(txt(None, str(k), [x + 50, ly, 10, step], 12, lo, font="condensed-bold", align="right"))
                layers.append(txt(name, "0", [x + 63, ly, 42, step], 12, gold, font="sans-bold", align="right",
                                  fitGroup=col_group))
                dname = f"slot_{i}_{k}_double_txt"
                required.append(dname)
                layers.append(txt(dname, "0", [x + 107, ly, 36, step], 11, dbl, font="condensed-bold", align="right",
                                  fitGroup=col_group + 1))
            else:
                layers.append(txt(None, str(k), [x + 68, ly, 12, step], 12, lo, font="condensed-bold", align="right"))
                # Wide cells end the figures well before their rule.
                width = 50 if span == 2 else 58
                layers.append(txt(name, "0", [x + 86, ly, width, step], 13, gold, font="sans-bold", align="left",
                                  fitGroup=col_group))
            ly += step
        if span == 2:
            # The rule takes the room right of the pays, or right of the picture when nothing pays.
            rx = x + 146 if pays else x + 76
            layers.append(txt(None, p["rules"][i], [rx, y + 6, x + w - 6 - rx, ch - 18], 11, hi, font="condensed-bold",
                              align="left", valign="middle", wrap=True, fit=False))
    t.symbols[f"{W}PayTable"] = {"size": [640, PANEL_H], "layers": layers}
    t.required[f"{W}PayTable"] = {"parts": required, "texts": required}


def info_pages(t):
    W, p = t.word, t.pal
    t.draw("lines.svg", lines_diagram_svg(t))
    gold, hi, lo = p["gold"], p["msgText"], p["msgSub"]
    pages = p["info"]
    names = [f"{W}Info"] if len(pages) == 1 else [f"{W}Info{k + 1}" for k in range(len(pages))]
    for name, page in zip(names, pages):
        layers = [BACKDROP, {"drawing": "info_panel.svg"},
                  txt(None, page["title"], [20, 12, 600, 30], 24, gold, font="sans-bold", shadow="#000000c0", shadowOffset=[1, 2])]
        # Blocks flow down the page: a heading, then its text (about 80 characters a line).
        y = 52
        for head, body in page["blocks"]:
            n = math.ceil(len(body) / 80)
            layers.append(txt(None, head, [36, y, 568, 20], 15, gold, font="condensed-bold", align="left"))
            layers.append(txt(None, body, [36, y + 20, 568, n * 17 + 4], 13, hi, font="sans", align="left", valign="top", wrap=True, fit=False))
            y += 20 + n * 17 + 14
        if page.get("icons"):
            icons = page["icons"]
            x0 = 320 - len(icons) * 45
            for k, i in enumerate(icons):
                if t.key == "skarnel" and i == 10:
                    layers.append({"symbol": "SkarnelGorrelOpen", "x": x0 + k * 90 + 9, "y": y, "scale": 0.72})
                else:
                    layers.append({"drawing": f"sym_{i}.svg", "x": x0 + k * 90 + 9, "y": y, "width": 72, "height": 72})
            y += 82
        if page.get("lines"):
            layers.append(txt(None, "THE NINE PAY LINES", [36, y, 568, 18], 15, gold, font="condensed-bold", align="left"))
            layers.append({"drawing": "lines.svg", "x": 37, "y": y + 24})
            y += 84
        assert y <= 356, f"{name}: the page overflows ({y})"
        layers.append(txt(None, page.get("foot", "PRESS INFO TO CLOSE"), [20, 358, 600, 18], 11, lo, font="condensed-bold"))
        t.symbols[name] = {"size": [640, PANEL_H], "layers": layers}
        t.required[name] = {}
    return names


def page(t):
    W, p = t.word, t.pal
    gold, hi, lo = p["gold"], p["msgText"], p["msgSub"]
    t.draw("bar.svg", bar_svg(t))
    t.draw("reel_frame.svg", reel_frame_svg(t))
    t.draw("logo.svg", logo_svg(t))
    label = lambda s, x, y, w: txt(None, s, [x, y, w, 12], 10, lo, font="condensed-bold")
    row_b = lambda s, name, box: [txt(None, s, [box[0] + 8, box[1], 60, box[3]], 11, lo, font="condensed-bold", align="left"),
                                  txt(name, "0", [box[0] + box[2] - 78, box[1], 70, box[3]], 18, gold, font="sans-bold", align="right",
                                      shadow="#000000b0", shadowOffset=[1, 1])]
    b = BOXES
    layers = []
    if t.key == "skarnel":
        layers.append({"name": "background_mc", "symbol": "SkarnelBackground"})
    else:
        t.draw("page_bg.svg", p["bg"]())
        layers.append({"drawing": "page_bg.svg"})
    layers += [
        {"drawing": "logo.svg", "x": 10, "y": 4, "touch": False},
        {"drawing": "reel_frame.svg", "x": REELS_X - 12, "y": REELS_Y - 12},
        {"name": "slots_mc", "symbol": f"{W}Slots", "x": REELS_X, "y": REELS_Y},
        {"name": "lines_win_mc", "symbol": f"{W}ReelsLayer", "x": REELS_X, "y": REELS_Y, "touch": False},
        {"name": "lines_bet_mc", "symbol": f"{W}ReelsLayer", "x": REELS_X, "y": REELS_Y, "touch": False},
    ]
    layers += [
        {"drawing": "bar.svg", "y": 392},
        label("CREDITS", b[0][0], 398, b[0][2]),
        txt("credits_txt", "0", [b[0][0] + 4, 408, b[0][2] - 8, 30], 24, gold, font="sans-bold", shadow="#000000b0", shadowOffset=[1, 2]),
        {"name": "message_mc", "symbol": f"{W}Message", "x": b[1][0], "y": b[1][1]},
        label("WIN", b[2][0], 398, b[2][2]),
        txt("win_txt", "", [b[2][0] + 4, 408, b[2][2] - 8, 30], 20, gold, font="sans-bold", shadow="#000000b0", shadowOffset=[1, 2]),
        {"name": "denomination_btn", "symbol": f"{W}DenominationBtn", "x": b[3][0], "y": b[3][1]},
        {"name": "currency_mc", "symbol": f"{W}Currency", "x": b[3][0] + 8, "y": b[3][1] + 4, "touch": False},
        txt(None, "DENOM", [b[3][0] + 46, b[3][1], 34, b[3][3]], 9, lo, font="condensed-bold", align="left"),
        txt("denomination_txt", "1", [b[3][0] + 74, b[3][1], 24, b[3][3]], 18, gold, font="sans-bold", align="right", touch=False),
        *row_b("BET/LINE", "bet_line_txt", b[4]),
        *row_b("LINES", "lines_bet_txt", b[5]),
        *row_b("TOTAL BET", "total_bet_txt", b[6]),
        # Two lines, so that the hint keeps a readable size in its box.
        txt(None, "HOLD START\nFOR AUTOPLAY", [b[7][0] + 4, b[7][1], b[7][2] - 8, b[7][3]], 10, lo, font="condensed-bold",
            alpha=0.8),
        {"name": "auto_mc", "symbol": f"{W}Auto", "x": b[7][0] + 4, "y": b[7][1] + 3, "visible": False},
        txt("win_action_type_txt", "", [420, 10, 210, 26], 17, hi, font="condensed-bold", align="right", shadow="#000000c0", shadowOffset=[1, 2]),
        txt("win_action_paid_txt", "", [420, 36, 210, 38], 32, gold, font="sans-bold", align="right", shadow="#000000c0", shadowOffset=[1, 2]),
        {"name": "red_bonus_message_mc", "symbol": f"{W}BonusBanner", "x": 240, "y": 6, "visible": False},
    ]
    if t.key == "velvanta":
        # The angel flies in from above the page, in front of the header and its banner.
        layers.append({"name": "bonus_animation_mc", "symbol": "VelvantaBonusAnimation", "x": REELS_X, "y": REELS_Y, "touch": False})
    if t.key not in ("skarnel", "velvanta"):
        layers.append({"name": "win_bonus_message_mc", "symbol": f"{W}BonusWin", "x": 240, "y": 35, "visible": False})
    if t.key != "skarnel":
        layers.append({"name": "main_bonus_message_mc", "symbol": f"{W}BonusMessage", "x": 110, "y": 124, "visible": False})
    layers += [{"name": "gamble_layer_mc", "symbol": f"{W}Layer", "x": 640},
               {"name": "pay_table_layer_mc", "symbol": f"{W}Layer"}]
    # The page clips its content: the double-up panel waits off its right edge.
    t.symbols[f"{W}Game"] = {"size": [PAGE_W, PAGE_H], "clip": [0, 0, PAGE_W, PAGE_H], "layers": layers}
    parts = ["credits_txt", "denomination_txt", "currency_mc", "denomination_btn", "bet_line_txt", "lines_bet_txt", "total_bet_txt",
             "win_txt", "win_action_type_txt", "win_action_paid_txt", "message_mc", "auto_mc", "slots_mc", "slots_mc.slots_layer",
             "lines_win_mc", "lines_bet_mc", "gamble_layer_mc", "pay_table_layer_mc", "red_bonus_message_mc"]
    texts = ["credits_txt", "denomination_txt", "bet_line_txt", "lines_bet_txt", "total_bet_txt", "win_txt",
             "win_action_type_txt", "win_action_paid_txt"]
    if t.key not in ("skarnel", "velvanta"):
        parts += ["win_bonus_message_mc", "win_bonus_message_mc.win_txt"]
    if t.key == "pelloro":
        parts += ["main_bonus_message_mc"]
    elif t.key != "skarnel":
        parts += ["main_bonus_message_mc", "main_bonus_message_mc.message_mc", "main_bonus_message_mc.win_txt"]
    if t.key == "skarnel":
        parts += ["background_mc", "background_mc.top_mc"]
    if t.key == "velvanta":
        parts += ["bonus_animation_mc.animation_mc", "bonus_animation_mc.animation_mc.angel_mc.heart_mc"]
    part_frames = {"message_mc": 9 if t.key == "skarnel" else 8}
    if t.key == "skarnel":
        part_frames["background_mc.top_mc"] = 2
    if t.key == "velvanta":
        part_frames["bonus_animation_mc.animation_mc"] = 674
    t.required[f"{W}Game"] = {"parts": parts, "texts": texts, "partFrames": part_frames}


def build(t):
    symbol_set(t)
    if t.key == "skarnel":
        gorrel(t)
        skarnel_background(t)
    message_area(t)
    small_symbols(t)
    if t.key == "pelloro":
        pelloro_main_bonus_message(t)
    elif t.key != "skarnel":
        main_bonus_message(t)
    if t.key == "velvanta":
        velvanta_hearts(t)
    gamble_panel(t)
    info_panel(t)
    pay_table(t)
    info_pages(t)
    page(t)
    t.write()


# ---------------------------------------------------------------- the five titles

ORV_PAYS = ([[0, 2, 5, 25, 100]] + [[0, 0, 5, 25, 100]] * 3 + [[0, 0, 10, 50, 125]] * 2 + [[0, 0, 15, 75, 250]] * 2 +
            [[0, 0, 20, 100, 400]] + [[0, 2, 25, 125, 750]] * 2 + [[0, 10, 250, 2500, 9000], [0, 2, 5, 20, 500]])
SKN_PAYS = ([[0, 0, 5, 20, 100]] * 3 + [[0, 0, 10, 40, 200]] * 2 +
            [[0, 5, 15, 65, 250], [0, 5, 25, 100, 500], [0, 5, 30, 200, 1000], [0, 10, 80, 1000, 5000], [0, 0, 2, 15, 50], [0] * 5])
VLV_PAYS = [[0, 0, 5, 25, 100], [0, 0, 5, 25, 100], [0, 0, 5, 25, 200], [0, 0, 10, 50, 200], [0, 0, 10, 50, 250],
            [0, 0, 20, 75, 500], [0, 0, 20, 75, 500], [0, 2, 25, 100, 500], [0, 5, 50, 300, 3000], [2, 10, 200, 2000, 10000],
            [0, 2, 5, 20, 400]]

LINE_RULES = ("Wins pay from the leftmost reel along the played lines; each line pays its highest win, and the wins "
              "of all lines add up. The bonus symbol pays anywhere on the reels, times the total bet.")


DOUBLE_UP = ("Any win of a paid game, and the total of the free games, can be doubled up to five times: guess the "
             "colour of the hidden card, red or black. A right guess doubles the win, a wrong one loses it.")


def emblem_anvil():
    return ('<circle cx="50" cy="50" r="46" fill="#2a1208" stroke="#ff9a3a" stroke-width="4"/>'
            '<path d="M20 40 L66 40 Q80 40 82 48 L64 52 L62 62 L70 72 L34 72 L42 62 L40 52 Q30 50 20 40 Z" fill="#c8ccd2"/>'
            '<path d="M40 30 Q50 16 60 30" stroke="#ff9a3a" stroke-width="4" fill="none"/>')


def emblem_shell():
    return ('<circle cx="50" cy="50" r="46" fill="#053a44" stroke="#f2d49b" stroke-width="4"/>'
            '<path d="M50 82 L20 58 Q16 34 34 24 Q50 16 66 24 Q84 34 80 58 Z" fill="#ffb8a0" stroke="#fff6ec" stroke-width="2"/>' +
            "".join(f'<path d="M50 80 L{50 + 30 * math.cos(math.radians(a)):.1f} {64 + 40 * math.sin(math.radians(a)):.1f}" stroke="#c2503a" stroke-width="2"/>'
                    for a in range(-150, -20, 26)))


def emblem_sun():
    return ('<circle cx="50" cy="50" r="46" fill="#3a1410" stroke="#ffd27a" stroke-width="4"/>' +
            "".join(f'<path d="M{50 + 22 * math.cos(a):.1f} {50 + 22 * math.sin(a):.1f} L{50 + 38 * math.cos(a):.1f} {50 + 38 * math.sin(a):.1f}" '
                    f'stroke="#ffb020" stroke-width="5" stroke-linecap="round"/>' for a in [k * math.pi / 6 for k in range(12)]) +
            '<circle cx="50" cy="50" r="18" fill="#ffd27a"/>')


def emblem_heart():
    return ('<circle cx="50" cy="50" r="46" fill="#3a0410" stroke="#e8a88a" stroke-width="4"/>'
            f'<path d="{HEART}" transform="translate(20 22) scale(0.6)" fill="#e8a88a" stroke="#ffe1cf" stroke-width="3"/>')


def emblem_flake():
    arm = '<path d="M50 50 L50 16 M50 26 L42 18 M50 26 L58 18" stroke="#f4f8ff" stroke-width="5" stroke-linecap="round" fill="none"/>'
    return ('<circle cx="50" cy="50" r="46" fill="#0a2a1e" stroke="#ffc861" stroke-width="4"/>' +
            "".join(f'<g transform="rotate({a} 50 50)">{arm}</g>' for a in range(0, 360, 60)))


TITLES = [
    Title("dravik", "Dravik", 13, 11, 12, dict(
        accent="#ff8a2a", gold="#ffd45a", glow="#ff7a1a", msgText="#ffe8d0", msgSub="#c8a890", warn="#ff6a4a", double="#ff9a5a",
        panel=("#2a1a14", "#0e0806"), bar=("#24140e", "#0a0504"), reel=("#241812", "#3c2a20"), cardBack=("#6a2a0a", "#2a0e04"),
        ribbon="#c2410c", ribbonText="#fff4d8", logo=("#eef0f4", "#8d939c", "#4a4e55"), logoStroke="#ff7a1a",
        logoFont=("DejaVu Sans", "normal"), tagline="THE NORTHERN FORGE", emblem=emblem_anvil(), bg=bg_dravik,
        rankMotif=motif_dravik, award=("15 FREE GAMES", "EVERY WIN TRIPLED", "+15 FREE GAMES"),
        rules={11: "THE FLAME IS WILD: it stands in for every symbol except the seal and doubles the line it completes.",
               12: "THE FORGE SEAL pays anywhere, times the total bet. 3 or more start 15 free games."},
        info=[{"title": "FREE GAMES", "lines": True, "blocks": [
            ("THE FORGE SEAL", "Three or more forge seals anywhere on the reels award 15 free games. The reels spin for every free "
                               "game and every free-game win is tripled. Three or more seals during free games add 15 more."),
            ("HOW LINES PAY", LINE_RULES)]}]),
        [("9", "#5ac8a0"), ("10", "#52aefc"), ("J", "#b07aff"), ("Q", "#ff5f6d"), ("K", "#ffb040"), ("A", "#ffd84a")],
        [dravik_shield, dravik_hammer, dravik_anvil, dravik_rune, dravik_wolf], dravik_wild, dravik_bonus, ORV_PAYS, False),
    Title("pelloro", "Pelloro", 13, 11, 12, dict(
        accent="#2fd3c8", gold="#ffe08a", glow="#5af0e0", msgText="#e8fffc", msgSub="#8ccfc8", warn="#ff8a7a", double="#ff9a8a",
        panel=("#0a4a58", "#032028"), bar=("#063844", "#021418"), reel=("#dff6f2", "#f6efe0"), cardBack=("#0a6a74", "#03303a"),
        ribbon="#ff6f61", ribbonText="#fffaf0", logo=("#ffd8c8", "#ff8a6a", "#e0503a"), logoStroke="#ffffff",
        logoFont=("DejaVu Serif", "normal"), tagline="LAGOON TREASURES", emblem=emblem_shell(), bg=bg_pelloro,
        rankMotif=motif_pelloro, award=("45 FREE GAMES", "", "+45 FREE GAMES"),
        rules={11: "THE PEARL CROWN is wild for every symbol except the map, and doubles the line it completes.",
               12: "THE TREASURE MAP pays anywhere, times the total bet. 3 or more start 45 free games."},
        info=[{"title": "FREE GAMES", "lines": True, "blocks": [
            ("THE TREASURE MAP", "Three or more treasure maps anywhere award 45 free games, played on the reels under the music of "
                                 "the lagoon. After a second map lands, the reels still turning spin longer. "
                                 "Three or more maps during free games add 45 more."),
            ("HOW LINES PAY", LINE_RULES)]}]),
        [("9", "#1aa88a"), ("10", "#2a7ad0"), ("J", "#8a5ad0"), ("Q", "#e0405a"), ("K", "#e8802a"), ("A", "#d0a020")],
        [pelloro_starfish, pelloro_shell, pelloro_pearl, pelloro_parrot, pelloro_ship], pelloro_wild, pelloro_bonus, ORV_PAYS, True),
    Title("skarnel", "Skarnel", 11, 8, 9, dict(
        accent="#f2a33a", gold="#ffd45a", glow="#ffb040", msgText="#fff0d8", msgSub="#d8a878", warn="#ff7a5a", double="#f2a33a",
        panel=("#4a2018", "#1a0a08"), bar=("#3a1810", "#140604"), reel=("#f6e2c0", "#fff4e0"), cardBack=("#a0401a", "#4a1808"),
        ribbon="#1a2a6a", ribbonText="#ffe8b0", logo=("#fff0c8", "#f6b84c", "#c0552e"), logoStroke="#4a1408",
        logoFont=("DejaVu Sans", "normal"), tagline="THE DUSK CARAVAN", emblem=emblem_sun(),
        rankMotif=motif_skarnel, award=("10 FREE GAMES", "", ""),
        rules={8: "THE SUN DISC is wild for every symbol except the oasis sign and the gorrel. It does not double.",
               9: "OASIS SIGNS pay on 3, 4 or 5 reels in a row from the left, times the total bet. 3 or more start 10 free games.",
               10: "THE GORREL lives on the middle reel. In paid games it winks; in free games it dances and doubles the free-games total."},
        info=[{"title": "FREE GAMES", "blocks": [
            ("THE OASIS", "Oasis signs on three or more reels in a row, from the leftmost reel, award 10 free games. "
                          "The night falls over the desert while they are played; they cannot be won again inside the series."),
            ("THE GORREL", "The gorrel only ever shows on the middle reel. In a free game it dances and doubles the whole "
                           "free-games total so far, the win of that game included."),
            ("HOW LINES PAY", LINE_RULES.replace("The bonus symbol pays anywhere on the reels",
                                                 "The oasis sign pays on reels in a row from the left") +
             " The sun disc stands in without doubling."),
        ], "foot": "PRESS INFO TO CLOSE"}]),
        [("10", "#3a8ad0"), ("J", "#5aa84a"), ("Q", "#c0303a"), ("K", "#8a4ab0"), ("A", "#e08a1a")],
        [skarnel_lantern, skarnel_coin, skarnel_camel], skarnel_wild, skarnel_bonus, SKN_PAYS, False),
    Title("velvanta", "Velvanta", 11, 9, 10, dict(
        accent="#e8a88a", gold="#ffd8a0", glow="#ff7a9a", msgText="#ffeee6", msgSub="#d8a0a0", warn="#ff8a9a", double="#e8a88a",
        panel=("#5a0a1a", "#1e0208"), bar=("#3a0612", "#120104"), reel=("#fff0ec", "#f6e0e4"), cardBack=("#9a1026", "#3a0410"),
        ribbon="#9a1026", ribbonText="#ffe1cf", logo=("#fff0e6", "#e8a88a", "#b76e5a"), logoStroke="#3a0410",
        logoFont=("DejaVu Serif", "italic"), tagline="THE VELVET BALLROOM", emblem=emblem_heart(), bg=bg_velvanta,
        rankFont="DejaVu Serif", rankMotif=motif_velvanta, award=("", "HEARTS MAY TURN SYMBOLS WILD", "MORE FREE GAMES"),
        rules={9: "THE HEART is wild for every symbol except the invitation. One heart on the first reel already pays.",
               10: "THE INVITATION pays anywhere, times the total bet. 3, 4 or 5 start 8, 15 or 20 free games."},
        info=[{"title": "FREE GAMES", "icons": [10, 9], "foot": "PRESS INFO FOR THE NEXT PAGE", "blocks": [
                  ("THE INVITATION", "Three, four or five invitations anywhere award 8, 15 or 20 free games. "
                                     "They can be won again during free games."),
                  ("THE ANGEL", "In free games the angel may carry a heart to each reel. Where it sets the heart down, the symbol "
                                "turns wild for that game. Hearts never land on a wild or on an invitation.")]},
              {"title": "RULES", "lines": True, "foot": "PRESS INFO TO CLOSE", "blocks": [
                  ("HOW LINES PAY", LINE_RULES + " The heart stands in without doubling; a single heart on the "
                                                 "first reel of a played line already pays 2 bets."),
                  ("DOUBLE UP", DOUBLE_UP)]}]),
        [("10", "#8a5ad0"), ("J", "#2a8a8a"), ("Q", "#d0204a"), ("K", "#c08a3a"), ("A", "#e8607a")],
        [velvanta_rose, velvanta_harp, velvanta_mask, velvanta_crown], velvanta_wild, velvanta_bonus, VLV_PAYS, False),
    Title("hollorin", "Hollorin", 13, 11, 12, dict(
        accent="#ffc861", gold="#ffd45a", glow="#ffe0a0", msgText="#f4f8ff", msgSub="#a8c8b8", warn="#ff7a7a", double="#a8d8ff",
        panel=("#123a2a", "#04140c"), bar=("#0e2e20", "#030c08"), reel=("#f4f8ff", "#e4eef0"), cardBack=("#1f6b45", "#0a2a1a"),
        ribbon="#d8283a", ribbonText="#fff8ec", logo=("#ffffff", "#d8f0ff", "#8ab8d8"), logoStroke="#0a2a1e",
        logoFont=("DejaVu Serif", "normal"), tagline="THE WINTER LODGE", emblem=emblem_flake(), bg=bg_hollorin,
        rankMotif=motif_hollorin, award=("15 FREE GAMES", "EVERY WIN TRIPLED", "+15 FREE GAMES"),
        rules={11: "THE SNOWFLAKE is wild for every symbol except the hearth, and doubles the line it completes.",
               12: "THE HEARTH pays anywhere, times the total bet. 3 or more start 15 free games."},
        info=[{"title": "FREE GAMES", "lines": True, "blocks": [
            ("THE HEARTH", "Three or more hearths anywhere award 15 free games. The lodge's music plays on from one free game "
                           "to the next, and every free-game win is tripled. Three or more hearths during free games add 15 more."),
            ("HOW LINES PAY", LINE_RULES)]}]),
        [("9", "#3aa868"), ("10", "#3a8ad0"), ("J", "#8a6ad0"), ("Q", "#d8283a"), ("K", "#d08a2a"), ("A", "#c8a030")],
        [hollorin_holly, hollorin_bell, hollorin_lantern, hollorin_tree, hollorin_stag], hollorin_wild, hollorin_bonus, ORV_PAYS, True),
]


if __name__ == "__main__":
    for title in TITLES:
        build(title)
        print(f"{title.key}: {len(title.symbols)} symbols, {len(title.files)} drawings")
