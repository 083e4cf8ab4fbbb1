#!/usr/bin/env python3
"""The art folder for the web build, with the fonts carried along.

    scripts/web-art.py SRC_ART_DIR OUT_DIR [--fonts-dir DIR] [--texts DIR ...] [--check]

A phone has none of the DejaVu faces the drawings name. OUT_DIR becomes a copy
of SRC_ART_DIR where every SVG with text carries its own fonts: each face it uses
(family, weight, style, as inherited down its elements) subset to the characters
that drawing uses and embedded as a woff2 @font-face in a data: URL, under the
family name the drawing already gives. The rest of each drawing is left byte for
byte as it was.

The game's text fields are drawn by SDL_ttf from the TTF files it looks for in
ART_DIR/fonts first (see SdlRenderBackend): OUT_DIR/fonts gets those files subset
to what the game can print, every printable ASCII character and every other
character found in the game's texts (the sources and the art's JSON files under
the --texts folders, by default src/ and SRC_ART_DIR), hinting kept, so that
the text looks as on the desktop.

--check renders each drawing with text before and after with rsvg-convert and
prints how far apart they are (librsvg uses the machine's fonts for both, so
this checks that the rewrite leaves each drawing intact). With chromium on the
machine it also draws one drawing of each face as the game does (an <img>) three
ways: as it was, with the machine's fonts; rewritten, under a family name the
machine has no font for, so that only the embedded face can draw it; and as it
was under that name, which falls back to another font. The embedded face must be
nearer the first than the fallback is.
"""
import argparse
import base64
import io
import os
import re
import shutil
import subprocess
import sys
import tempfile
import logging
import xml.etree.ElementTree as ET

try:
    from fontTools import subset as ft_subset
    from fontTools.ttLib import TTFont
except ImportError:
    # Debian's packages are for Debian's interpreter; another one first on PATH lacks them.
    if os.path.realpath(sys.executable) != os.path.realpath("/usr/bin/python3") and os.path.exists("/usr/bin/python3"):
        os.execv("/usr/bin/python3", ["/usr/bin/python3"] + sys.argv)
    sys.exit("web-art.py: needs python3-fonttools and python3-brotli (apt-get install python3-fonttools python3-brotli)")

# The subsetter names each table it drops (FFTM, a font editor's time stamps): not news.
logging.getLogger("fontTools").setLevel(logging.ERROR)

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SVG_NS = "{http://www.w3.org/2000/svg}"
TEXT_TAGS = {"text", "tspan", "textPath"}

# The faces the game's SDL_ttf text may load (SdlRenderBackend's list).
GAME_FONT_FILES = [
    "DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSansCondensed.ttf", "DejaVuSansCondensed-Bold.ttf",
    "DejaVuSansMono.ttf", "DejaVuSansMono-Bold.ttf", "DejaVuSerif.ttf", "DejaVuSerif-Bold.ttf",
]
GENERIC_FAMILIES = {"serif", "sans-serif", "monospace", "cursive", "fantasy", "system-ui"}


def local(tag):
    return tag[len(SVG_NS):] if tag.startswith(SVG_NS) else tag


def style_props(element):
    """The font properties an element sets, from its attributes and its style attribute."""
    props = {}
    for name in ("font-family", "font-weight", "font-style"):
        if name in element.attrib:
            props[name] = element.attrib[name].strip()
    for item in element.attrib.get("style", "").split(";"):
        if ":" in item:
            name, value = item.split(":", 1)
            name = name.strip()
            if name in ("font-family", "font-weight", "font-style"):
                props[name] = value.strip()
    if "font" in element.attrib or re.search(r"(^|;)\s*font\s*:", element.attrib.get("style", "")):
        raise ValueError("the font shorthand is not read; give font-family, font-weight and font-style")
    return props


def weight_of(value):
    value = value.lower()
    if value in ("bold", "bolder"):
        return 700
    if value in ("normal", "lighter", "inherit", ""):
        return 400
    try:
        return int(value)
    except ValueError:
        return 400


def family_of(value):
    for name in value.split(","):
        name = name.strip().strip("'\"")
        if name and name.lower() not in GENERIC_FAMILIES:
            return name
    return None


