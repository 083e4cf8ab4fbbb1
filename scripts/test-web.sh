#!/usr/bin/env bash
# The pure logic's unit tests as wasm under node: installs the web toolchain (scripts/setup-web.sh),
# configures the portable layers with emcmake into build-web, builds and runs the tests with ctest.
# Then builds the whole game for the browser into build-web/site (scripts/build-web.sh; the web
# libraries come from a cached prefix, built once from Debian's source packages), and runs it in
# Debian's Chromium (scripts/test-web-browser.sh).
# Exits non-zero on any failure, or when no test ran.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${1:-build-web}"
. scripts/setup-web.sh
emcmake cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$BUILD_DIR" -j"$(nproc)"
ctest --test-dir "$BUILD_DIR" --output-on-failure --no-tests=error -j"$(nproc)"
scripts/build-web.sh "$BUILD_DIR"
# The game in Debian's Chromium: end-to-end tests on a phone and a desktop window, a short kill test.
scripts/test-web-browser.sh "$BUILD_DIR/site"
