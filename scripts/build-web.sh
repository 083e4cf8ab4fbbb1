#!/usr/bin/env bash
# Builds the whole game for the browser into BUILD_DIR/site/ (default build-web/site/): index.html,
# tavrenne.js, tavrenne.wasm and tavrenne.data (the art and the fonts), a folder that can be served
# as it is. The web libraries come from Debian's source packages, built once into a cached prefix
# (scripts/build-web-deps.sh). Prints the sizes of the wasm, raw and gzipped.
#
#   scripts/build-web.sh [BUILD_DIR]
#
# When scripts/web-art.py is there, the art is preloaded from its copy with the drawings' fonts
# embedded (phones lack the fonts the art names); when scripts/web-site.sh is there, it adds the
# installable web app's files to the site.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${1:-build-web}"
JOBS="${TAV_WEB_JOBS:-4}"
. scripts/setup-web.sh
PREFIX="$(scripts/build-web-deps.sh)"

ART_DIR="$(pwd)/art"
if [ -f scripts/web-art.py ]; then
    # An absolute BUILD_DIR stays where it is (not under the source tree).
    case "$BUILD_DIR" in
        /*) ART_DIR="$BUILD_DIR/art-web" ;;
        *) ART_DIR="$(pwd)/$BUILD_DIR/art-web" ;;
    esac
    python3 scripts/web-art.py art "$ART_DIR"
fi

emcmake cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DTAVRENNE_WEB_PREFIX="$PREFIX" -DTAVRENNE_WEB_ART_DIR="$ART_DIR" >/dev/null
cmake --build "$BUILD_DIR" --target tavrenne -j"$JOBS"

SITE="$BUILD_DIR/site"
if [ -x scripts/web-site.sh ]; then
    scripts/web-site.sh "$SITE"
fi
for f in index.html tavrenne.js tavrenne.wasm tavrenne.data; do
    [ -s "$SITE/$f" ] || { echo "build-web: $SITE/$f is missing" >&2; exit 1; }
done
raw=$(stat -c %s "$SITE/tavrenne.wasm")
gz=$(gzip -9 -c "$SITE/tavrenne.wasm" | wc -c)
data=$(stat -c %s "$SITE/tavrenne.data")
datagz=$(gzip -9 -c "$SITE/tavrenne.data" | wc -c)
echo "build-web: $SITE: tavrenne.wasm $raw bytes ($gz gzipped), tavrenne.data $data bytes ($datagz gzipped)"
