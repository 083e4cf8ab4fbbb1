#!/usr/bin/env bash
# Regenerates the screenshots in docs/ with the headless scenario driver: the
# splash and the lobby as the window shows them, rendered offscreen (no display).
#   scripts/screenshots.sh [build-dir]      (default: build; builds it when missing)
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"
build="${1:-build}"
driver="$build/tavrenne-scenario"
if [ ! -x "$driver" ]; then scripts/setup.sh "$build"; fi
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

# One run per screen shape: the splash while the store is read, then the lobby two
# seconds after the time server first answered (the free-ticket count at 3:59:59).
shoot() {
    local w="$1" h="$2" splash="$3"
    {
        echo "screen $w $h"
        echo "time-server 1700000000"
        if [ -n "$splash" ]; then echo "screenshot $root/docs/splash-${w}x${h}.png"; fi
        echo "start"
        echo "advance 2000"
        echo "expect page GameSelectorMc"
        echo "screenshot $root/docs/lobby-${w}x${h}.png"
    } | "$driver" --scratch "$scratch/${w}x${h}"
}

shoot 1280 720 splash
shoot 1024 768 ""
ls -l docs/splash-1280x720.png docs/lobby-1280x720.png docs/lobby-1024x768.png

# A big win celebrated over its count-up, in two titles.
"$driver" --script tests/scenarios/big_win_celebration.scn --scratch "$scratch/big-win" >/dev/null
cp "$scratch/big-win/orvellan-big-win.png" "$scratch/big-win/velvanta-big-win.png" docs/
ls -l docs/orvellan-big-win.png docs/velvanta-big-win.png
