"""Drawings of Orvellan's thirteen reel symbols (100 x 100 design px each).

An old observatory at night: card ranks in jewel colours for the low symbols,
silver-rimmed medallions for the high ones (crescent moon, comet, owl, telescope,
astrolabe, ringed planet), a golden sun as the wild and a star chart as the bonus.
Each entry: (name, main colour for the win glow, svg body, defs).
"""
import math

SILVER_RIM = ('<linearGradient id="rim" x1="0" y1="0" x2="0" y2="1">'
              '<stop offset="0" stop-color="#ffffff"/><stop offset="0.45" stop-color="#c4cbe6"/>'
              '<stop offset="1" stop-color="#6c7396"/></linearGradient>')
SOFT = '<filter id="soft" x="-30%" y="-30%" width="160%" height="160%"><feGaussianBlur stdDeviation="2.2"/></filter>'


def radial(id_, inner, outer, cx=0.4, cy=0.35, r=0.75):
    return (f'<radialGradient id="{id_}" cx="{cx}" cy="{cy}" r="{r}">'
            f'<stop offset="0" stop-color="{inner}"/><stop offset="1" stop-color="{outer}"/></radialGradient>')


def linear(id_, stops, x2=0, y2=1):
    s = "".join(f'<stop offset="{o}" stop-color="{c}"/>' for o, c in stops)
    return f'<linearGradient id="{id_}" x1="0" y1="0" x2="{x2}" y2="{y2}">{s}</linearGradient>'


def star4(x, y, r, fill, opacity=1.0):
    k = r * 0.28
    return (f'<path d="M{x} {y - r} L{x + k} {y - k} L{x + r} {y} L{x + k} {y + k} L{x} {y + r} '
            f'L{x - k} {y + k} L{x - r} {y} L{x - k} {y - k} Z" fill="{fill}" opacity="{opacity}"/>')


def star5(x, y, r, inner=0.45):
    pts = []
    for i in range(10):
        a = -math.pi / 2 + i * math.pi / 5
        rr = r if i % 2 == 0 else r * inner
        pts.append(f"{x + rr * math.cos(a):.2f} {y + rr * math.sin(a):.2f}")
    return "M" + " L".join(pts) + " Z"


def medallion(inner, outer):
    """The round plate of a high symbol: a jewel-toned disc in a silver ring."""
    defs = radial("disc", inner, outer) + SILVER_RIM + SOFT
    body = ('<circle cx="50" cy="52" r="45" fill="#000000" opacity="0.45" filter="url(#soft)"/>'
            '<circle cx="50" cy="50" r="45" fill="url(#rim)"/>'
            '<circle cx="50" cy="50" r="41.5" fill="url(#disc)"/>'
            '<circle cx="50" cy="50" r="41.5" fill="none" stroke="#0b0a24" stroke-width="1.2" opacity="0.6"/>'
            '<path d="M18 34 A36 36 0 0 1 82 34" fill="none" stroke="#ffffff" stroke-width="2.5" opacity="0.16" stroke-linecap="round"/>')
    return body, defs


def card(text, light, dark, size=66, dy=0, spacing=0):
    """A low symbol: a card rank in a jewel colour with a dark outline and a star."""
    defs = linear("f", [(0, "#ffffff"), (0.18, light), (1, dark)]) + SOFT
    t = (f'font-family="DejaVu Serif" font-weight="bold" font-size="{size}" text-anchor="middle" '
         f'letter-spacing="{spacing}"')
    y = 74 + dy
    body = (f'<text x="50" y="{y + 2}" {t} fill="#000000" opacity="0.55" filter="url(#soft)">{text}</text>'
            f'<text x="50" y="{y}" {t} fill="none" stroke="#0b0820" stroke-width="6" stroke-linejoin="round">{text}</text>'
            f'<text x="50" y="{y}" {t} fill="url(#f)" stroke="{light}" stroke-width="1">{text}</text>'
            + star4(80, 20, 9, "#ffffff", 0.95) + star4(80, 20, 4, light))
    return body, defs


