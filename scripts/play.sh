#!/usr/bin/env bash
# Sets up, builds and runs the game with the time server beside it on loopback.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh build
./build/tavrenne-timeserver &
TS=$!
trap 'kill $TS 2>/dev/null || true' EXIT
./build/tavrenne "$@"
