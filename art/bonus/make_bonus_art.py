#!/usr/bin/env python3
"""Writes the art of the two bonus rooms: the SVG drawings beside this script
and bonus.json, the symbols of the cards bonus and of the gamble room.

Run from anywhere: python3 art/bonus/make_bonus_art.py. The look follows the
shell and the lobby: deep navy panels, gold rims, heavy gold numbers.
"""
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))

# Values of the sixteen cards, by position (the game's cardsWins table).
CARDS_WINS = [1000, 50, 100, 200, 125, 300, 50, 125, 500, 100, 50, 200, 125, 300, 100, 125]

# Jewel colours of the card values: (light, mid, dark).
TIERS = {
    1000: ("#ffd0d0", "#e0283c", "#6a0614"),
    500: ("#f0d4ff", "#a040e0", "#3e0a66"),
    300: ("#d4ffe4", "#20b060", "#05502a"),
    200: ("#d4e8ff", "#2f7ae8", "#0a2a6a"),
    125: ("#d4fbff", "#1fb3c8", "#05505c"),
    100: ("#fff0cc", "#e89a20", "#6a3c05"),
    50: ("#f4f4f8", "#a8b0c4", "#40485c"),
}

# Ticket colours: (light, mid, dark, ink).
TICKETS = {
    "free": ("#fff3c0", "#f0c050", "#a06a14", "#5a3606"),
    "bronze": ("#ffd9b0", "#cd7f32", "#6e3a10", "#3e1e06"),
    "silver": ("#ffffff", "#c0c8d8", "#687088", "#262c3c"),
    "gold": ("#fff6c8", "#f3cf6a", "#9a6418", "#4a3004"),
}

SUIT_COLOURS = ["#e0283c", "#e0283c", "#1a1c2c", "#1a1c2c"]
SUIT_NAMES = ["diamonds", "hearts", "clubs", "spades"]

GOLD_RIM = ('<linearGradient id="rim" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#fff0b5"/>'
            '<stop offset="0.5" stop-color="#d9a949"/><stop offset="1" stop-color="#8a6020"/></linearGradient>')
PANEL = ('<linearGradient id="panel" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#22306a"/>'
         '<stop offset="1" stop-color="#080d28"/></linearGradient>')
SHADOW = '<filter id="shadow" x="-20%" y="-20%" width="140%" height="140%"><feGaussianBlur stdDeviation="3"/></filter>'
GLOW = '<filter id="glow" x="-30%" y="-30%" width="160%" height="160%"><feGaussianBlur stdDeviation="5"/></filter>'
FONT = 'font-family="DejaVu Sans" font-weight="bold"'


def svg(w, h, body, defs=""):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">'
            f'<defs>{defs}</defs>{body}</svg>\n')


def write(name, text):
    with open(os.path.join(HERE, name), "w") as f:
        f.write(text)


def suit_path(suit, cx, cy, s, fill, extra=""):
    """A suit shape about (cx, cy), s its height in pixels."""
    k = s / 70.0
    t = f'transform="translate({cx} {cy}) scale({k:.4f})"'
    if suit == 0:
        return f'<path {t} d="M0 -35 L25 0 L0 35 L-25 0 Z" fill="{fill}" {extra}/>'
    if suit == 1:
        return (f'<path {t} d="M0 32 C-10 20 -34 6 -34 -12 C-34 -26 -22 -34 -12 -34 C-5 -34 -1 -29 0 -24 '
                f'C1 -29 5 -34 12 -34 C22 -34 34 -26 34 -12 C34 6 10 20 0 32 Z" fill="{fill}" {extra}/>')
    if suit == 2:
        return (f'<g {t} fill="{fill}" {extra}><circle cx="0" cy="-17" r="14"/><circle cx="-16" cy="5" r="14"/>'
                f'<circle cx="16" cy="5" r="14"/><circle cx="0" cy="0" r="8"/>'
                f'<path d="M-3 2 L3 2 L9 34 L-9 34 Z"/></g>')
    return (f'<g {t} fill="{fill}" {extra}><path d="M0 -35 C-4 -26 -34 -10 -34 6 C-34 18 -24 24 -15 24 '
            f'C-8 24 -3 20 -1 16 L0 16 L1 16 C3 20 8 24 15 24 C24 24 34 18 34 6 C34 -10 4 -26 0 -35 Z"/>'
            f'<path d="M-3 12 L3 12 L9 35 L-9 35 Z"/></g>')


# ---------------------------------------------------------------- cards bonus