def moon():
    body, defs = medallion("#3b3a9e", "#0d0b38")
    defs += linear("m", [(0, "#ffffff"), (0.5, "#dfe2ff"), (1, "#9aa0d8")], x2=1, y2=1)
    defs += radial("mg", "#cfd4ff", "#cfd4ff00", 0.5, 0.5, 0.5)
    body += ('<circle cx="50" cy="50" r="36" fill="url(#mg)" opacity="0.35"/>'
             '<path d="M57 16 A34 34 0 1 0 84 62 A27 27 0 1 1 57 16 Z" fill="#0a0826" opacity="0.5" transform="translate(1.5 2)"/>'
             '<path d="M57 16 A34 34 0 1 0 84 62 A27 27 0 1 1 57 16 Z" fill="url(#m)" stroke="#ffffff" stroke-width="1.2"/>'
             '<circle cx="36" cy="60" r="4" fill="#9aa0d8" opacity="0.45"/><circle cx="30" cy="44" r="2.6" fill="#9aa0d8" opacity="0.4"/>'
             '<circle cx="44" cy="75" r="2.2" fill="#9aa0d8" opacity="0.4"/>'
             + star4(70, 40, 6, "#ffffff") + star4(76, 28, 3, "#e8ecff"))
    return "#b9c2ff", body, defs


def comet():
    body, defs = medallion("#1b5f86", "#04142c")
    defs += ('<linearGradient id="tail" x1="1" y1="0" x2="0" y2="1">'
             '<stop offset="0" stop-color="#ffffff" stop-opacity="0"/><stop offset="0.55" stop-color="#7fe6ff" stop-opacity="0.85"/>'
             '<stop offset="1" stop-color="#dffaff"/></linearGradient>')
    defs += radial("head", "#ffffff", "#5fd4ff", 0.45, 0.4, 0.6)
    defs += '<filter id="glow" x="-60%" y="-60%" width="220%" height="220%"><feGaussianBlur stdDeviation="4"/></filter>'
    body += ('<path d="M80 10 C62 28 44 42 28 52 L40 62 C54 46 68 30 80 10 Z" fill="#7fe6ff" opacity="0.5" filter="url(#glow)"/>'
             '<path d="M86 14 C70 26 52 44 36 56 L46 68 C58 50 74 32 86 14 Z" fill="url(#tail)" opacity="0.75"/>'
             '<path d="M80 10 C62 28 44 42 28 52 L40 62 C54 46 68 30 80 10 Z" fill="url(#tail)"/>'
             '<path d="M90 30 C76 40 62 52 50 62 L54 68 C64 58 78 44 90 30 Z" fill="url(#tail)" opacity="0.55"/>'
             '<circle cx="36" cy="64" r="16" fill="#7fe6ff" opacity="0.8" filter="url(#glow)"/>'
             '<circle cx="36" cy="64" r="12" fill="url(#head)" stroke="#ffffff" stroke-width="1.5"/>'
             + star4(66, 72, 5, "#ffffff") + star4(22, 30, 3.5, "#dffaff"))
    return "#7fe6ff", body, defs


def owl():
    body, defs = medallion("#6a3f1e", "#1c0c06")
    defs += linear("b", [(0, "#ffd08a"), (0.5, "#d9863a"), (1, "#7a3e14")])
    defs += radial("eye", "#fff6c8", "#ffb42e", 0.5, 0.5, 0.55)
    body += ('<path d="M28 30 L34 14 L42 27 Q50 24 58 27 L66 14 L72 30 Q82 44 78 64 Q72 86 50 88 Q28 86 22 64 Q18 44 28 30 Z" '
             'fill="url(#b)" stroke="#2a1206" stroke-width="2.5" stroke-linejoin="round"/>'
             '<path d="M30 60 Q26 74 36 84 Q32 70 38 60 Z" fill="#8a4a1a" opacity="0.8"/>'
             '<path d="M70 60 Q74 74 64 84 Q68 70 62 60 Z" fill="#8a4a1a" opacity="0.8"/>'
             '<path d="M40 66 Q50 60 60 66 Q56 80 50 82 Q44 80 40 66 Z" fill="#ffe2b0" opacity="0.55"/>'
             '<circle cx="38" cy="44" r="12" fill="#2a1206"/><circle cx="62" cy="44" r="12" fill="#2a1206"/>'
             '<circle cx="38" cy="44" r="9.5" fill="url(#eye)"/><circle cx="62" cy="44" r="9.5" fill="url(#eye)"/>'
             '<circle cx="38" cy="45" r="4.6" fill="#120600"/><circle cx="62" cy="45" r="4.6" fill="#120600"/>'
             '<circle cx="36.5" cy="43" r="1.6" fill="#ffffff"/><circle cx="60.5" cy="43" r="1.6" fill="#ffffff"/>'
             '<path d="M46 52 L54 52 L50 61 Z" fill="#ffcf4a" stroke="#2a1206" stroke-width="1.5" stroke-linejoin="round"/>')
    return "#ffb04a", body, defs


