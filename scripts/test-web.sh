#!/usr/bin/env bash
# The pure logic's unit tests as wasm under node: installs the web toolchain (scripts/setup-web.sh),
# configures the portable layers with emcmake into build-web, builds and runs the tests with ctest.
# Then builds the whole game for the browser into build-web/site (scripts/build-web.sh; the web
# libraries come from a cached prefix, built once from Debian's source packages).
# Exits non-zero on any failure, or when no test ran.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${1:-build-web}"
. scripts/setup-web.sh
emcmake cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$BUILD_DIR" -j"$(nproc)"
ctest --test-dir "$BUILD_DIR" --output-on-failure --no-tests=error -j"$(nproc)"
scripts/build-web.sh "$BUILD_DIR"
