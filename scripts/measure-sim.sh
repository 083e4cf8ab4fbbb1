#!/usr/bin/env bash
# The simulator's speed against its goals, in one run: the game's path and the fast mode (--fast)
# on one thread and on every core, the game path's random draws alone, and the ratios.
#
#   scripts/measure-sim.sh [build-dir] [repeats]
#
# Orvellan, bet 1 on 9 lines, unlimited bank, seed 1. Each figure is measured `repeats` times
# (default 3, interleaved) and shown as its best and its median; the load average is printed
# before and after, since the machine may be shared. THREADS (default: every core) and SPINS
# (paid spins per thread of each run, default 2e7 for --fast and a fifth of that for the
# game's path) can be set in the environment.
set -euo pipefail
build="${1:-build}"
repeats="${2:-3}"
sim="$build/tavrenne-sim"
[ -x "$sim" ] || { echo "measure-sim: no $sim (build the tavrenne-sim target first)" >&2; exit 2; }
threads="${THREADS:-$(nproc)}"
fastSpins="${SPINS:-20000000}"
gameSpins=$(python3 -c "print(int(float('$fastSpins') / 5))")
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)  ($(nproc) cores, $threads threads)"
run() { # name threads spinsPerThread [options]
    local name="$1" t="$2" n="$3"
    shift 3
    local total
    total=$(python3 -c "print(int($n) * $t)")
    "$sim" --title Orvellan --seed 1 --quiet --spins "$total" --threads "$t" "$@" \
        --json "$out/$name-$r.json" >/dev/null
}
for r in $(seq 1 "$repeats"); do
    run game1 1 "$gameSpins" --floor
    run fast1 1 "$fastSpins" --fast
    run gameN "$threads" "$gameSpins"
    run fastN "$threads" "$fastSpins" --fast
done
echo "load after:  $(cut -d' ' -f1-3 /proc/loadavg)"

python3 - "$out" "$repeats" "$threads" <<'PY'
import json, statistics, sys
out, repeats, threads = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
def runs(name):
    return [json.load(open(f"{out}/{name}-{r}.json")) for r in range(1, repeats + 1)]
def rate(name):
    return [j["speed"]["spinsPerSecondPerThread"] / 1e6 for j in runs(name)]
game1, fast1, gameN, fastN = rate("game1"), rate("fast1"), rate("gameN"), rate("fastN")
floor = [j["speedFloor"] for j in runs("game1")]
floorPath = [f["spinsPerSecond"] / 1e6 for f in floor]
floorAlone = [f["floorSpinsPerSecond"] / 1e6 for f in floor]
floorRatio = [f["ratio"] for f in floor]
# Per-thread rate at all threads against one thread's, repeat by repeat (same load).
scaleGame = [n / o for n, o in zip(gameN, game1)]
scaleFast = [n / o for n, o in zip(fastN, fast1)]
# The same per processor second of the workers: where this stays near 1 while the rate per
# thread falls, the threads lose their time to other programs on the cores, not to each other.
def cpuRate(name):
    return [j["speed"].get("spinsPerCpuSecond", 0) / 1e6 for j in runs(name)]
cpuGame = [n / o if o else 0 for n, o in zip(cpuRate("gameN"), cpuRate("game1"))]
cpuFast = [n / o if o else 0 for n, o in zip(cpuRate("fastN"), cpuRate("fast1"))]
rows = [
    ("--fast, one thread (M paid spins/s)", fast1, ">= 30", lambda v: v >= 30),
    ("game's path, one thread (M paid spins/s)", game1, ">= 8", lambda v: v >= 8),
    ("game's path in the floor run (M/s)", floorPath, "", None),
    ("its random draws alone, same run (M spins/s)", floorAlone, "", None),
    ("game's path / its draws alone", floorRatio, ">= 0.75", lambda v: v >= 0.75),
    (f"--fast, {threads} threads, per thread (M/s)", fastN, "", None),
    (f"game's path, {threads} threads, per thread (M/s)", gameN, "", None),
    (f"--fast: {threads}-thread rate per thread / one thread", scaleFast, ">= 0.9", lambda v: v >= 0.9),
    (f"game's path: {threads}-thread rate per thread / one thread", scaleGame, ">= 0.9", lambda v: v >= 0.9),
    (f"--fast: {threads}-thread rate per CPU second / one thread", cpuFast, "", None),
    (f"game's path: {threads}-thread rate per CPU second / one thread", cpuGame, "", None),
]
print(f"{'':58} {'best':>8} {'median':>8}  goal")
for name, values, goal, ok in rows:
    best, med = max(values), statistics.median(values)
    mark = "" if ok is None else ("  met" if ok(med) else ("  best only" if ok(best) else "  not met"))
    print(f"{name:58} {best:8.3f} {med:8.3f}  {goal}{mark}")
PY