def telescope():
    body, defs = medallion("#7a1f2e", "#22040c")
    defs += linear("tube", [(0, "#ffe1b8"), (0.35, "#e08a4a"), (1, "#7a3412")])
    defs += linear("brass", [(0, "#fff4c0"), (1, "#b07a22")])
    body += ('<g stroke="#1a0606" stroke-width="2" stroke-linejoin="round">'
             '<path d="M50 58 L32 86" stroke-width="5" stroke="#2a0a0a"/><path d="M50 58 L68 86" stroke-width="5" stroke="#2a0a0a"/>'
             '<path d="M50 58 L50 88" stroke-width="5" stroke="#2a0a0a"/>'
             '<path d="M50 58 L32 86 M50 58 L68 86 M50 58 L50 88" stroke="url(#brass)" stroke-width="2.6"/>'
             '<g transform="rotate(-32 50 50)">'
             '<rect x="14" y="42" width="62" height="16" rx="3" fill="url(#tube)"/>'
             '<rect x="72" y="38" width="14" height="24" rx="3" fill="url(#tube)"/>'
             '<rect x="8" y="45" width="9" height="10" rx="2" fill="url(#brass)"/>'
             '<rect x="34" y="41" width="5" height="18" fill="url(#brass)"/><rect x="58" y="41" width="5" height="18" fill="url(#brass)"/>'
             '<ellipse cx="86" cy="50" rx="3" ry="11" fill="#bfe8ff"/>'
             '</g></g>'
             '<circle cx="50" cy="58" r="4" fill="url(#brass)" stroke="#1a0606" stroke-width="1.5"/>'
             + star4(24, 26, 5, "#ffffff") + star4(78, 72, 3, "#ffd9c0"))
    return "#ff8a5a", body, defs


def astrolabe():
    body, defs = medallion("#1e6a4a", "#03180e")
    defs += linear("g", [(0, "#fff6c4"), (0.5, "#e6c25a"), (1, "#8a6a1a")])
    rays = "".join(
        f'<line x1="{50 + 22 * math.cos(a):.1f}" y1="{50 + 22 * math.sin(a):.1f}" x2="{50 + 30 * math.cos(a):.1f}" '
        f'y2="{50 + 30 * math.sin(a):.1f}" stroke="#f2dc8a" stroke-width="1.4"/>'
        for a in [i * math.pi / 12 for i in range(24)])
    body += ('<circle cx="50" cy="50" r="33" fill="none" stroke="#0a1a10" stroke-width="7" opacity="0.6"/>'
             '<circle cx="50" cy="50" r="33" fill="none" stroke="url(#g)" stroke-width="5"/>'
             '<circle cx="50" cy="50" r="21" fill="none" stroke="url(#g)" stroke-width="2.5"/>'
             + rays +
             '<ellipse cx="50" cy="56" rx="18" ry="11" fill="none" stroke="#bff5d8" stroke-width="2"/>'
             '<path d="M50 17 L50 83" stroke="#0a1a10" stroke-width="5"/>'
             '<path d="M22 70 L78 30" stroke="#0a1a10" stroke-width="6" stroke-linecap="round"/>'
             '<path d="M22 70 L78 30" stroke="url(#g)" stroke-width="3.5" stroke-linecap="round"/>'
             '<path d="M50 17 L50 83" stroke="url(#g)" stroke-width="2.5"/>'
             '<circle cx="50" cy="50" r="5" fill="url(#g)" stroke="#0a1a10" stroke-width="1.5"/>'
             '<circle cx="50" cy="11" r="5" fill="none" stroke="url(#g)" stroke-width="3"/>'
             + star4(66, 66, 4, "#ffffff"))
    return "#6ff0a8", body, defs


