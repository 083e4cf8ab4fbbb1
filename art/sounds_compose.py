#!/usr/bin/env python3
"""Writes art/sounds.json, the synthesis recipes of every game sound.

Run from anywhere: python3 art/sounds_compose.py. Each one-shot sound lasts
exactly the time the game waits for it; loops are a whole number of beats.
Voice fields: see src/ui/SoundSynth.cpp (tone/chord/arp/noise/roll, at, dur,
gain, pan, attack, decay, release, wave, glide, vibrato, cutoff, sweep, q,
tremolo, hit, hitDecay).
"""
import json
import os

NOTES = ["C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"]


def note(midi):
    return f"{NOTES[midi % 12]}{midi // 12 - 1}"


FLATS = {"Db": "C#", "Eb": "D#", "Gb": "F#", "Ab": "G#", "Bb": "A#"}


def midi(name):
    base = FLATS.get(name[:-1], name[:-1])
    octave = int(name[-1])
    return (octave + 1) * 12 + NOTES.index(base)


def up(name, semis):
    return note(midi(name) + semis)


def tone(n, at, dur, gain=0.4, wave="sine", **kw):
    v = {"tone": n, "at": round(at, 2), "dur": round(dur, 2), "gain": gain, "wave": wave}
    v.update(kw)
    return v


def chord(ns, at, dur, gain=0.25, wave="sine", **kw):
    v = {"chord": ns, "at": round(at, 2), "dur": round(dur, 2), "gain": gain, "wave": wave}
    v.update(kw)
    return v


def arp(ns, at, step, dur, gain=0.35, wave="bell", **kw):
    v = {"arp": ns, "at": round(at, 2), "step": step, "dur": dur, "gain": gain, "wave": wave}
    v.update(kw)
    return v


def noise(kind, at, dur, gain=0.2, **kw):
    v = {"noise": kind, "at": round(at, 2), "dur": round(dur, 2), "gain": gain}
    v.update(kw)
    return v


def roll(kind, at, dur, gain=0.2, **kw):
    v = {"roll": kind, "at": round(at, 2), "dur": round(dur, 2), "gain": gain}
    v.update(kw)
    return v


def shot(length, voices, level=0.5, echo=None):
    r = {"lengthMs": length, "level": level, "voices": voices}
    if echo:
        r["echo"] = echo
    return r


def loop(bpm, beats, voices, level=0.35, echo=None):
    r = {"loop": True, "bpm": bpm, "beats": beats, "level": level, "voices": voices}
    if echo:
        r["echo"] = echo
    return r


def beat_ms(bpm):
    return 60000.0 / bpm


def bed(kind, length, fade, **kw):
    """A sustained loop layer: rises over `fade` ms and rings `fade` ms past the
    end, so the fold makes an constant-level crossfade."""
    if kind == "noise":
        return noise(kw.pop("filter"), 0, length + fade, attack=fade, release=fade, **kw)
    return tone(kw.pop("n"), 0, length + fade, attack=fade, release=fade, **kw)


def melody(seq, at, step, wave, gain, hold=1.6, **kw):
    """seq: notes (None = rest); each note rings hold x step."""
    out = []
    for i, n in enumerate(seq):
        if n is None:
            continue
        out.append(tone(n, at + i * step, step * hold, gain, wave, **kw))
    return out


def ending(ns, at, length, gain=0.22, wave="sine", **kw):
    """A closing chord that has fully died away 40 ms before the end."""
    dur = max(60, length - at - 40)
    return chord(ns, at, dur, gain, wave, attack=kw.pop("attack", 12), release=kw.pop("release", min(600, dur * 0.6)), **kw)


def fill(length, unit, body):
    """Calls body(t) for t = 0, unit, 2 unit ... while a whole unit fits before the closing part."""
    out = []
    t = 0.0
    while t + unit <= length:
        out += body(t)
        t += unit
    return out


