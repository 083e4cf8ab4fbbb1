#!/usr/bin/env python3
"""scripts/web-site.sh on a scratch site: the icons, the manifest, and the service
worker stamped with a version that follows the site's content."""
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SCRIPT = os.path.join(ROOT, "scripts", "web-site.sh")
ICON_TOOL = os.environ.get("TAVRENNE_ICON", "")


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        return None
    return struct.unpack(">II", head[16:24])


def stamped(site):
    with open(os.path.join(site, "sw.js"), encoding="utf-8") as f:
        text = f.read()
    version = re.search(r'^const BUILD_VERSION = (.*);$', text, re.M).group(1)
    files = re.search(r'^const BUILD_FILES = (.*);$', text, re.M).group(1)
    return json.loads(version), json.loads(files), text


class WebSite(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.mkdtemp(prefix="tavrenne-site-")
        self.site = os.path.join(self.scratch, "site")
        os.makedirs(os.path.join(self.site, "assets"))
        for name, data in {"index.html": b"<!doctype html>", "tavrenne.js": b"var Module = {};",
                           "tavrenne.wasm": b"\0asm\1\0\0\0", "tavrenne.data": b"data",
                           "assets/notes.txt": b"notes", ".hidden": b"x"}.items():
            with open(os.path.join(self.site, name), "wb") as f:
                f.write(data)

    def tearDown(self):
        shutil.rmtree(self.scratch, ignore_errors=True)

    def run_script(self, *args):
        env = dict(os.environ, TAVRENNE_ICON=ICON_TOOL)
        return subprocess.run([SCRIPT, *args], env=env, capture_output=True, text=True)

    def test_site_gets_icons_manifest_and_a_stamped_worker(self):
        r = self.run_script(self.site)
        self.assertEqual(r.returncode, 0, r.stderr)
        sizes = {"icons/icon-192.png": (192, 192), "icons/icon-512.png": (512, 512),
                 "icons/icon-maskable-512.png": (512, 512)}
        for name, size in sizes.items():
            self.assertEqual(png_size(os.path.join(self.site, name)), size, name)
        with open(os.path.join(self.site, "icons/icon-512.png"), "rb") as a, \
                open(os.path.join(self.site, "icons/icon-maskable-512.png"), "rb") as b:
            self.assertNotEqual(a.read(), b.read(), "the maskable icon has its own layout")

        with open(os.path.join(self.site, "manifest.webmanifest"), encoding="utf-8") as f:
            manifest = json.load(f)
        self.assertEqual(manifest["display"], "fullscreen")
        self.assertEqual(manifest["orientation"], "landscape")
        for key in ("name", "short_name", "start_url", "background_color", "theme_color"):
            self.assertTrue(manifest.get(key), key)
        purposes = set()
        for icon in manifest["icons"]:
            path = os.path.join(self.site, icon["src"])
            self.assertTrue(os.path.isfile(path), icon["src"])
            if icon["type"] == "image/png":
                w, h = png_size(path)
                self.assertEqual(icon["sizes"], "%dx%d" % (w, h), icon["src"])
            purposes.add(icon.get("purpose", "any"))
        self.assertEqual(purposes, {"any", "maskable"})
        self.assertIn("192x192", [i["sizes"] for i in manifest["icons"]])

        version, files, text = stamped(self.site)
        self.assertRegex(version, r"^[0-9a-f]{16}$")
        listed = sorted(os.path.relpath(os.path.join(d, n), self.site).replace(os.sep, "/")
                        for d, _, names in os.walk(self.site) for n in names)
        self.assertEqual(files, [f for f in listed if f not in ("sw.js", ".hidden")])
        self.assertNotIn("unstamped", text)

    def test_version_follows_the_content(self):
        self.assertEqual(self.run_script(self.site).returncode, 0)
        first, _, first_text = stamped(self.site)
        self.assertEqual(self.run_script(self.site).returncode, 0)
        again, _, again_text = stamped(self.site)
        self.assertEqual(first, again, "the same files give the same version")
        self.assertEqual(first_text, again_text)
        for change in ("tavrenne.wasm", "assets/notes.txt"):
            with open(os.path.join(self.site, change), "ab") as f:
                f.write(b"!")
            self.assertEqual(self.run_script(self.site).returncode, 0)
            changed, _, changed_text = stamped(self.site)
            self.assertNotEqual(changed, first, change)
            self.assertNotEqual(changed_text, first_text, change)
            first, first_text = changed, changed_text

    def test_wrong_arguments_are_refused(self):
        for args in ((), (os.path.join(self.scratch, "missing"),), (self.site, self.site)):
            r = self.run_script(*args)
            self.assertEqual(r.returncode, 2, args)
            self.assertFalse(os.path.exists(os.path.join(self.site, "sw.js")), args)


if __name__ == "__main__":
    if not ICON_TOOL:
        sys.exit("TAVRENNE_ICON must name the icon tool")
    unittest.main()