def planet():
    body, defs = medallion("#5a1f7a", "#14041f")
    defs += radial("p", "#ffd0a0", "#c0306a", 0.35, 0.3, 0.8)
    defs += linear("ring", [(0, "#fff0d0"), (1, "#e080c0")], x2=1, y2=0)
    body += ('<ellipse cx="50" cy="52" rx="40" ry="12" fill="none" stroke="#14041f" stroke-width="7" transform="rotate(-18 50 52)"/>'
             '<ellipse cx="50" cy="52" rx="40" ry="12" fill="none" stroke="url(#ring)" stroke-width="4" transform="rotate(-18 50 52)"/>'
             '<circle cx="50" cy="50" r="24" fill="url(#p)" stroke="#14041f" stroke-width="2"/>'
             '<path d="M30 44 Q50 40 70 46" fill="none" stroke="#ffe0c0" stroke-width="2.5" opacity="0.5"/>'
             '<path d="M28 54 Q50 50 72 56" fill="none" stroke="#8a1a4a" stroke-width="3" opacity="0.45"/>'
             '<path d="M12 64 A40 12 -18 0 0 88 40" fill="none" stroke="#14041f" stroke-width="7" transform="rotate(0)" opacity="0"/>'
             '<path d="M13.5 63 Q50 70 86 41" fill="none" stroke="#14041f" stroke-width="6.5"/>'
             '<path d="M13.5 63 Q50 70 86 41" fill="none" stroke="url(#ring)" stroke-width="4"/>'
             + star4(22, 24, 5, "#ffffff") + star4(80, 78, 3.5, "#ffd6f0"))
    return "#ff7ac0", body, defs


def sun():
    defs = (radial("core", "#fffbe0", "#f0a018", 0.42, 0.38, 0.7)
            + linear("ray", [(0, "#fff4b0"), (1, "#e08a10")])
            + linear("rib", [(0, "#3a2a9a"), (1, "#120a4a")])
            + linear("gold", [(0, "#fff6c8"), (0.5, "#ffd24a"), (1, "#c88a14")])
            + '<filter id="glow" x="-40%" y="-40%" width="180%" height="180%"><feGaussianBlur stdDeviation="4"/></filter>'
            + SOFT)
    rays = []
    for i in range(16):
        a = i * math.pi / 8
        r1, r2, w = (46, 28, 0.17) if i % 2 == 0 else (38, 28, 0.15)
        p = [(50 + r1 * math.cos(a), 44 + r1 * math.sin(a)),
             (50 + r2 * math.cos(a + w), 44 + r2 * math.sin(a + w)),
             (50 + r2 * math.cos(a - w), 44 + r2 * math.sin(a - w))]
        rays.append("M" + " L".join(f"{x:.1f} {y:.1f}" for x, y in p) + " Z")
    body = ('<circle cx="50" cy="44" r="34" fill="#ffb020" opacity="0.55" filter="url(#glow)"/>'
            f'<path d="{" ".join(rays)}" fill="url(#ray)" stroke="#6a3a00" stroke-width="1.4" stroke-linejoin="round"/>'
            '<circle cx="50" cy="44" r="26" fill="url(#core)" stroke="#7a4400" stroke-width="2"/>'
            '<circle cx="50" cy="44" r="20" fill="none" stroke="#fff4c0" stroke-width="1.2" opacity="0.7"/>'
            '<path d="M6 70 L94 70 L88 80 L94 90 L6 90 L12 80 Z" fill="#000000" opacity="0.45" transform="translate(1 2)"/>'
            '<path d="M6 70 L94 70 L88 80 L94 90 L6 90 L12 80 Z" fill="url(#rib)" stroke="url(#gold)" stroke-width="2" stroke-linejoin="round"/>'
            '<text x="50" y="87" font-family="DejaVu Sans" font-weight="bold" font-size="18" text-anchor="middle" letter-spacing="2" '
            'fill="url(#gold)" stroke="#3a2000" stroke-width="0.6">WILD</text>')
    return "#ffd24a", body, defs


