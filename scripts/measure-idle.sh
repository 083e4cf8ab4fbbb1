#!/usr/bin/env bash
# Measures the CPU the real game takes while idle: the window under Xvfb, the time server beside it,
# the process's CPU time (user + system, from /proc) over a span of wall time.
#   scripts/measure-idle.sh [build-dir] [seconds] [WxH] [--fullscreen]
# Measures in turn: the lobby (its free-ticket countdown changes once a second), Orvellan opened from
# its lobby tile and left idle, and Orvellan's info page (key 7). Prints each share of one core beside
# its target.
# Needs xvfb and xdotool (apt-get install xvfb xauth xdotool).
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"; secs="${2:-20}"; size="${3:-1280x720}"; full="${4:-}"
w="${size%x*}"; h="${size#*x}"
scratch="$(mktemp -d)"
display=":$((90 + RANDOM % 100))"
port=$((20000 + RANDOM % 20000))
cleanup() { kill "${game:-}" "${server:-}" "${xvfb:-}" 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$scratch"; }
trap cleanup EXIT
Xvfb "$display" -screen 0 "${w}x${h}x24" -nolisten tcp >/dev/null 2>&1 & xvfb=$!
"$build/tavrenne-timeserver" --port "$port" >/dev/null 2>&1 & server=$!
sleep 1
DISPLAY="$display" SDL_AUDIODRIVER=dummy "$build/tavrenne" --data-dir "$scratch/data" \
    --time-server "http://127.0.0.1:$port/" --window "${w}x${h}" --mute $full >/dev/null 2>&1 & game=$!
sleep 4
cpu() { awk '{print $14 + $15}' "/proc/$game/stat"; }
hz=$(getconf CLK_TCK)
measure() {
    local what="$1" target="$2"
    sleep 2 # let the page settle
    local c0 t0 c1 t1
    c0=$(cpu); t0=$(date +%s.%N)
    sleep "$secs"
    c1=$(cpu); t1=$(date +%s.%N)
    awk -v c="$((c1 - c0))" -v hz="$hz" -v t0="$t0" -v t1="$t1" -v what="$what" -v target="$target" \
        'BEGIN { printf "%-28s %6.2f %% of a core over %.1f s   (target < %s %%)\n", what, 100 * c / hz / (t1 - t0), t1 - t0, target }'
}
target=2; [ -n "$full" ] && target=3
what="${w}x${h}${full:+ full screen}"
measure "lobby $what" "$target"
# The lobby is laid out on a 1280 x 720 design; the first tile (Orvellan) sits at 25 %, 60 % of it.
DISPLAY="$display" xdotool mousemove "$((w * 325 / 1280))" "$((h * 435 / 720))" click 1
sleep 3 # the page loads
measure "Orvellan idle $what" "$target"
DISPLAY="$display" xdotool key 7
measure "Orvellan info page $what" "$target"
