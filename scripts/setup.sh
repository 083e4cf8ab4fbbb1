#!/usr/bin/env bash
# Installs the Debian 12 packages the project needs (only what is missing) and builds it.
# Usage: scripts/setup.sh [build-dir]      (TAVRENNE_PACKAGES_ONLY=1: install the packages, build nothing)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${1:-build}"
PKGS=(g++ cmake ninja-build pkg-config git ca-certificates python3
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev
  libsqlite3-dev libcurl4-openssl-dev libcpp-httplib-dev nlohmann-json3-dev
  libfmt-dev libcli11-dev librsvg2-dev libcairo2-dev libglib2.0-dev dbus-daemon
  libgtest-dev libgmock-dev googletest libbenchmark-dev fonts-dejavu-core
  libssl-dev zlib1g-dev python3-fonttools python3-brotli fonts-dejavu-extra)
# The fuzz build (TAVRENNE_FUZZ=ON scripts/setup.sh, or scripts/fuzz.sh) needs clang and its runtimes.
if [ "${TAVRENNE_FUZZ:-OFF}" = "ON" ]; then PKGS+=(clang-14 libclang-rt-14-dev); fi
scripts/apt-missing.sh "${PKGS[@]}"
[ "${TAVRENNE_PACKAGES_ONLY:-0}" = 1 ] && exit 0
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$BUILD_DIR" -j"$(nproc)"