def climb(root, steps, scale):
    return [up(root, scale[i % len(scale)] + 12 * (i // len(scale))) for i in range(steps)]


MAJOR = [0, 2, 4, 5, 7, 9, 11]
MAJ_ARP = [0, 4, 7]
MIN_ARP = [0, 3, 7]
ECHO = {"delay": 180, "feedback": 0.3, "mix": 0.22}
SOFT_ECHO = {"delay": 240, "feedback": 0.25, "mix": 0.18}

S = {}

# ---- shared cues -------------------------------------------------------
S["SoundStopSpin"] = shot(150, [
    tone("G2", 0, 140, 0.6, "sine", attack=2, decay=45, release=40, glide="D2"),
    noise("lowpass", 0, 60, 0.25, cutoff=900, attack=1, decay=18, release=20),
], level=0.42)
S["SoundBet"] = shot(90, [
    tone("E6", 0, 85, 0.35, "triangle", attack=2, decay=25, release=30),
    tone("B6", 0, 60, 0.12, "sine", attack=2, decay=15, release=20),
], level=0.3)
S["SoundInfo"] = shot(200, [
    tone("G5", 0, 110, 0.35, "bell", attack=3, decay=70, release=40),
    tone("C6", 70, 125, 0.35, "bell", attack=3, decay=70, release=50),
], level=0.34)
S["SoundAutoStart"] = shot(220, [
    tone("C5", 0, 210, 0.35, "triangle", attack=10, release=70, glide="G5"),
    tone("G5", 110, 105, 0.25, "bell", attack=3, decay=60, release=40),
], level=0.34)
S["SoundAutoStop"] = shot(220, [
    tone("G5", 0, 210, 0.35, "triangle", attack=10, release=70, glide="C5"),
    tone("C5", 110, 105, 0.25, "bell", attack=3, decay=60, release=40),
], level=0.34)
S["SoundShowGamble"] = shot(280, [
    noise("bandpass", 0, 275, 0.5, cutoff=400, sweep=3200, q=1.4, attack=60, release=120),
    tone("C5", 140, 135, 0.15, "bell", attack=3, decay=60, release=50),
], level=0.36)

# Combination sounds: the longer the win, the higher and fuller the climb.
S["SoundWin0"] = shot(579, [
    tone("C5", 0, 260, 0.4, "pluck", attack=4, decay=160, release=80),
    tone("G5", 170, 400, 0.4, "pluck", attack=4, decay=200, release=120),
], level=0.45, echo={"delay": 120, "feedback": 0.2, "mix": 0.15})
S["SoundWin1"] = shot(743, [
    arp(["C5", "E5", "G5"], 0, 120, 300, 0.35, "bell", attack=4, decay=180, release=100),
    tone("C6", 360, 360, 0.3, "bell", attack=4, decay=220, release=150),
], level=0.46, echo={"delay": 120, "feedback": 0.22, "mix": 0.16})
S["SoundWin2"] = shot(1718, [
    arp(climb("C5", 6, MAJ_ARP), 0, 110, 320, 0.32, "bell", attack=4, decay=200, release=120),
    chord(["C5", "E5", "G5", "C6"], 700, 980, 0.16, "soft", attack=30, release=600),
    tone("E6", 700, 700, 0.22, "bell", attack=4, decay=300, release=250),
], level=0.5, echo=ECHO)
S["SoundWin3"] = shot(4330, [
    arp(climb("C5", 9, MAJ_ARP), 0, 100, 300, 0.3, "bell", attack=4, decay=200, release=120),
    arp(climb("F5", 6, MAJ_ARP), 1000, 100, 300, 0.3, "bell", attack=4, decay=200, release=120),
    arp(climb("G5", 6, MAJ_ARP), 1700, 100, 300, 0.3, "bell", attack=4, decay=200, release=120),
    chord(["F4", "A4", "C5"], 1000, 700, 0.12, "soft", attack=40, release=300),
    chord(["G4", "B4", "D5"], 1700, 700, 0.12, "soft", attack=40, release=300),
    chord(["C4", "E4", "G4", "C5", "E5"], 2400, 1890, 0.12, "soft", attack=50, release=1200),
    arp(["C7", "G6", "E6", "C7", "G6", "E6"], 2400, 160, 260, 0.12, "bell", attack=3, decay=120, release=100),
], level=0.55, echo=ECHO)


def ring(length, n, top):
    hits = []
    step = 125.0
    count = int((length - 420) // step)
    for i in range(count):
        pitch = up(top, [0, 4, 7, 12][min(3, i * 4 // max(1, count))]) if n > 0 else top
        hits.append(tone(pitch, i * step, 240, 0.28, "bell", attack=2, decay=110, release=80))
    hits.append(noise("highpass", 0, length - 300, 0.08, cutoff=6000, tremolo=[8, 0.9], attack=40, release=200))
    hits.append(chord([top, up(top, 7)], count * step, length - count * step - 40, 0.15, "bell",
                      attack=4, decay=400, release=300))
    return shot(length, hits, level=0.4)


S["SoundRing0"] = ring(1136, 0, "G5")
S["SoundRing1"] = ring(2591, 1, "G5")
S["SoundRing2"] = ring(3569, 2, "A5")

for k in range(1, 6):
    root = up("C5", [0, 2, 4, 5, 7][k - 1])
    ns = [root, up(root, 4), up(root, 7), up(root, 12)][: 2 + min(k, 2)]
    S[f"SoundGambleWin{k}"] = shot(600, [
        arp(ns, 0, 70, 260, 0.32, "bell", attack=3, decay=160, release=100),
        tone(up(root, 12), 70 * len(ns), 560 - 70 * len(ns), 0.25, "bell", attack=3, decay=200, release=150),
    ], level=0.42 + 0.02 * k, echo={"delay": 110, "feedback": 0.2, "mix": 0.14})

# ---- shared loops ------------------------------------------------------
L = 1000  # 2 beats at 120 bpm
S["SoundReeling"] = loop(120, 2, [
    bed("noise", L, 80, filter="bandpass", cutoff=1500, q=1.1, gain=0.35, tremolo=[16, 0.7]),
    bed("tone", L, 80, n="C3", gain=0.08, wave="triangle"),
], level=0.3)

b = beat_ms(80)  # 750 ms
S["SoundWait"] = loop(80, 8, [
    bed("tone", 8 * b, 400, n="C4", gain=0.07, wave="sine"),
    bed("tone", 8 * b, 400, n="G4", gain=0.05, wave="sine"),
] + melody(["C5", "G4", "E5", "G4", "D5", "G4", "C5", "B4"], 0, b, "bell", 0.14,
           hold=1.4, attack=6, decay=350, release=250), level=0.24, echo=SOFT_ECHO)

S["SoundTakeSlow"] = loop(150, 2, [
    tone(["E6", "G6"][i % 2], i * 100, 110, 0.3, "bell", attack=2, decay=40, release=40) for i in range(8)
], level=0.3)
S["SoundTakeFast"] = loop(200, 2, [
    tone(["G6", "C7", "E6"][i % 3], i * 50, 60, 0.28, "bell", attack=2, decay=22, release=25) for i in range(12)
], level=0.3)

S["SoundChangeCard"] = loop(120, 1, [
    noise("highpass", 0, 45, 0.35, cutoff=2500, attack=2, decay=15, release=20),
    tone("A3", 0, 240, 0.18, "sine", attack=3, decay=80, release=80),
], level=0.3)

b = beat_ms(120)
S["SoundDrumroll"] = loop(120, 4, [
    roll("bandpass", 0, 4 * b + 60, 0.5, cutoff=1400, q=0.8, hit=50, hitDecay=28, attack=60, release=60,
         tremolo=[2, 0.35]),
] + [tone("C2", i * b, 420, 0.25, "sine", attack=3, decay=160, release=120) for i in range(4)], level=0.28)

# ---- Orvellan: observatory at night, D dorian, bells and starlight -----
S["SoundORVBonusStart"] = shot(5500, [
    arp(climb("D5", 12, [0, 3, 7, 10]), 0, 140, 420, 0.22, "bell", attack=4, decay=260, release=160),
    chord(["D4", "A4", "F5"], 0, 1900, 0.1, "soft", attack=400, release=600),
    chord(["C4", "G4", "E5"], 1700, 1900, 0.1, "soft", attack=400, release=600),
    arp(["A6", "F6", "D6", "A6", "E6", "C6", "D7"], 1700, 240, 520, 0.14, "bell", attack=3, decay=300, release=200),
    ending(["D4", "F4", "A4", "D5", "A5"], 3500, 5500, 0.12, "soft", attack=300, release=1200),
    tone("D6", 3500, 1900, 0.15, "bell", attack=4, decay=700, release=600),
], level=0.5, echo=ECHO)
S["SoundORVBonusEnd"] = shot(3700, [
    chord(["G4", "B4", "D5"], 0, 1000, 0.14, "soft", attack=80, release=400),
    chord(["A4", "C#5", "E5"], 900, 1000, 0.14, "soft", attack=80, release=400),
    arp(["D5", "F5", "A5", "D6", "F6"], 1800, 110, 420, 0.22, "bell", attack=4, decay=300, release=200),
    ending(["D4", "A4", "D5", "F5"], 1800, 3700, 0.14, "soft", attack=80, release=1000),
], level=0.5, echo=ECHO)
for k in range(1, 6):
    S[f"SoundORVBonusSlot{k}"] = shot(260, [
        tone(up("D5", [0, 3, 7, 10, 12][k - 1]), 0, 250, 0.4, "bell", attack=2, decay=110, release=90),
        tone(up("D6", [0, 3, 7, 10, 12][k - 1]), 0, 180, 0.1, "sine", attack=2, decay=60, release=60),
    ], level=0.38 + 0.015 * k)
b = beat_ms(96)
S["SoundORVBonus"] = loop(96, 8, [
    bed("tone", 8 * b, 500, n="D3", gain=0.09, wave="sine"),
    bed("tone", 8 * b, 500, n="A3", gain=0.06, wave="sine"),
] + melody(["D5", "A5", "F5", "A5", "C6", "A5", "E5", "G5"], 0, b, "bell", 0.13, hold=1.5,
           attack=5, decay=380, release=250)
  + melody(["D6", None, None, "A6", None, None, "F6", None], b / 2, b, "sine", 0.05, hold=1.2,
           attack=20, release=200), level=0.27, echo=SOFT_ECHO)

# ---- Dravik: northern forge, A minor, anvils and low drums -------------
def anvil(n, at, gain=0.35):
    return [tone(n, at, 420, gain, "bell", attack=1, decay=140, release=120),
            noise("bandpass", at, 60, gain * 0.6, cutoff=3000, q=2, attack=1, decay=20, release=25)]


def drum(at, gain=0.35, n="A1"):
    return [tone(n, at, 320, gain, "sine", attack=2, decay=110, release=100, glide=up(n, -5)),
            noise("lowpass", at, 80, gain * 0.4, cutoff=500, attack=1, decay=30, release=30)]


S["SoundDRVBonusStart"] = shot(6100, sum([drum(i * 400, 0.3 + 0.02 * i) for i in range(10)], [])
    + sum([anvil(n, 400 * i + 200, 0.22) for i, n in enumerate(climb("A4", 10, [0, 3, 7]))], [])
    + [chord(["A3", "E4", "A4", "C5"], 4000, 2050, 0.13, "soft", attack=60, release=1200),
       tone("A5", 4000, 2000, 0.15, "bell", attack=2, decay=600, release=800)]
    + drum(4000, 0.45), level=0.52, echo={"delay": 200, "feedback": 0.25, "mix": 0.15})
S["SoundDRVBonusAdd"] = shot(2000, drum(0, 0.35) + drum(300, 0.38)
    + anvil("A5", 0, 0.25) + anvil("C6", 300, 0.25) + anvil("E6", 600, 0.28)
    + [ending(["A4", "C5", "E5", "A5"], 600, 2000, 0.13, "soft", attack=40, release=700)], level=0.5)
S["SoundDRVBonusEnd"] = shot(3500, drum(0, 0.35) + drum(450, 0.35) + drum(900, 0.4)
    + anvil("E5", 0, 0.22) + anvil("G5", 450, 0.22) + anvil("A5", 900, 0.25)
    + [ending(["A3", "E4", "A4", "C5", "E5"], 900, 3500, 0.13, "soft", attack=60, release=1300)], level=0.5,
    echo={"delay": 200, "feedback": 0.25, "mix": 0.15})
for k in range(1, 6):
    S[f"SoundDRVBonusSlot{k}"] = shot(260, [
        tone(up("A4", [0, 3, 7, 10, 12][k - 1]), 0, 250, 0.4, "bell", attack=1, decay=90, release=90),
        noise("bandpass", 0, 50, 0.2, cutoff=3200, q=2, attack=1, decay=15, release=20),
    ], level=0.38 + 0.015 * k)

# ---- Pelloro: tropical lagoon, F major, marimba and shakers ------------
def marimba(seq, at, step, gain=0.32, hold=2.2):
    return melody(seq, at, step, "pluck", gain, hold=hold, attack=2, decay=step * 0.9, release=step * 0.6)


def shaker(at, dur, step=125, gain=0.1):
    return roll("highpass", at, dur, gain, cutoff=5000, hit=step, hitDecay=35, attack=20, release=60)


def phrase(length, root, pattern, step, extra_gain=1.0):
    seq = [up(root, s) if s is not None else None for s in pattern]
    body = []
    t = 0
    while t + len(seq) * step <= length - 500:
        body += marimba(seq, t, step, 0.3 * extra_gain)
        t += len(seq) * step
    body.append(shaker(0, max(200, length - 400), step))
    body.append(ending([root, up(root, 4), up(root, 7), up(root, 12)], max(0, t), length, 0.14, "soft",
                       attack=30))
    body.append(tone(up(root, 12), max(0, t), min(900, length - t - 40), 0.26, "pluck", attack=2,
                     decay=300, release=250))
    return shot(length, body, level=0.48, echo={"delay": 150, "feedback": 0.2, "mix": 0.14})


S["SoundPLRSlot06"] = phrase(2200, "F5", [0, 4, 7, 4, 9, 7], 110)
S["SoundPLRSlot07"] = phrase(4600, "F5", [0, 4, 7, 12, 9, 7, 4, 7], 120)
S["SoundPLRSlot08"] = phrase(2200, "A5", [0, 3, 7, 3, 8, 7], 110)
S["SoundPLRSlot09"] = phrase(2300, "C5", [0, 4, 7, 9, 7, 4], 115)
S["SoundPLRSlot11Low"] = phrase(8500, "F4", [0, 4, 7, 12, 16, 12, 7, 4, 5, 9, 12, 17, 16, 12, 7, 11], 125)
S["SoundPLRSlot11High"] = phrase(2200, "F5", [0, 7, 12, 16, 19, 24], 100, 1.1)
S["SoundPLRSlot12Low"] = phrase(2000, "C5", [0, 5, 9, 12, 9, 5], 110)
S["SoundPLRSlot12High"] = phrase(4100, "C5", [0, 5, 9, 12, 17, 12, 9, 5], 115, 1.1)
S["SoundPLRBonusEnd"] = phrase(4100, "F4", [0, 4, 7, 12, 7, 9, 12, 16], 120)
S["SoundPLRBonusSlot"] = shot(260, [
    tone("C6", 0, 250, 0.35, "pluck", attack=2, decay=100, release=90),
    tone("F6", 40, 210, 0.25, "bell", attack=2, decay=90, release=80),
], level=0.42)
S["SoundPLRAddReeling"] = shot(600, [
    noise("bandpass", 0, 590, 0.35, cutoff=600, sweep=4000, q=1.5, attack=80, release=200),
    arp(["F5", "A5", "C6", "F6"], 0, 120, 200, 0.2, "pluck", attack=2, decay=90, release=80),
], level=0.36)
b = beat_ms(100)  # 600 ms
S["SoundPLRBonus"] = loop(100, 8, marimba(
    [up("F4", s) for s in [0, 7, 4, 7, 5, 9, 7, 4, 0, 7, 4, 7, 2, 5, 4, 7]], 0, b / 2, 0.2, hold=2.0)
    + [shaker(0, 8 * b + 60, b / 2, 0.08)]
    + [bed("tone", 8 * b, 300, n="F3", gain=0.06, wave="sine")], level=0.28)

# ---- Skarnel: desert caravan at dusk, E phrygian, oud and hand drums ----
PHRYG = [0, 1, 4, 5, 7, 8, 10]


def hand_drum(at, gain=0.3, low=True):
    n = "E2" if low else "B2"
    return [tone(n, at, 220, gain, "sine", attack=2, decay=70, release=70, glide=up(n, -3)),
            noise("bandpass", at, 50, gain * 0.5, cutoff=900 if low else 2200, q=1.2, attack=1, decay=15,
                  release=20)]


def dance(length, root, pattern, step, drums=True):
    body = []
    t = 0
    seq = [up(root, PHRYG[s % 7] + 12 * (s // 7)) for s in pattern]
    while t + len(seq) * step <= length - 600:
        body += melody(seq, t, step, "pluck", 0.26, hold=1.8, attack=3, decay=step, release=step * 0.6)
        if drums:
            for i in range(0, len(seq), 2):
                body += hand_drum(t + i * step, 0.24, i % 4 == 0)
        t += len(seq) * step
    body.append(bed("tone", length - 300, 200, n=up(root, -24), gain=0.06, wave="organ"))
    body.append(ending([up(root, -12), up(root, -5), root, up(root, 4)], t, length, 0.12, "soft", attack=30))
    body.append(tone(root, t, min(1200, length - t - 40), 0.25, "pluck", attack=2, decay=400, release=300))
    return shot(length, body, level=0.48, echo={"delay": 170, "feedback": 0.22, "mix": 0.14})


S["SoundSKNWink"] = shot(90, [
    tone("B5", 0, 85, 0.3, "sine", attack=3, release=40, glide="E6"),
], level=0.22)
S["SoundSKNBonusType1"] = dance(8800, "E5", [0, 1, 2, 3, 4, 3, 2, 1], 140)
S["SoundSKNBonusType2"] = dance(3700, "E5", [0, 2, 4, 7, 4, 2], 130)
S["SoundSKNBonusType3"] = dance(7300, "B4", [0, 1, 2, 4, 5, 4, 2, 1], 140)
S["SoundSKNBonusStart"] = dance(3500, "E5", [0, 2, 4, 7, 9, 11], 120)
S["SoundSKNBonusEnd"] = dance(6500, "E4", [7, 5, 4, 2, 1, 0, 1, 2], 150)
b = beat_ms(120)
S["SoundSKNBonusReeling"] = loop(120, 4, [
    bed("noise", 4 * b, 80, filter="bandpass", cutoff=1100, q=1.0, gain=0.3, tremolo=[16, 0.7]),
    bed("tone", 4 * b, 200, n="E2", gain=0.1, wave="organ"),
] + sum([hand_drum(i * b / 2, 0.2, i % 2 == 0) for i in range(8)], []), level=0.3)

# ---- Velvanta: velvet ballroom, Bb major, harp and a waltz --------------
def harp(n, at, gain=0.3, dur=500):
    return tone(n, at, dur, gain, "pluck", attack=3, decay=dur * 0.5, release=dur * 0.4)


def waltz(length, root, bars, bar_ms=900):
    body = []
    beat = bar_ms / 3
    t = 0
    i = 0
    while t + bar_ms <= length - 700:
        r = up(root, bars[i % len(bars)])
        body.append(tone(up(r, -12), t, beat * 1.4, 0.22, "soft", attack=10, decay=200, release=120))
        body.append(chord([up(r, 4), up(r, 7)], t + beat, beat * 0.8, 0.1, "soft", attack=10, release=80))
        body.append(chord([up(r, 4), up(r, 7)], t + 2 * beat, beat * 0.8, 0.1, "soft", attack=10, release=80))
        body.append(harp(up(r, 12), t, 0.2, 600))
        body.append(harp(up(r, 16), t + beat * 1.5, 0.16, 400))
        t += bar_ms
        i += 1
    body += [harp(up(root, 12 + s), t + j * 60, 0.16, 500) for j, s in enumerate([0, 4, 7, 12])]
    body.append(ending([root, up(root, 4), up(root, 7), up(root, 12)], t, length, 0.13, "soft", attack=40))
    return shot(length, body, level=0.48, echo={"delay": 200, "feedback": 0.22, "mix": 0.14})


S["SoundVLVSlot5"] = waltz(2100, "Bb4", [0, 5])
S["SoundVLVSlot6"] = shot(1200, [harp(up("Bb5", s), i * 70, 0.25, 500) for i, s in enumerate([0, 4, 7, 12])]
                          + [ending(["Bb4", "D5", "F5"], 300, 1200, 0.13, "soft", attack=30)], level=0.46,
                          echo={"delay": 160, "feedback": 0.2, "mix": 0.14})
S["SoundVLVSlot7"] = waltz(7700, "Bb4", [0, 5, 7, 0, 9, 5, 7])
S["SoundVLVSlot8"] = waltz(5800, "F4", [0, 5, 7, 0, 2])
S["SoundVLVSlot9"] = waltz(7600, "Bb4", [0, 9, 5, 7, 0, 5, 7])
S["SoundVLVBonusStart"] = waltz(7700, "Bb4", [0, 4, 5, 7, 0, 9, 7])
S["SoundVLVBonusEnd"] = waltz(2600, "Bb4", [7, 0])
for k in range(1, 6):
    S[f"SoundVLVBonusSlot{k}"] = shot(260, [
        harp(up("Bb4", [0, 4, 7, 9, 12][k - 1]), 0, 0.4, 250),
        harp(up("Bb5", [0, 4, 7, 9, 12][k - 1]), 20, 0.15, 230),
    ], level=0.38 + 0.015 * k)
S["SoundVLVBonusAngel"] = shot(1000, [harp(n, i * 45, 0.2, 420) for i, n in enumerate(climb("Bb4", 14, MAJOR))]
                               + [noise("highpass", 0, 960, 0.05, cutoff=7000, attack=200, release=400)],
                               level=0.4, echo={"delay": 130, "feedback": 0.25, "mix": 0.16})
S["SoundVLVBonusHeart"] = shot(600, [
    chord(["Bb4", "D5", "F5", "Bb5"], 0, 560, 0.14, "soft", attack=25, release=350, strum=15),
    tone("D6", 0, 500, 0.2, "bell", attack=3, decay=200, release=200),
], level=0.42)

# ---- Hollorin: winter lodge, G major, music box and sleigh bells -------
def sleigh(at, dur, step=125, gain=0.1):
    return roll("highpass", at, dur, gain, cutoff=6500, q=1.5, hit=step, hitDecay=45, attack=20, release=80)


def musicbox(length, root, seq, step):
    body = []
    t = 0
    notes = [up(root, s) for s in seq]
    while t + len(notes) * step <= length - 700:
        body += melody(notes, t, step, "bell", 0.2, hold=2.0, attack=2, decay=step * 1.2, release=step)
        t += len(notes) * step
    body.append(sleigh(0, max(200, t), step / 2))
    body.append(ending([up(root, -12), up(root, -8), up(root, -5), root], t, length, 0.13, "soft", attack=40))
    body.append(tone(up(root, 12), t, min(1200, length - t - 40), 0.18, "bell", attack=2, decay=500, release=400))
    return shot(length, body, level=0.48, echo={"delay": 190, "feedback": 0.25, "mix": 0.16})


S["SoundHLRBonusStart"] = musicbox(5700, "G5", [0, 4, 7, 12, 11, 7, 9, 14, 12, 7, 4, 2], 150)
S["SoundHLRBonusEnd"] = musicbox(3800, "G5", [12, 11, 9, 7, 4, 2, 0, 7], 150)
for k in range(1, 6):
    S[f"SoundHLRBonusSlot{k}"] = shot(260, [
        tone(up("G5", [0, 4, 7, 12, 16][k - 1]), 0, 250, 0.4, "bell", attack=2, decay=110, release=90),
        noise("highpass", 0, 120, 0.08, cutoff=7000, attack=2, decay=40, release=40),
    ], level=0.38 + 0.015 * k)
b = beat_ms(96)  # 625 ms, 16 beats = 10 s
S["SoundHLRBonusGame"] = loop(96, 16, melody(
    [up("G5", s) for s in [0, 4, 7, 4, 9, 7, 4, 2, 0, 4, 7, 12, 11, 7, 9, 7]], 0, b, "bell", 0.13,
    hold=1.6, attack=3, decay=400, release=250)
    + [sleigh(0, 16 * b + 60, b / 2, 0.06)]
    + [bed("tone", 16 * b, 600, n="G3", gain=0.06, wave="sine"),
       bed("tone", 16 * b, 600, n="D4", gain=0.04, wave="sine")], level=0.26, echo=SOFT_ECHO)

here = os.path.dirname(os.path.abspath(__file__))
with open(os.path.join(here, "sounds.json"), "w") as f:
    json.dump({"sampleRate": 44100, "sounds": dict(sorted(S.items()))}, f, indent=1)
    f.write("\n")
print(len(S), "sounds")