def faces_used(svg_bytes):
    """{(family, weight, style): set of characters} of one drawing."""
    root = ET.fromstring(svg_bytes)
    used = {}

    def walk(element, inherited, in_text):
        props = dict(inherited)
        props.update(style_props(element))
        tag = local(element.tag)
        texty = in_text or tag in TEXT_TAGS
        face = None
        if texty:
            family = family_of(props.get("font-family", ""))
            if family:
                style = props.get("font-style", "normal").lower()
                face = (family, 700 if weight_of(props.get("font-weight", "normal")) >= 600 else 400,
                        "italic" if style in ("italic", "oblique") else "normal")
        if texty and element.text and face:
            used.setdefault(face, set()).update(element.text)
        for child in element:
            walk(child, props, texty)
            if texty and child.tail and face:
                used.setdefault(face, set()).update(child.tail)

    walk(root, {}, False)
    # White space is laid out as a space, whatever it was in the file.
    for chars in used.values():
        if any(c.isspace() for c in chars):
            chars.difference_update({"\n", "\r", "\t"})
            chars.add(" ")
    return {face: chars for face, chars in used.items() if chars}


_face_files = {}


def face_file(face, fonts_dir):
    """The TTF file of a face, as fontconfig matches it (within fonts_dir when given)."""
    if face in _face_files:
        return _face_files[face]
    family, weight, style = face
    pattern = "%s:weight=%d:slant=%d" % (family, 200 if weight >= 700 else 80, 100 if style == "italic" else 0)
    path = subprocess.run(["fc-match", "--format=%{file}", pattern], capture_output=True, text=True).stdout.strip()
    if fonts_dir:
        candidate = os.path.join(fonts_dir, os.path.basename(path))
        path = candidate if os.path.isfile(candidate) else ""
    if not path or not os.path.isfile(path):
        raise ValueError("no font file for %s" % (face,))
    # fontconfig answers with its nearest face; a different family is a missing font.
    names = {n.toUnicode() for n in TTFont(path, lazy=True)["name"].names if n.nameID in (1, 16)}
    if family not in names:
        raise ValueError("no font file for %s (fontconfig offers %s)" % (face, path))
    _face_files[face] = path
    return path


def subset_font(path, chars, flavor, hinting=True, names=True):
    options = ft_subset.Options()
    options.flavor = flavor
    options.hinting = hinting
    options.layout_features = ["*"]
    # An embedded face is found by its @font-face rule, not by its names.
    options.name_IDs = ["*"] if names else [1, 2]
    options.notdef_outline = True
    options.glyph_names = False
    font = TTFont(path, lazy=False)
    subsetter = ft_subset.Subsetter(options)
    subsetter.populate(unicodes=sorted({ord(c) for c in chars}))
    subsetter.subset(font)
    out = io.BytesIO()
    font.flavor = flavor
    font.save(out)
    return out.getvalue()


def embed_fonts(svg_bytes, fonts_dir):
    """The drawing with its faces embedded, or None when it has no text."""
    used = faces_used(svg_bytes)
    if not used:
        return None
    rules = []
    for face in sorted(used):
        family, weight, style = face
        data = subset_font(face_file(face, fonts_dir), used[face], "woff2", hinting=False, names=False)
        rules.append("@font-face{font-family:'%s';font-weight:%d;font-style:%s;src:url(data:font/woff2;base64,%s) format('woff2')}"
                     % (family.replace("'", "\\'"), weight, style, base64.b64encode(data).decode("ascii")))
    text = svg_bytes.decode("utf-8")
    start = re.search(r"<svg\b[^>]*?(/?)>", text)
    if not start or start.group(1):
        raise ValueError("no <svg> element with content")
    style = "<style>" + "".join(rules) + "</style>"
    return (text[:start.end()] + style + text[start.end():]).encode("utf-8")


