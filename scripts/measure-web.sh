#!/usr/bin/env bash
# Measures the built browser game (build-web/site, scripts/build-web.sh) in Debian's Chromium:
# the wasm's size raw and gzipped, the first frame and the lobby on screen after the page began,
# and the longest main-thread task (one round of the game's loop) with the lobby idle, while a
# title opens and during a spin, on a desktop window and on a phone at 3x. The site is served by
# the desktop build's time server (--web), on a free loopback port.
#
#   scripts/measure-web.sh [BUILD_DIR] [DESKTOP_BUILD]     (defaults: build-web, build)
#
# Installs chromium when missing and puppeteer-core (npm) into a cache folder.
set -euo pipefail
cd "$(dirname "$0")/.."
SITE="${1:-build-web}/site"
DESKTOP="${2:-build}"
[ -s "$SITE/tavrenne.wasm" ] || { echo "measure-web: no site in $SITE (scripts/build-web.sh)" >&2; exit 1; }
scripts/apt-missing.sh chromium
command -v npm >/dev/null || scripts/apt-missing.sh npm
NODE_DIR="${XDG_CACHE_HOME:-$HOME/.cache}/tavrenne-web-node"
if [ ! -d "$NODE_DIR/node_modules/puppeteer-core" ]; then
    mkdir -p "$NODE_DIR"
    (cd "$NODE_DIR" && npm install --silent --no-audit --no-fund puppeteer-core@24 >/dev/null)
fi
[ -x "$DESKTOP/tavrenne-timeserver" ] || cmake --build "$DESKTOP" --target tavrenne-timeserver >/dev/null

log="$(mktemp)"
"$DESKTOP/tavrenne-timeserver" --port 0 --web "$SITE" >"$log" 2>&1 &
server=$!
trap 'kill $server 2>/dev/null; rm -f "$log"' EXIT
port=""
for _ in $(seq 50); do
    port="$(grep -oE '127\.0\.0\.1:[0-9]+' "$log" | head -1 | cut -d: -f2 || true)"
    [ -n "$port" ] && break
    sleep 0.1
done
[ -n "$port" ] || { echo "measure-web: the time server did not start:" >&2; cat "$log" >&2; exit 1; }

raw=$(stat -c %s "$SITE/tavrenne.wasm")
gz=$(gzip -9 -c "$SITE/tavrenne.wasm" | wc -c)
echo "{\"wasmBytes\": $raw, \"wasmGzipBytes\": $gz, \"load\": \"$(cut -d' ' -f1-3 /proc/loadavg)\"}"
for profile in desktop phone; do
    NODE_PATH="$NODE_DIR/node_modules" node scripts/measure-web.js "http://127.0.0.1:$port/play/" "$profile"
done