def cards_page_bg():
    defs = (PANEL + GOLD_RIM + SHADOW + GLOW +
            '<linearGradient id="sky" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#1c1546"/>'
            '<stop offset="0.55" stop-color="#0a0c2a"/><stop offset="1" stop-color="#03040e"/></linearGradient>'
            '<radialGradient id="halo" cx="140" cy="30" r="260" gradientUnits="userSpaceOnUse">'
            '<stop offset="0" stop-color="#7a4cc0" stop-opacity="0.45"/><stop offset="1" stop-color="#000" stop-opacity="0"/>'
            '</radialGradient>'
            '<linearGradient id="gold" x1="0" y1="10" x2="0" y2="44" gradientUnits="userSpaceOnUse">'
            '<stop offset="0" stop-color="#fff6c8"/><stop offset="0.45" stop-color="#f3cf6a"/>'
            '<stop offset="0.6" stop-color="#c8902c"/><stop offset="1" stop-color="#9a6418"/></linearGradient>'
            '<linearGradient id="rule" x1="0" y1="0" x2="1" y2="0"><stop offset="0" stop-color="#e8c060" stop-opacity="0"/>'
            '<stop offset="0.5" stop-color="#f6d784"/><stop offset="1" stop-color="#e8c060" stop-opacity="0"/></linearGradient>')
    body = ('<rect width="640" height="480" fill="url(#sky)"/><rect width="640" height="480" fill="url(#halo)"/>'
            '<g fill="#fff" opacity="0.55"><circle cx="30" cy="60" r="1"/><circle cx="250" cy="20" r="0.8"/>'
            '<circle cx="190" cy="90" r="0.9"/><circle cx="70" cy="470" r="0.8"/><circle cx="260" cy="300" r="0.7"/></g>'
            # The title stands centred over the left column, clear of the card grid's panel.
            f'<text x="139" y="39" text-anchor="middle" {FONT.replace("DejaVu Sans", "DejaVu Serif")} font-size="24" '
            'letter-spacing="2" fill="#f3cf6a" opacity="0.5" filter="url(#glow)">CARDS BONUS</text>'
            f'<text x="139" y="39" text-anchor="middle" {FONT.replace("DejaVu Sans", "DejaVu Serif")} font-size="24" '
            'letter-spacing="2" fill="url(#gold)" stroke="#5a3a0a" stroke-width="0.6">CARDS BONUS</text>'
            '<rect x="16" y="48" width="250" height="1.5" fill="url(#rule)"/>'
            # balance panel
            '<rect x="12" y="58" width="258" height="50" rx="10" fill="#000" opacity="0.5" filter="url(#shadow)"/>'
            '<rect x="10" y="56" width="258" height="50" rx="10" fill="url(#rim)"/>'
            '<rect x="12" y="58" width="254" height="46" rx="9" fill="url(#panel)"/>'
            '<rect x="90" y="64" width="168" height="34" rx="7" fill="#02040d" opacity="0.75"/>'
            f'<text x="22" y="86" {FONT} font-size="11" letter-spacing="2" fill="#b8c4e6">BALANCE</text>'
            # ticket panel
            '<rect x="12" y="118" width="258" height="268" rx="12" fill="#000" opacity="0.45" filter="url(#shadow)"/>'
            '<rect x="10" y="116" width="258" height="268" rx="12" fill="url(#rim)" opacity="0.9"/>'
            '<rect x="12" y="118" width="254" height="264" rx="11" fill="#0b1030"/>'
            f'<text x="139" y="134" text-anchor="middle" {FONT} font-size="10" letter-spacing="3" '
            'fill="#b8c4e6">CHOOSE A TICKET</text>'
            '<rect x="30" y="139" width="218" height="1" fill="url(#rule)"/>'
            # rule panel
            '<rect x="10" y="392" width="258" height="42" rx="9" fill="#140c34" stroke="#6a5aa0" stroke-width="1"/>')
    write("cards_bg.svg", svg(640, 480, body, defs))


def cards_table(name, felt_top, felt_bottom, rim_a, rim_b, emblem):
    defs = (f'<linearGradient id="felt" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="{felt_top}"/>'
            f'<stop offset="1" stop-color="{felt_bottom}"/></linearGradient>'
            f'<linearGradient id="trim" x1="0" y1="0" x2="1" y2="1"><stop offset="0" stop-color="{rim_a}"/>'
            f'<stop offset="0.5" stop-color="{rim_b}"/><stop offset="1" stop-color="{rim_a}"/></linearGradient>'
            '<radialGradient id="light" cx="175" cy="150" r="300" gradientUnits="userSpaceOnUse">'
            '<stop offset="0" stop-color="#ffffff" stop-opacity="0.16"/><stop offset="1" stop-color="#000" stop-opacity="0"/>'
            '</radialGradient>' + SHADOW)
    pattern = "".join(
        f'<path d="M{x} {y - 7} L{x + 5} {y} L{x} {y + 7} L{x - 5} {y} Z" fill="{rim_b}" opacity="0.07"/>'
        for x in range(30, 350, 40) for y in range(30, 470, 44))
    body = ('<rect x="4" y="6" width="346" height="466" rx="18" fill="#000" opacity="0.6" filter="url(#shadow)"/>'
            '<rect x="2" y="2" width="346" height="466" rx="18" fill="url(#trim)"/>'
            '<rect x="6" y="6" width="338" height="458" rx="15" fill="url(#felt)"/>'
            f'{pattern}<rect x="6" y="6" width="338" height="458" rx="15" fill="url(#light)"/>'
            f'<rect x="12" y="12" width="326" height="446" rx="12" fill="none" stroke="{rim_b}" stroke-opacity="0.35" '
            'stroke-width="1" stroke-dasharray="6 4"/>'
            f'<text x="175" y="246" text-anchor="middle" {FONT} font-size="40" letter-spacing="6" fill="{rim_b}" '
            f'opacity="0.12">{emblem}</text>')
    write(name, svg(350, 470, body, defs))


def ticket_svg(name, kind, state, title, subtitle):
    """A ticket row 190 x 60: state 'lit', 'dim' or 'count'."""
    light, mid, dark, ink = TICKETS[kind]
    if state == "dim":
        light, mid, dark, ink = "#5a6078", "#3a3f55", "#22263a", "#8890a8"
    elif state == "count":
        light, mid, dark, ink = "#d8ccaa", "#a08c58", "#5a4a24", "#2e2208"
    defs = (f'<linearGradient id="t" x1="0" y1="0" x2="1" y2="1"><stop offset="0" stop-color="{light}"/>'
            f'<stop offset="0.5" stop-color="{mid}"/><stop offset="1" stop-color="{dark}"/></linearGradient>'
            + GLOW + SHADOW)
    glow = ""
    if state == "lit":
        glow = (f'<path d="M6 8 H120 A7 7 0 0 0 134 8 H186 V52 H134 A7 7 0 0 0 120 52 H6 Z" fill="{mid}" '
                'opacity="0.55" filter="url(#glow)"/>')
    star = ('<path d="M30 17 l3.5 8 8.7 .8 -6.6 5.7 2 8.5 -7.6 -4.5 -7.6 4.5 2 -8.5 -6.6 -5.7 8.7 -.8 z" '
            f'fill="{ink}" opacity="0.85"/>')
    body = (glow +
            '<path d="M6 10 H120 A7 7 0 0 0 134 10 H186 V54 H134 A7 7 0 0 0 120 54 H6 Z" fill="#000" opacity="0.45" '
            'filter="url(#shadow)"/>'
            f'<path d="M4 6 H120 A7 7 0 0 0 134 6 H186 V50 H134 A7 7 0 0 0 120 50 H4 Z" fill="url(#t)" '
            f'stroke="{light}" stroke-width="1.4"/>'
            f'<line x1="127" y1="14" x2="127" y2="42" stroke="{ink}" stroke-width="1.2" stroke-dasharray="3 3" opacity="0.6"/>'
            f'<rect x="10" y="11" width="106" height="34" rx="4" fill="none" stroke="{ink}" stroke-opacity="0.35"/>'
            + star +
            f'<text x="48" y="27" {FONT} font-size="12" letter-spacing="1" fill="{ink}">{title}</text>'
            f'<text x="48" y="40" {FONT} font-size="8" letter-spacing="1" fill="{ink}" opacity="0.85">{subtitle}</text>')
    write(name, svg(190, 60, body, defs))