def game_characters(folders):
    """Every character the game can print: printable ASCII and whatever else its texts hold."""
    chars = {chr(c) for c in range(0x20, 0x7F)} | {"\u00a0"}
    for folder in folders:
        for dirpath, _, names in os.walk(folder):
            for name in names:
                if not name.endswith((".cpp", ".h", ".json")):
                    continue
                with open(os.path.join(dirpath, name), encoding="utf-8", errors="replace") as f:
                    text = f.read()
                chars.update(c for c in text if ord(c) > 0x7F and c.isprintable() and c != "\ufffd")
                for escape in re.findall(r"\\u([0-9a-fA-F]{4})", text):
                    chars.add(chr(int(escape, 16)))
    return chars


def find_game_font(name, fonts_dir):
    for folder in ([fonts_dir] if fonts_dir else []) + ["/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/TTF",
                                                         "/usr/share/fonts/dejavu"]:
        path = os.path.join(folder, name)
        if os.path.isfile(path):
            return path
    return None


def render(svg_path, png_path):
    r = subprocess.run(["rsvg-convert", "-o", png_path, svg_path], capture_output=True, text=True)
    if r.returncode != 0:
        raise ValueError("rsvg-convert %s: %s" % (svg_path, r.stderr.strip()))


def rmse_percent(a_png, b_png):
    r = subprocess.run(["compare", "-metric", "RMSE", a_png, b_png, "null:"], capture_output=True, text=True)
    m = re.search(r"\(([0-9.e+-]+)\)", r.stderr)
    if not m:
        raise ValueError("compare %s %s: %s" % (a_png, b_png, r.stderr.strip()))
    return float(m.group(1)) * 100


def chromium_png(svg_path, png_path):
    """The drawing at twice its own size (at most 1600 px wide), as an <img> in chromium."""
    root = ET.parse(svg_path).getroot()
    try:
        w, h = (float(re.match(r"[0-9.]+", root.attrib[k]).group()) for k in ("width", "height"))
    except (KeyError, AttributeError, ValueError):
        w, h = 300.0, 300.0
    scale = min(2.0, 1600.0 / w)
    w, h = max(1, round(w * scale)), max(1, round(h * scale))
    html = png_path + ".html"
    with open(html, "w", encoding="utf-8") as f:
        f.write('<html><body style="margin:0;background:#000"><img src="file://%s" width="%d" height="%d"></body></html>'
                % (svg_path, w, h))
    subprocess.run(["chromium", "--headless", "--no-sandbox", "--disable-gpu", "--hide-scrollbars",
                    "--screenshot=" + png_path, "--window-size=%d,%d" % (w, h), "file://" + html],
                   capture_output=True, timeout=120)
    if not os.path.isfile(png_path):
        raise ValueError("chromium drew nothing for %s" % svg_path)


