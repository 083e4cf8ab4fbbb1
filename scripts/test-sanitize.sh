#!/usr/bin/env bash
# Builds the project with AddressSanitizer and UndefinedBehaviorSanitizer
# (TAVRENNE_SANITIZE=ON, g++) in build-asan and runs the whole test suite under it,
# with LeakSanitizer's check at exit. Any finding fails the run.
# Usage: scripts/test-sanitize.sh [build-dir]      (default build-asan)
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
BUILD_DIR="${1:-build-asan}"
# The packages (the plain build in build/ is brought up to date on the way).
scripts/setup.sh build
# -O1 with line tables only, in unity batches: the instrumented build at -O2 with full debug
# information took 40 of a 2-core machine's minutes, this one about 8, and the reports still name
# every frame's file and line. The plain build (each file a unit of its own) keeps checking that
# every file includes what it uses.
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVRENNE_SANITIZE=ON \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" -DCMAKE_UNITY_BUILD=ON
cmake --build "$BUILD_DIR" -j"$(nproc)"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software
export ASAN_OPTIONS="detect_leaks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
SUPP="$ROOT/tests/sanitize/lsan.supp"
if [ -f "$SUPP" ]; then export LSAN_OPTIONS="suppressions=$SUPP:print_suppressions=0"; fi
ctest --test-dir "$BUILD_DIR" --output-on-failure -j"$(nproc)" --timeout 1200