def ticket_glow():
    body = ('<path d="M6 8 H120 A7 7 0 0 0 134 8 H186 V52 H134 A7 7 0 0 0 120 52 H6 Z" fill="#ffd45a" '
            'opacity="0.8" filter="url(#glow)"/>')
    write("ticket_glow.svg", svg(190, 60, body, GLOW))


def multiplier_highlight(name, row):
    """The glowing band behind the ticket row in play (rows 1-3), 246 x 240."""
    y = 10 + row * 62
    defs = ('<linearGradient id="band" x1="0" y1="0" x2="1" y2="0"><stop offset="0" stop-color="#f3cf6a" stop-opacity="0.05"/>'
            '<stop offset="0.5" stop-color="#f3cf6a" stop-opacity="0.35"/><stop offset="1" stop-color="#f3cf6a" stop-opacity="0.05"/>'
            '</linearGradient>' + GLOW)
    body = (f'<rect x="2" y="{y}" width="242" height="56" rx="10" fill="url(#band)" filter="url(#glow)"/>'
            f'<rect x="2" y="{y}" width="242" height="56" rx="10" fill="none" stroke="#ffe9a0" stroke-width="2"/>')
    write(name, svg(246, 260, body, defs))


def card_back():
    defs = ('<linearGradient id="b" x1="0" y1="0" x2="1" y2="1"><stop offset="0" stop-color="#2a3a8a"/>'
            '<stop offset="1" stop-color="#0a1240"/></linearGradient>' + GOLD_RIM + SHADOW +
            '<pattern id="lat" width="10" height="10" patternUnits="userSpaceOnUse">'
            '<path d="M0 5 L5 0 L10 5 L5 10 Z" fill="none" stroke="#d9a949" stroke-opacity="0.35" stroke-width="0.8"/></pattern>')
    body = ('<rect x="3" y="4" width="76" height="106" rx="8" fill="#000" opacity="0.55" filter="url(#shadow)"/>'
            '<rect x="1" y="1" width="78" height="108" rx="8" fill="url(#rim)"/>'
            '<rect x="3.5" y="3.5" width="73" height="103" rx="6.5" fill="url(#b)"/>'
            '<rect x="8" y="8" width="64" height="94" rx="4" fill="url(#lat)" stroke="#d9a949" stroke-opacity="0.7"/>'
            '<ellipse cx="40" cy="55" rx="20" ry="26" fill="#0a1240" stroke="#f3cf6a" stroke-width="1.5"/>'
            f'<text x="40" y="63" text-anchor="middle" font-family="DejaVu Serif" font-weight="bold" font-size="24" '
            'fill="#f3cf6a">T</text>')
    write("card_back.svg", svg(80, 110, body, defs))


def card_front():
    defs = ('<linearGradient id="f" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#fffdf4"/>'
            '<stop offset="1" stop-color="#efe2c0"/></linearGradient>' + GOLD_RIM + SHADOW)
    body = ('<rect x="3" y="4" width="76" height="106" rx="8" fill="#000" opacity="0.55" filter="url(#shadow)"/>'
            '<rect x="1" y="1" width="78" height="108" rx="8" fill="url(#rim)"/>'
            '<rect x="3.5" y="3.5" width="73" height="103" rx="6.5" fill="url(#f)"/>'
            '<rect x="7" y="7" width="66" height="96" rx="4" fill="none" stroke="#c8902c" stroke-opacity="0.6"/>')
    write("card_front.svg", svg(80, 110, body, defs))


def card_value(position):
    value = CARDS_WINS[position]
    light, mid, dark = TIERS[value]
    defs = (f'<radialGradient id="g" cx="0.35" cy="0.3" r="0.8"><stop offset="0" stop-color="{light}"/>'
            f'<stop offset="0.55" stop-color="{mid}"/><stop offset="1" stop-color="{dark}"/></radialGradient>' + GLOW)
    # Four digits stay inside the card's inner rim (66 px).
    size = 21 if value >= 1000 else 28
    jewel = ('<path d="M40 14 L58 30 L40 48 L22 30 Z" fill="url(#g)" stroke="#ffffff" stroke-opacity="0.7" stroke-width="1"/>'
             '<path d="M40 14 L48 30 L40 48 L32 30 Z" fill="#ffffff" opacity="0.18"/>'
             '<path d="M22 30 H58" stroke="#ffffff" stroke-opacity="0.35" stroke-width="0.8"/>')
    crown = ""
    if value >= 500:
        crown = (f'<path d="M28 12 L32 4 L36 10 L40 2 L44 10 L48 4 L52 12 Z" fill="{mid}" stroke="{dark}" '
                 'stroke-width="0.8"/>')
    body = (f'<ellipse cx="40" cy="30" rx="22" ry="20" fill="{mid}" opacity="0.35" filter="url(#glow)"/>' + jewel + crown +
            f'<text x="40" y="79" text-anchor="middle" {FONT} font-size="{size}" fill="{dark}" stroke="{dark}" '
            f'stroke-width="0.6">{value}</text>'
            f'<text x="40" y="95" text-anchor="middle" {FONT} font-size="8" letter-spacing="2" fill="{dark}" '
            'opacity="0.8">CREDITS</text>')
    write(f"value_{position:02d}.svg", svg(80, 110, body, defs))


