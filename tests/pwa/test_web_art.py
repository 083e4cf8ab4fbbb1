#!/usr/bin/env python3
"""scripts/web-art.py on a small art folder: each drawing's faces embedded with
exactly the characters it uses (inherited fonts, tspans, style attributes), the
drawing otherwise untouched, other files copied, and the game's TTF files subset
to what the game can print."""
import base64
import io
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

try:
    from fontTools.ttLib import TTFont
except ImportError:
    if os.path.exists("/usr/bin/python3") and os.path.realpath(sys.executable) != "/usr/bin/python3":
        os.execv("/usr/bin/python3", ["/usr/bin/python3"] + sys.argv)
    raise

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SCRIPT = os.path.join(ROOT, "scripts", "web-art.py")
FONTS = "/usr/share/fonts/truetype/dejavu"

HEAD = '<svg xmlns="http://www.w3.org/2000/svg" width="200" height="100" viewBox="0 0 200 100">'
DRAWINGS = {
    # name: (the drawing, {(family, weight, style): characters})
    "titles/label.svg": (
        HEAD + '<g font-family="DejaVu Sans" font-weight="bold"><text x="1" y="20">WIN 10</text>'
        '<text x="1" y="40" font-weight="normal">wi<tspan font-style="italic">x</tspan>n</text></g></svg>',
        {("DejaVu Sans", 700, "normal"): "WIN 10", ("DejaVu Sans", 400, "normal"): "win",
         ("DejaVu Sans", 400, "italic"): "x"}),
    "titles/serif.svg": (
        HEAD + '<text x="1" y="20" style="font-family: \'DejaVu Serif\', serif; font-weight: 700">Q\u00d7\u25c6</text></svg>',
        {("DejaVu Serif", 700, "normal"): "Q\u00d7\u25c6"}),
    "plain.svg": (HEAD + '<rect width="10" height="10" fill="#123"/></svg>', {}),
}


def embedded_faces(svg):
    """{(family, weight, style): characters of the embedded font} and the drawing without them."""
    faces = {}
    for m in re.finditer(r"@font-face\{font-family:'([^']*)';font-weight:(\d+);font-style:(\w+);"
                         r"src:url\(data:font/woff2;base64,([A-Za-z0-9+/=]+)\) format\('woff2'\)\}", svg):
        font = TTFont(io.BytesIO(base64.b64decode(m.group(4))))
        chars = "".join(sorted(chr(c) for c in font.getBestCmap()))
        faces[(m.group(1), int(m.group(2)), m.group(3))] = chars
    return faces, re.sub(r"<style>(@font-face\{[^}]*\})+</style>", "", svg, count=1)


class WebArt(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.mkdtemp(prefix="tavrenne-art-")
        self.src = os.path.join(self.scratch, "art")
        self.out = os.path.join(self.scratch, "web-art")
        self.texts = os.path.join(self.scratch, "texts")
        for name, (svg, _) in DRAWINGS.items():
            os.makedirs(os.path.dirname(os.path.join(self.src, name)), exist_ok=True)
            with open(os.path.join(self.src, name), "w", encoding="utf-8") as f:
                f.write(svg)
        with open(os.path.join(self.src, "titles", "frames.json"), "w") as f:
            f.write('{"frames": 3}')
        os.makedirs(self.texts)
        with open(os.path.join(self.texts, "Messages.cpp"), "w", encoding="utf-8") as f:
            f.write('const char* kPrize = "10 \u00d7 BET"; const char* kMark = "\\u2713";')

    def tearDown(self):
        shutil.rmtree(self.scratch, ignore_errors=True)

    def run_script(self, *extra):
        return subprocess.run([sys.executable, SCRIPT, self.src, self.out, "--fonts-dir", FONTS,
                               "--texts", self.texts, *extra], capture_output=True, text=True)

    def test_each_drawing_carries_the_characters_of_its_faces(self):
        r = self.run_script()
        self.assertEqual(r.returncode, 0, r.stderr)
        for name, (svg, wanted) in DRAWINGS.items():
            with open(os.path.join(self.out, name), encoding="utf-8") as f:
                got = f.read()
            faces, rest = embedded_faces(got)
            self.assertEqual(faces, {face: "".join(sorted(chars)) for face, chars in wanted.items()}, name)
            self.assertEqual(rest, svg, name + ": the drawing itself is unchanged")
        with open(os.path.join(self.out, "titles", "frames.json")) as f:
            self.assertEqual(f.read(), '{"frames": 3}')

    def test_game_fonts_keep_every_character_the_game_prints(self):
        r = self.run_script()
        self.assertEqual(r.returncode, 0, r.stderr)
        for name in ("DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSansCondensed-Bold.ttf", "DejaVuSerif.ttf"):
            path = os.path.join(self.out, "fonts", name)
            self.assertLess(os.path.getsize(path), os.path.getsize(os.path.join(FONTS, name)) / 4, name)
            font = TTFont(path)
            cmap = font.getBestCmap()
            # Every one the face itself has (DejaVu Serif has no check mark: a gap on the desktop too).
            original = TTFont(os.path.join(FONTS, name)).getBestCmap()
            for c in [chr(x) for x in range(0x20, 0x7F)] + ["\u00d7", "\u2713"]:
                self.assertEqual(ord(c) in cmap, ord(c) in original, "%s: %r" % (name, c))
            self.assertIn(ord("\u00d7"), cmap, name)
            self.assertNotIn(ord("\u0416"), cmap, name + " keeps what the game never prints")
            self.assertIn("fpgm", font, name + " keeps its hinting, as on the desktop")

    def test_refusals_leave_the_output_as_it_was(self):
        os.makedirs(self.out)
        with open(os.path.join(self.out, "old.txt"), "w") as f:
            f.write("old")
        with open(os.path.join(self.src, "bad.svg"), "w") as f:
            f.write(HEAD + '<text font-family="No Such Family Here">x</text></svg>')
        r = self.run_script()
        self.assertNotEqual(r.returncode, 0)
        self.assertIn("bad.svg", r.stderr)
        self.assertEqual(os.listdir(self.out), ["old.txt"])
        self.assertEqual([n for n in os.listdir(self.scratch) if n.startswith(".web-art-")], [], "no leftovers")

        inside = subprocess.run([sys.executable, SCRIPT, self.src, os.path.join(self.src, "out")],
                                capture_output=True, text=True)
        self.assertNotEqual(inside.returncode, 0)
        self.assertFalse(os.path.exists(os.path.join(self.src, "out")))


if __name__ == "__main__":
    unittest.main()
