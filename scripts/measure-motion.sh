#!/usr/bin/env bash
# Measures page switches and motion in the window game under Xvfb: tavrenne-pagetour opens every
# page twice from the lobby and spins once, then prints the longest loop block of each page switch
# and the presented-frame intervals of the spin, each beside its target, with the machine's load.
#   scripts/measure-motion.sh [build-dir] [WxH] [tour options...]
# Tour options: --inline (drawings prepared on the loop, as without threads), --no-prepare,
# --no-interpolation, --settle-ms N (time on the lobby before the tour).
# Needs xvfb (apt-get install xvfb xauth).
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"; size="${2:-1280x720}"; shift $(( $# > 2 ? 2 : $# ))
w="${size%x*}"; h="${size#*x}"
scratch="$(mktemp -d)"
display=":$((90 + RANDOM % 100))"
cleanup() { kill "${xvfb:-}" 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$scratch"; }
trap cleanup EXIT
Xvfb "$display" -screen 0 "${w}x${h}x24" -nolisten tcp >/dev/null 2>&1 & xvfb=$!
sleep 1
echo "load: $(uptime)"
DISPLAY="$display" SDL_AUDIODRIVER=dummy "$build/tools/pagetour/tavrenne-pagetour" \
    --data-dir "$scratch/data" --window "$size" "$@"
echo "load: $(uptime)"