def card_sparkle():
    defs = GLOW
    body = ('<rect x="1" y="1" width="78" height="108" rx="8" fill="none" stroke="#fff3b0" stroke-width="3" '
            'filter="url(#glow)"/><rect x="1" y="1" width="78" height="108" rx="8" fill="none" stroke="#ffe27a" '
            'stroke-width="1.5"/>')
    write("card_glow.svg", svg(80, 110, body, defs))


def message_panel():
    defs = (PANEL + GOLD_RIM + SHADOW + GLOW +
            '<linearGradient id="gold" x1="0" y1="18" x2="0" y2="48" gradientUnits="userSpaceOnUse">'
            '<stop offset="0" stop-color="#fff6c8"/><stop offset="0.5" stop-color="#f3cf6a"/>'
            '<stop offset="1" stop-color="#9a6418"/></linearGradient>')
    body = ('<rect x="6" y="10" width="300" height="196" rx="18" fill="#000" opacity="0.7" filter="url(#shadow)"/>'
            '<rect x="2" y="2" width="300" height="196" rx="18" fill="url(#rim)"/>'
            '<rect x="6" y="6" width="292" height="188" rx="15" fill="url(#panel)"/>'
            '<rect x="14" y="12" width="276" height="40" rx="11" fill="#ffffff" opacity="0.06"/>'
            f'<text x="152" y="44" text-anchor="middle" {FONT} font-size="26" letter-spacing="5" fill="#f3cf6a" '
            'opacity="0.6" filter="url(#glow)">YOU WIN</text>'
            f'<text x="152" y="44" text-anchor="middle" {FONT} font-size="26" letter-spacing="5" fill="url(#gold)" '
            'stroke="#5a3a0a" stroke-width="0.6">YOU WIN</text>'
            '<rect x="22" y="60" width="260" height="56" rx="10" fill="#02040d" opacity="0.8" stroke="#8a6020"/>')
    write("message_panel.svg", svg(304, 200, body, defs))


