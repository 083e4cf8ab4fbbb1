#!/bin/sh
# Adds the installable web app to a built web site: the manifest, the page's
# helper script (pwa.js), the icons rendered from the game's own art by the
# desktop's icon tool (librsvg), and the service worker stamped with the site's
# version and file list.
#
#   scripts/web-site.sh SITE_DIR
#
# Run it after everything else is in SITE_DIR (scripts/build-web.sh does): the
# version is a hash of every file of the site, so any change to a file gives the
# worker new bytes, which is how browsers find the update. Running it again on
# the same files gives the same version.
#
# The icon tool is $TAVRENNE_ICON, else tavrenne-icon of the desktop build in
# $TAVRENNE_DESKTOP_BUILD (default build/), built (and configured) when needed.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
if [ $# -ne 1 ]; then
    echo "usage: scripts/web-site.sh SITE_DIR" >&2
    exit 2
fi
site=$1
if [ ! -d "$site" ]; then
    echo "web-site.sh: $site is not a folder" >&2
    exit 2
fi

icon_tool=${TAVRENNE_ICON:-}
if [ -z "$icon_tool" ]; then
    build=${TAVRENNE_DESKTOP_BUILD:-$root/build}
    if [ ! -f "$build/build.ninja" ]; then
        cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    fi
    cmake --build "$build" --target tavrenne-icon >/dev/null
    icon_tool=$build/tavrenne-icon
fi

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT INT TERM
art=$root/art/preloader/loading_diamond.svg
mkdir -p "$site/icons"
"$icon_tool" --art "$art" --svg "$site/icons/icon.svg" \
    --png "$site/icons/icon-192.png:192" --png "$site/icons/icon-512.png:512"
"$icon_tool" --maskable --art "$art" --svg "$tmp/maskable.svg" --png "$site/icons/icon-maskable-512.png:512"
cp "$root/web/manifest.webmanifest" "$root/web/pwa.js" "$site/"

python3 - "$site" "$root/web/sw.js" <<'PY'
import hashlib, json, os, re, sys

site, template = sys.argv[1], sys.argv[2]
files = []
for folder, dirs, names in os.walk(site):
    dirs[:] = sorted(d for d in dirs if not d.startswith("."))
    for name in sorted(names):
        path = os.path.join(folder, name)
        rel = os.path.relpath(path, site).replace(os.sep, "/")
        if name.startswith(".") or rel == "sw.js" or not os.path.isfile(path):
            continue
        files.append(rel)
files.sort()
digest = hashlib.sha256()
for rel in files:
    with open(os.path.join(site, rel), "rb") as f:
        data = f.read()
    digest.update(rel.encode() + b"\0" + str(len(data)).encode() + b"\0" + data)
version = digest.hexdigest()[:16]

with open(template, encoding="utf-8") as f:
    text = f.read()
text, n1 = re.subn(r'^const BUILD_VERSION = .*;$', "const BUILD_VERSION = " + json.dumps(version) + ";", text, flags=re.M)
text, n2 = re.subn(r'^const BUILD_FILES = .*;$', "const BUILD_FILES = " + json.dumps(files) + ";", text, flags=re.M)
if n1 != 1 or n2 != 1:
    sys.exit("web-site.sh: %s has no build lines to stamp" % template)
out = os.path.join(site, "sw.js")
with open(out + ".tmp", "w", encoding="utf-8") as f:
    f.write(text)
os.replace(out + ".tmp", out)
print("web site %s: version %s, %d files" % (site, version, len(files)))
PY