def star_chart():
    defs = (radial("chart", "#2f3f9a", "#0a0c30", 0.45, 0.4, 0.7)
            + linear("vrim", [(0, "#ffb8f0"), (0.5, "#c03aa0"), (1, "#5a0c4a")])
            + linear("rib", [(0, "#ff5a8a"), (1, "#8a0c3a")])
            + linear("gold", [(0, "#fff6c8"), (0.5, "#ffd24a"), (1, "#c88a14")])
            + '<filter id="glow" x="-60%" y="-60%" width="220%" height="220%"><feGaussianBlur stdDeviation="1.6"/></filter>'
            + SOFT)
    stars = [(30, 30), (44, 22), (60, 30), (70, 20), (66, 46), (48, 48), (34, 56), (56, 62)]
    links = [(0, 1), (1, 2), (2, 3), (2, 4), (4, 5), (5, 0), (5, 6), (5, 7)]
    lines = "".join(f'<line x1="{stars[a][0]}" y1="{stars[a][1]}" x2="{stars[b][0]}" y2="{stars[b][1]}"/>' for a, b in links)
    dots = "".join(f'<path d="{star5(x, y, 4.2 if i % 3 == 0 else 3)}" fill="#ffffff"/>' for i, (x, y) in enumerate(stars))
    glows = "".join(f'<circle cx="{x}" cy="{y}" r="4.5" fill="#9fd8ff"/>' for x, y in stars)
    body = ('<circle cx="50" cy="44" r="42" fill="#000000" opacity="0.45" filter="url(#soft)"/>'
            '<circle cx="50" cy="42" r="41" fill="url(#vrim)"/>'
            '<circle cx="50" cy="42" r="37" fill="url(#chart)"/>'
            '<circle cx="50" cy="42" r="30" fill="none" stroke="#8fa8ff" stroke-width="0.8" opacity="0.5"/>'
            '<circle cx="50" cy="42" r="20" fill="none" stroke="#8fa8ff" stroke-width="0.8" opacity="0.4"/>'
            '<path d="M13 42 L87 42 M50 5 L50 79" stroke="#8fa8ff" stroke-width="0.8" opacity="0.4"/>'
            f'<g stroke="#cfe4ff" stroke-width="1.3" opacity="0.85">{lines}</g>'
            f'<g filter="url(#glow)">{glows}</g>{dots}'
            '<path d="M4 68 L96 68 L90 79 L96 90 L4 90 L10 79 Z" fill="#000000" opacity="0.45" transform="translate(1 2)"/>'
            '<path d="M4 68 L96 68 L90 79 L96 90 L4 90 L10 79 Z" fill="url(#rib)" stroke="url(#gold)" stroke-width="2" stroke-linejoin="round"/>'
            '<text x="50" y="86" font-family="DejaVu Sans" font-weight="bold" font-size="17" text-anchor="middle" letter-spacing="1.5" '
            'fill="url(#gold)" stroke="#3a0010" stroke-width="0.6">BONUS</text>')
    return "#ff6ad0", body, defs


def symbols():
    """Thirteen (glow colour, body, defs) in symbol index order."""
    out = []
    for text, light, dark, kw in [
        ("10", "#a8c0ff", "#3a52b8", {"size": 56, "spacing": -4}),
        ("J", "#7ff5e2", "#14877e", {}),
        ("Q", "#e6b0ff", "#7436c4", {}),
        ("K", "#ffb0cc", "#b4326a", {}),
        ("A", "#ffe08a", "#c2741a", {}),
    ]:
        body, defs = card(text, light, dark, **kw)
        out.append((light, body, defs))
    for f in [moon, comet, owl, telescope, astrolabe, planet, sun, star_chart]:
        out.append(f())
    return out