def button(name, w, h, label, top, bottom, ink="#2a1800", size=15, rim=True):
    defs = (f'<linearGradient id="b" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="{top}"/>'
            f'<stop offset="1" stop-color="{bottom}"/></linearGradient>' + GOLD_RIM + SHADOW)
    r = min(12, h // 3)
    body = (f'<rect x="3" y="4" width="{w - 4}" height="{h - 4}" rx="{r}" fill="#000" opacity="0.5" filter="url(#shadow)"/>'
            + (f'<rect x="1" y="1" width="{w - 4}" height="{h - 4}" rx="{r}" fill="url(#rim)"/>' if rim else "") +
            f'<rect x="3" y="3" width="{w - 8}" height="{h - 8}" rx="{r - 2}" fill="url(#b)"/>'
            f'<rect x="7" y="5" width="{w - 16}" height="{(h - 8) // 2 - 2}" rx="{r - 4}" fill="#ffffff" opacity="0.16"/>'
            f'<text x="{(w - 2) / 2}" y="{(h - 2) / 2 + size * 0.36}" text-anchor="middle" {FONT} font-size="{size}" '
            f'letter-spacing="2" fill="{ink}">{label}</text>')
    write(name, svg(w, h, body, defs))


# ---------------------------------------------------------------- gamble room

def gamble_bg():
    defs = (PANEL + GOLD_RIM + SHADOW + GLOW +
            '<linearGradient id="sky" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#3a0c22"/>'
            '<stop offset="0.5" stop-color="#140620"/><stop offset="1" stop-color="#04030c"/></linearGradient>'
            '<radialGradient id="spot" cx="320" cy="200" r="230" gradientUnits="userSpaceOnUse">'
            '<stop offset="0" stop-color="#ffcf70" stop-opacity="0.22"/><stop offset="1" stop-color="#000" stop-opacity="0"/>'
            '</radialGradient>'
            '<linearGradient id="gold" x1="0" y1="10" x2="0" y2="44" gradientUnits="userSpaceOnUse">'
            '<stop offset="0" stop-color="#fff6c8"/><stop offset="0.45" stop-color="#f3cf6a"/>'
            '<stop offset="0.6" stop-color="#c8902c"/><stop offset="1" stop-color="#9a6418"/></linearGradient>'
            '<linearGradient id="rule" x1="0" y1="0" x2="1" y2="0"><stop offset="0" stop-color="#e8c060" stop-opacity="0"/>'
            '<stop offset="0.5" stop-color="#f6d784"/><stop offset="1" stop-color="#e8c060" stop-opacity="0"/></linearGradient>')

    def panel(x, y, w, h):
        return (f'<rect x="{x + 2}" y="{y + 3}" width="{w}" height="{h}" rx="12" fill="#000" opacity="0.5" filter="url(#shadow)"/>'
                f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="12" fill="url(#rim)"/>'
                f'<rect x="{x + 2}" y="{y + 2}" width="{w - 4}" height="{h - 4}" rx="11" fill="url(#panel)"/>')

    body = ('<rect width="640" height="480" fill="url(#sky)"/><rect width="640" height="480" fill="url(#spot)"/>'
            '<g stroke="#f3cf6a" stroke-opacity="0.05" stroke-width="12">'
            '<line x1="320" y1="-40" x2="120" y2="480"/><line x1="320" y1="-40" x2="520" y2="480"/>'
            '<line x1="320" y1="-40" x2="320" y2="480"/></g>'
            f'<text x="320" y="38" text-anchor="middle" font-family="DejaVu Serif" font-weight="bold" font-size="30" '
            'letter-spacing="8" fill="#f3cf6a" opacity="0.5" filter="url(#glow)">GAMBLE</text>'
            f'<text x="320" y="38" text-anchor="middle" font-family="DejaVu Serif" font-weight="bold" font-size="30" '
            'letter-spacing="8" fill="url(#gold)" stroke="#5a3a0a" stroke-width="0.6">GAMBLE</text>'
            '<rect x="200" y="46" width="240" height="1.5" fill="url(#rule)"/>'
            + panel(10, 10, 170, 58) +
            f'<text x="22" y="28" {FONT} font-size="10" letter-spacing="2" fill="#b8c4e6">BALANCE</text>'
            '<rect x="18" y="32" width="154" height="30" rx="6" fill="#02040d" opacity="0.75"/>'
            + panel(460, 10, 170, 58) +
            f'<text x="472" y="28" {FONT} font-size="10" letter-spacing="2" fill="#b8c4e6">AT STAKE</text>'
            '<rect x="468" y="32" width="154" height="30" rx="6" fill="#02040d" opacity="0.75"/>'
            # colour panel and suit panel
            + panel(14, 100, 180, 250) +
            f'<text x="104" y="122" text-anchor="middle" {FONT} font-size="11" letter-spacing="3" fill="#ffd9e0">COLOUR  x2</text>'
            '<rect x="26" y="300" width="156" height="38" rx="7" fill="#02040d" opacity="0.8"/>'
            f'<text x="34" y="314" {FONT} font-size="8" letter-spacing="1" fill="#b8c4e6">WIN</text>'
            + panel(446, 100, 180, 250) +
            f'<text x="536" y="122" text-anchor="middle" {FONT} font-size="11" letter-spacing="3" fill="#ffd9e0">SUIT  x4</text>'
            '<rect x="458" y="300" width="156" height="38" rx="7" fill="#02040d" opacity="0.8"/>'
            f'<text x="466" y="314" {FONT} font-size="8" letter-spacing="1" fill="#b8c4e6">WIN</text>'
            # card pedestal
            '<ellipse cx="320" cy="352" rx="110" ry="16" fill="#000" opacity="0.5" filter="url(#shadow)"/>'
            '<rect x="226" y="80" width="188" height="262" rx="16" fill="none" stroke="#f3cf6a" stroke-opacity="0.35" '
            'stroke-dasharray="5 4"/>'
            # history strip
            + panel(180, 372, 280, 96) +
            f'<text x="320" y="390" text-anchor="middle" {FONT} font-size="10" letter-spacing="3" fill="#b8c4e6">LAST CARDS</text>')
    write("gamble_bg.svg", svg(640, 480, body, defs))


def gamble_card(face):
    """face -1 the back, else the suit."""
    if face < 0:
        defs = ('<linearGradient id="b" x1="0" y1="0" x2="1" y2="1"><stop offset="0" stop-color="#8a1630"/>'
                '<stop offset="1" stop-color="#2a0410"/></linearGradient>' + GOLD_RIM + SHADOW +
                '<pattern id="lat" width="14" height="14" patternUnits="userSpaceOnUse">'
                '<path d="M0 7 L7 0 L14 7 L7 14 Z" fill="none" stroke="#f3cf6a" stroke-opacity="0.35" stroke-width="1"/></pattern>')
        body = ('<rect x="5" y="7" width="168" height="244" rx="14" fill="#000" opacity="0.6" filter="url(#shadow)"/>'
                '<rect x="1" y="1" width="170" height="246" rx="14" fill="url(#rim)"/>'
                '<rect x="5" y="5" width="162" height="238" rx="11" fill="url(#b)"/>'
                '<rect x="14" y="14" width="144" height="220" rx="7" fill="url(#lat)" stroke="#f3cf6a" stroke-opacity="0.7"/>'
                '<circle cx="86" cy="124" r="42" fill="#2a0410" stroke="#f3cf6a" stroke-width="2"/>'
                f'<text x="86" y="142" text-anchor="middle" font-family="DejaVu Serif" font-weight="bold" font-size="50" '
                'fill="#f3cf6a">?</text>')
        write("gamble_card_back.svg", svg(172, 248, body, defs))
        return
    colour = SUIT_COLOURS[face]
    defs = ('<linearGradient id="f" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#fffdf4"/>'
            '<stop offset="1" stop-color="#efe2c0"/></linearGradient>' + GOLD_RIM + SHADOW + GLOW)
    corner = (f'<text x="20" y="38" text-anchor="middle" {FONT} font-size="20" fill="{colour}">A</text>'
              + suit_path(face, 20, 54, 18, colour) +
              f'<g transform="rotate(180 86 124)"><text x="20" y="38" text-anchor="middle" {FONT} font-size="20" '
              f'fill="{colour}">A</text>' + suit_path(face, 20, 54, 18, colour) + '</g>')
    body = ('<rect x="5" y="7" width="168" height="244" rx="14" fill="#000" opacity="0.6" filter="url(#shadow)"/>'
            '<rect x="1" y="1" width="170" height="246" rx="14" fill="url(#rim)"/>'
            '<rect x="5" y="5" width="162" height="238" rx="11" fill="url(#f)"/>'
            '<rect x="10" y="10" width="152" height="228" rx="8" fill="none" stroke="#c8902c" stroke-opacity="0.6"/>'
            + suit_path(face, 86, 124, 96, colour, 'opacity="0.35" filter="url(#glow)"')
            + suit_path(face, 86, 124, 96, colour) + corner)
    write(f"gamble_card_{SUIT_NAMES[face]}.svg", svg(172, 248, body, defs))


def colour_button(name, label, top, bottom, suit_a, suit_b, ink):
    defs = (f'<linearGradient id="b" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="{top}"/>'
            f'<stop offset="1" stop-color="{bottom}"/></linearGradient>' + GOLD_RIM + SHADOW)
    body = ('<rect x="3" y="4" width="152" height="76" rx="12" fill="#000" opacity="0.5" filter="url(#shadow)"/>'
            '<rect x="1" y="1" width="154" height="76" rx="12" fill="url(#rim)"/>'
            '<rect x="3.5" y="3.5" width="149" height="71" rx="10" fill="url(#b)"/>'
            '<rect x="8" y="6" width="140" height="30" rx="8" fill="#ffffff" opacity="0.14"/>'
            + suit_path(suit_a, 24, 39, 26, ink, 'opacity="0.9"') + suit_path(suit_b, 132, 39, 26, ink, 'opacity="0.9"') +
            f'<text x="78" y="45" text-anchor="middle" {FONT} font-size="17" letter-spacing="2" fill="{ink}">{label}</text>')
    write(name, svg(158, 80, body, defs))


def suit_button(suit):
    colour = SUIT_COLOURS[suit]
    defs = ('<linearGradient id="b" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#fffdf4"/>'
            '<stop offset="1" stop-color="#d8c8a0"/></linearGradient>' + GOLD_RIM + SHADOW)
    body = ('<rect x="3" y="4" width="72" height="76" rx="12" fill="#000" opacity="0.5" filter="url(#shadow)"/>'
            '<rect x="1" y="1" width="74" height="76" rx="12" fill="url(#rim)"/>'
            '<rect x="3.5" y="3.5" width="69" height="71" rx="10" fill="url(#b)"/>'
            '<rect x="8" y="6" width="60" height="28" rx="8" fill="#ffffff" opacity="0.35"/>'
            + suit_path(suit, 38, 39, 46, colour))
    write(f"suit_{SUIT_NAMES[suit]}.svg", svg(78, 80, body, defs))


def select_mark(name, w, h):
    defs = GLOW
    body = (f'<rect x="6" y="6" width="{w - 12}" height="{h - 12}" rx="14" fill="none" stroke="#fff1a0" stroke-width="9" '
            'filter="url(#glow)"/>'
            f'<rect x="6" y="6" width="{w - 12}" height="{h - 12}" rx="14" fill="none" stroke="#ffe066" stroke-width="3"/>')
    write(name, svg(w, h, body, defs))


def history_icon(suit):
    colour = SUIT_COLOURS[suit]
    defs = ('<linearGradient id="f" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#fffdf4"/>'
            '<stop offset="1" stop-color="#e6d6b0"/></linearGradient>' + SHADOW)
    body = ('<rect x="2" y="3" width="44" height="60" rx="6" fill="#000" opacity="0.5" filter="url(#shadow)"/>'
            '<rect x="1" y="1" width="44" height="60" rx="6" fill="#d9a949"/>'
            '<rect x="2.5" y="2.5" width="41" height="57" rx="5" fill="url(#f)"/>'
            + suit_path(suit, 23, 31, 32, colour))
    write(f"icon_{SUIT_NAMES[suit]}.svg", svg(46, 64, body, defs))


# ---------------------------------------------------------------- manifest

def text(name, value, box, size, color="#ffd45a", font="mono-bold", align="center", **kw):
    t = {"name": name, "text": value, "box": box, "font": font, "size": size, "color": color, "align": align,
         "valign": "middle", "shadow": "#000000c0", "shadowOffset": [2, 2]}
    t.update(kw)
    return t


def hit(name, x, y, w, h):
    return {"name": name, "shape": "rect", "x": x, "y": y, "width": w, "height": h, "fill": "#00000000"}


def symbols():
    s = {}
    # --- cards bonus
    s["CardsBonusTable"] = {
        "size": [350, 470], "frames": 4, "labels": {"free": 1, "bronze": 2, "silver": 3, "gold": 4},
        "layers": [{"drawing": f"table_{k}.svg", "frames": i + 1} for i, k in enumerate(["free", "bronze", "silver", "gold"])]}
    s["CardsBonusTicketGlow"] = {
        "size": [190, 60], "frames": 36, "play": True,
        "layers": [{"drawing": "ticket_glow.svg", "x": 95, "y": 30, "pivot": [95, 30],
                    "tween": [{"frame": 1, "alpha": 0.25, "scale": 0.98, "ease": "inOut"},
                              {"frame": 18, "alpha": 1.0, "scale": 1.04, "ease": "inOut"},
                              {"frame": 36, "alpha": 0.25, "scale": 0.98}]}]}
    s["CardsBonusFreeLabel"] = {
        "size": [190, 60], "frames": 4, "labels": {"idle": 1, "available": 2, "counting": 3, "unavailable": 4},
        "layers": [
            {"drawing": "ticket_free_dim.svg", "frames": 1},
            {"symbol": "CardsBonusTicketGlow", "frames": 2, "touch": False},
            {"drawing": "ticket_free_lit.svg", "frames": 2},
            {"drawing": "ticket_free_count.svg", "frames": 3},
            text("time_txt", "", [136, 12, 50, 32], 12, "#3a2204", frames=3, shadow="#ffffff60", shadowOffset=[1, 1]),
            {"drawing": "ticket_free_dim.svg", "frames": 4},
            {"text": "WAIT", "box": [136, 12, 50, 32], "font": "condensed-bold", "size": 12, "color": "#8890a8",
             "align": "center", "frames": 4},
        ]}
    for kind in ["bronze", "silver", "gold"]:
        ink = TICKETS[kind][3]
        s[f"CardsBonus{kind.capitalize()}Label"] = {
            "size": [190, 60], "frames": 2, "labels": {"none": 1, "held": 2},
            "layers": [
                {"drawing": f"ticket_{kind}_dim.svg", "frames": 1},
                {"drawing": f"ticket_{kind}_lit.svg", "frames": 2},
                {"text": "HELD", "box": [134, 10, 54, 12], "font": "sans-bold", "size": 8, "color": ink,
                 "align": "center", "frames": 2},
                text("count_txt", "", [134, 20, 54, 26], 18, ink, font="sans-bold", shadow="#ffffff60",
                     shadowOffset=[1, 1]),
            ]}
    s["CardsBonusMultiplierBack"] = {
        "size": [246, 260], "frames": 4,
        "layers": [{"drawing": f"mult_row{r}.svg", "frames": r + 1} for r in range(1, 4)]}
    s["CardsBonusMultipliers"] = {
        "size": [246, 260],
        "layers": [
            {"name": "background_mc", "symbol": "CardsBonusMultiplierBack"},
            text("free_mult_txt", "1", [200, 14, 44, 48], 18, "#f3e0a8", font="sans-bold"),
            {"text": "x", "box": [190, 14, 14, 48], "font": "sans-bold", "size": 13, "color": "#f3e0a8", "align": "center"},
            text("bronze_txt", "25", [200, 76, 44, 48], 18, "#ffc890", font="sans-bold"),
            text("silver_txt", "50", [200, 138, 44, 48], 18, "#e8eef8", font="sans-bold"),
            text("gold_txt", "150", [200, 200, 44, 48], 18, "#ffd45a", font="sans-bold"),
            {"text": "x", "box": [190, 76, 14, 48], "font": "sans-bold", "size": 13, "color": "#ffc890", "align": "center"},
            {"text": "x", "box": [190, 138, 14, 48], "font": "sans-bold", "size": 13, "color": "#e8eef8", "align": "center"},
            {"text": "x", "box": [188, 200, 14, 48], "font": "sans-bold", "size": 13, "color": "#ffd45a", "align": "center"},
        ]}
    s["CardsBonusCardBack"] = {"size": [80, 110], "layers": [{"drawing": "card_back.svg"}]}
    s["CardsBonusValue"] = {
        "size": [80, 110], "frames": 16,
        "layers": [{"perFrame": [{"drawing": f"value_{p:02d}.svg"} for p in range(16)]}]}
    s["CardsBonusCardFront"] = {
        "size": [80, 110],
        "layers": [{"drawing": "card_front.svg"}, {"name": "multiplier_mc", "symbol": "CardsBonusValue"}]}
    s["CardsBonusCard"] = {
        "size": [80, 110], "frames": 14, "stops": [14], "labels": {"down": 1, "turn": 2, "face": 6},
        "layers": [
            {"name": "back_mc", "symbol": "CardsBonusCardBack", "x": 40, "y": 55, "pivot": [40, 55], "frames": [1, 5],
             "tween": [{"frame": 1, "scaleX": 1, "scaleY": 1},
                       {"frame": 2, "scaleX": 1, "scaleY": 1, "ease": "in"},
                       {"frame": 5, "scaleX": 0.04, "scaleY": 1.06}]},
            {"name": "card_mc", "symbol": "CardsBonusCardFront", "x": 40, "y": 55, "pivot": [40, 55], "frames": [6, 14],
             "tween": [{"frame": 6, "scaleX": 0.04, "scaleY": 1.06, "ease": "out"},
                       {"frame": 10, "scaleX": 1, "scaleY": 1}]},
            {"drawing": "card_glow.svg", "frames": [10, 14],
             "tween": [{"frame": 10, "alpha": 0.0}, {"frame": 12, "alpha": 1.0}, {"frame": 14, "alpha": 0.6}]},
        ]}
    s["CardsBonusLayer"] = {"size": [340, 460], "layers": []}
    s["CardsBonusButton"] = {"size": [120, 44], "layers": [{"drawing": "btn_collect.svg"}]}
    s["CardsBonusDoubleButton"] = {"size": [120, 44], "layers": [{"drawing": "btn_double.svg"}]}
    s["CardsBonusBackButton"] = {"size": [124, 38], "layers": [{"drawing": "btn_lobby.svg"}]}
    s["CardsBonusMessage"] = {
        "size": [304, 200],
        "layers": [
            {"drawing": "message_panel.svg"},
            # swallows touches on the panel
            {"shape": "rect", "x": 6, "y": 6, "width": 292, "height": 188, "fill": "#00000000"},
            text("win_txt", "0", [26, 62, 252, 52], 30),
            {"name": "close_mc", "symbol": "CardsBonusButton", "x": 24, "y": 134},
            {"name": "double_mc", "symbol": "CardsBonusDoubleButton", "x": 160, "y": 134},
        ]}
    layers = [
        {"drawing": "cards_bg.svg"},
        {"name": "cards_background_mc", "symbol": "CardsBonusTable", "x": 284, "y": 5},
        text("balance_txt", "0", [94, 64, 160, 34], 24, align="right"),
        {"name": "multipliers_mc", "symbol": "CardsBonusMultipliers", "x": 16, "y": 134},
        {"name": "free_lbl_mc", "symbol": "CardsBonusFreeLabel", "x": 18, "y": 146},
        {"name": "bronze_lbl_mc", "symbol": "CardsBonusBronzeLabel", "x": 18, "y": 208},
        {"name": "silver_lbl_mc", "symbol": "CardsBonusSilverLabel", "x": 18, "y": 270},
        {"name": "gold_lbl_mc", "symbol": "CardsBonusGoldLabel", "x": 18, "y": 332},
        hit("free_btn_mc", 16, 144, 246, 58),
        hit("bronze_btn_mc", 16, 206, 246, 58),
        hit("silver_btn_mc", 16, 268, 246, 58),
        hit("gold_btn_mc", 16, 330, 246, 58),
        {"name": "rules_txt",
         "text": "Win 3, 5 or 7 All-In gambles in a row to earn a bronze, silver or gold ticket.",
         "box": [18, 394, 242, 38], "font": "sans", "size": 10, "color": "#d6c2f0", "align": "center", "wrap": True},
        {"name": "back_btn_mc", "symbol": "CardsBonusBackButton", "x": 14, "y": 438},
        {"name": "cards_layer_mc", "symbol": "CardsBonusLayer", "x": 300, "y": 24, "scale": 0.95},
        {"name": "message_mc", "symbol": "CardsBonusMessage", "x": 307, "y": 138},
    ]
    s["CardsBonus"] = {"size": [640, 480], "layers": layers}

    # --- gamble room
    s["GambleCard"] = {
        "size": [172, 248], "frames": 5, "labels": {"back": 1, "diamonds": 2, "hearts": 3, "clubs": 4, "spades": 5},
        "layers": [{"drawing": "gamble_card_back.svg", "frames": 1}] +
                  [{"drawing": f"gamble_card_{n}.svg", "frames": i + 2} for i, n in enumerate(SUIT_NAMES)]}
    s["GambleHistoryIcon"] = {
        "size": [46, 64], "frames": 4,
        "layers": [{"perFrame": [{"drawing": f"icon_{n}.svg"} for n in SUIT_NAMES]}]}
    s["GambleRedButton"] = {"size": [158, 80], "layers": [{"drawing": "btn_red.svg"}]}
    s["GambleBlackButton"] = {"size": [158, 80], "layers": [{"drawing": "btn_black.svg"}]}
    for n in SUIT_NAMES:
        s[f"Gamble{n.capitalize()}Button"] = {"size": [78, 80], "layers": [{"drawing": f"suit_{n}.svg"}]}
    s["GambleCollectButton"] = {"size": [150, 56], "layers": [{"drawing": "btn_gamble_collect.svg"}]}
    s["GambleWideMark"] = {"size": [174, 96], "frames": 30, "play": True, "layers": [
        {"drawing": "mark_wide.svg", "tween": [{"frame": 1, "alpha": 0.55, "ease": "inOut"},
                                                {"frame": 15, "alpha": 1.0, "ease": "inOut"},
                                                {"frame": 30, "alpha": 0.55}]}]}
    s["GambleSuitMark"] = {"size": [94, 96], "frames": 30, "play": True, "layers": [
        {"drawing": "mark_suit.svg", "tween": [{"frame": 1, "alpha": 0.55, "ease": "inOut"},
                                                {"frame": 15, "alpha": 1.0, "ease": "inOut"},
                                                {"frame": 30, "alpha": 0.55}]}]}
    suit_xy = [(454, 132), (540, 132), (454, 214), (540, 214)]
    glayers = [
        {"drawing": "gamble_bg.svg"},
        text("balance_txt", "0", [20, 32, 150, 30], 20, align="right"),
        text("gamble_amount_txt", "", [470, 32, 150, 30], 20, align="right"),
        {"name": "card_mc", "symbol": "GambleCard", "x": 234, "y": 86},
        {"name": "red_btn", "symbol": "GambleRedButton", "x": 24, "y": 132},
        {"name": "black_btn", "symbol": "GambleBlackButton", "x": 24, "y": 214},
        text("double_win_txt", "", [52, 318, 126, 22], 18, align="right"),
    ]
    for i, n in enumerate(SUIT_NAMES):
        glayers.append({"name": f"{n}_btn", "symbol": f"Gamble{n.capitalize()}Button", "x": suit_xy[i][0],
                        "y": suit_xy[i][1]})
    glayers.append(text("quadruple_win_txt", "", [484, 318, 126, 22], 18, align="right"))
    glayers.append({"name": "select_red_mc", "symbol": "GambleWideMark", "x": 16, "y": 124, "visible": False,
                    "touch": False})
    glayers.append({"name": "select_black_mc", "symbol": "GambleWideMark", "x": 16, "y": 206, "visible": False,
                    "touch": False})
    for i, n in enumerate(SUIT_NAMES):
        glayers.append({"name": f"select_{n}_mc", "symbol": "GambleSuitMark", "x": suit_xy[i][0] - 8,
                        "y": suit_xy[i][1] - 8, "visible": False, "touch": False})
    for i in range(4):
        glayers.append({"name": f"card_icon_{i}", "symbol": "GambleHistoryIcon", "x": 204 + i * 60, "y": 398,
                        "scale": 1.0 if i == 0 else 0.86})
    glayers.append({"text": "NEW", "box": [204, 456, 46, 10], "font": "sans-bold", "size": 8, "color": "#f3cf6a",
                    "align": "center"})
    glayers.append({"name": "collect_btn", "symbol": "GambleCollectButton", "x": 474, "y": 400})
    s["GambleBonus"] = {"size": [640, 480], "layers": glayers}
    return s


def main():
    cards_page_bg()
    cards_table("table_free.svg", "#14306a", "#061434", "#f6dc8c", "#c8902c", "FREE")
    cards_table("table_bronze.svg", "#5a2a14", "#200a04", "#ffd9b0", "#cd7f32", "BRONZE")
    cards_table("table_silver.svg", "#34405a", "#10141e", "#ffffff", "#a8b0c4", "SILVER")
    cards_table("table_gold.svg", "#5a4208", "#1e1402", "#fff6c8", "#f3cf6a", "GOLD")
    ticket_glow()
    ticket_svg("ticket_free_lit.svg", "free", "lit", "FREE", "READY - TAP")
    ticket_svg("ticket_free_count.svg", "free", "count", "FREE", "NEXT ONE IN")
    ticket_svg("ticket_free_dim.svg", "free", "dim", "FREE", "EVERY 4 HOURS")
    for kind in ["bronze", "silver", "gold"]:
        ticket_svg(f"ticket_{kind}_lit.svg", kind, "lit", kind.upper(), "TAP TO PLAY")
        ticket_svg(f"ticket_{kind}_dim.svg", kind, "dim", kind.upper(), "NONE HELD")
    for r in range(1, 4):
        multiplier_highlight(f"mult_row{r}.svg", r)
    card_back()
    card_front()
    card_sparkle()
    for p in range(16):
        card_value(p)
    message_panel()
    button("btn_collect.svg", 120, 44, "COLLECT", "#ffe9a0", "#c8902c")
    button("btn_double.svg", 120, 44, "DOUBLE", "#ff8a9a", "#a0142c", ink="#fff4f4")
    button("btn_lobby.svg", 124, 38, "LOBBY", "#3a4a8a", "#141c44", ink="#f3e0a8", size=13)
    button("btn_gamble_collect.svg", 150, 56, "COLLECT", "#ffe9a0", "#c8902c", size=18)
    gamble_bg()
    for f in range(-1, 4):
        gamble_card(f)
    colour_button("btn_red.svg", "RED", "#ff5a6e", "#8a0a20", 1, 0, "#fff4f4")
    colour_button("btn_black.svg", "BLACK", "#4a4e66", "#0c0e18", 3, 2, "#f0f0f8")
    for suit in range(4):
        suit_button(suit)
        history_icon(suit)
    select_mark("mark_wide.svg", 174, 96)
    select_mark("mark_suit.svg", 94, 96)
    with open(os.path.join(HERE, "bonus.json"), "w") as f:
        json.dump({"symbols": symbols()}, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