def browser_check(src, work, rewritten, pngs):
    """(face, RMSE % of the embedded face, RMSE % of the fallback) for one drawing of each face."""
    # For each face the drawing with the most text in it alone, else in company: the other
    # faces draw from their embedded fonts in the rewritten drawing, which would count here.
    samples = {}
    for rel in rewritten:
        with open(os.path.join(src, rel), "rb") as f:
            used = faces_used(f.read())
        for face, chars in used.items():
            rank = (len(used) == 1, len(chars))
            if face not in samples or rank > samples[face][0]:
                samples[face] = (rank, rel)
    samples = {face: rel for face, (_, rel) in samples.items()}
    results = []
    for face, rel in sorted(samples.items()):
        family = face[0]
        # A family name the machine has no font for (letters only: a presentation attribute
        # holds it unquoted, and a word that starts with a digit is no name there).
        stand_in = "Tavrenne Check " + chr(ord("A") + len(results))
        paths = {}
        for kind, folder in (("plain", src), ("embedded", work), ("fallback", src)):
            with open(os.path.join(folder, rel), encoding="utf-8") as f:
                text = f.read()
            if kind != "plain":
                text = text.replace("'%s'" % family, "'%s'" % stand_in).replace('"%s"' % family, '"%s"' % stand_in)
            svg = os.path.join(pngs, kind + ".svg")
            with open(svg, "w", encoding="utf-8") as f:
                f.write(text)
            paths[kind] = os.path.join(pngs, "%s-%d.png" % (kind, len(results)))
            chromium_png(svg, paths[kind])
        results.append((face, rel, rmse_percent(paths["plain"], paths["embedded"]),
                        rmse_percent(paths["plain"], paths["fallback"])))
    return results


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("src")
    parser.add_argument("out")
    parser.add_argument("--fonts-dir", help="take the fonts from this folder only (default: fontconfig's)")
    parser.add_argument("--texts", action="append", help="a folder of the game's texts (repeatable)")
    parser.add_argument("--check", action="store_true", help="render the drawings with text before and after")
    args = parser.parse_args()

    src = os.path.abspath(args.src)
    out = os.path.abspath(args.out)
    if not os.path.isdir(src):
        sys.exit("web-art.py: %s is not a folder" % args.src)
    if out == src or out.startswith(src + os.sep):
        sys.exit("web-art.py: the output must lie outside the art folder")

    # Built beside the output and moved into place whole.
    parent = os.path.dirname(out)
    os.makedirs(parent, exist_ok=True)
    work = tempfile.mkdtemp(prefix=".web-art-", dir=parent)
    try:
        svg_in = svg_out = 0
        rewritten = []
        for dirpath, dirs, names in os.walk(src):
            dirs.sort()
            rel_dir = os.path.relpath(dirpath, src)
            os.makedirs(os.path.join(work, rel_dir), exist_ok=True)
            for name in sorted(names):
                source = os.path.join(dirpath, name)
                target = os.path.join(work, rel_dir, name)
                if not name.endswith(".svg"):
                    shutil.copy2(source, target)
                    continue
                with open(source, "rb") as f:
                    data = f.read()
                try:
                    embedded = embed_fonts(data, args.fonts_dir)
                except (ValueError, ET.ParseError) as e:
                    sys.exit("web-art.py: %s: %s" % (os.path.relpath(source, src), e))
                with open(target, "wb") as f:
                    f.write(embedded if embedded is not None else data)
                shutil.copystat(source, target)
                svg_in += len(data)
                svg_out += len(embedded if embedded is not None else data)
                if embedded is not None:
                    rewritten.append(os.path.join(rel_dir, name))

        texts = args.texts or [os.path.join(ROOT, "src"), src]
        chars = game_characters(texts)
        os.makedirs(os.path.join(work, "fonts"), exist_ok=True)
        ttf_in = ttf_out = 0
        for name in GAME_FONT_FILES:
            path = find_game_font(name, args.fonts_dir)
            if not path:
                continue
            data = subset_font(path, chars, None, hinting=True)
            with open(os.path.join(work, "fonts", name), "wb") as f:
                f.write(data)
            ttf_in += os.path.getsize(path)
            ttf_out += len(data)

        if args.check:
            worst = 0.0
            with tempfile.TemporaryDirectory() as pngs:
                for rel in rewritten:
                    before, after = os.path.join(pngs, "before.png"), os.path.join(pngs, "after.png")
                    render(os.path.join(src, rel), before)
                    render(os.path.join(work, rel), after)
                    worst = max(worst, rmse_percent(before, after))
                print("rsvg-convert before and after: %d drawings, largest RMSE %.3f %%" % (len(rewritten), worst))
                if shutil.which("chromium"):
                    failed = False
                    for face, rel, embedded, fallback in browser_check(src, work, rewritten, pngs):
                        ok = embedded < fallback
                        failed = failed or not ok
                        print("chromium %s %d %s (%s): embedded face %.2f %% from the machine's, fallback %.2f %%%s"
                              % (face[0], face[1], face[2], rel, embedded, fallback, "" if ok else "  <- NOT EMBEDDED"))
                    if failed:
                        sys.exit("web-art.py: a face did not draw from its embedded font")

        if os.path.isdir(out):
            shutil.rmtree(out)
        os.replace(work, out)
        work = None
    finally:
        if work:
            shutil.rmtree(work, ignore_errors=True)
    print("web art %s: %d drawings with their fonts (SVG %.1f -> %.1f KiB), game fonts %.1f -> %.1f KiB, %d characters"
          % (args.out, len(rewritten), svg_in / 1024, svg_out / 1024, ttf_in / 1024, ttf_out / 1024, len(chars)))


if __name__ == "__main__":
    main()
