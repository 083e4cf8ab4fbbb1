#!/bin/sh
# Writes docs/sim/: every title at bet 1 on 9 lines, without double-up, for SPINS paid spins
# with an unlimited bank (<title>.json, .svg) and for BANK_SPINS from the default bank of
# 20000 (<title>-bank.json, .svg). Usage: tools/sim/run-docs.sh [build-dir]
set -e
here=$(cd "$(dirname "$0")/../.." && pwd)
sim=${1:-$here/build}/tavrenne-sim
out=$here/docs/sim
spins=${SPINS:-1e9}
bank_spins=${BANK_SPINS:-1e8}
threads=${THREADS:-$(nproc)}
mkdir -p "$out"
for title in orvellan dravik pelloro skarnel velvanta hollorin; do
    "$sim" --title $title --spins $spins --threads $threads --seed 2026 --exact \
        --json "$out/$title.json" --plot "$out/$title.svg" > "$out/$title.txt"
    "$sim" --title $title --spins $bank_spins --threads $threads --seed 2026 --bank 20000 \
        --json "$out/$title-bank.json" --plot "$out/$title-bank.svg" > "$out/$title-bank.txt"
done
