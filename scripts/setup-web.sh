#!/usr/bin/env bash
# Installs the web toolchain on Debian 12 (only what is missing): Debian's emscripten, node to run
# its tools and the wasm tests, and the header-only and source packages the web build compiles
# itself (googletest's source, nlohmann-json, fmt's headers).
# Source it to get NODE_PATH in the calling shell, or run it to install only.
set -euo pipefail
PKGS=(emscripten nodejs node-acorn cmake ninja-build googletest nlohmann-json3-dev libfmt-dev python3)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
# emcc's JavaScript tools need acorn, which Debian installs under /usr/share/nodejs, where the
# node on the PATH does not look by itself: without it every optimizing link fails.
case ":${NODE_PATH:-}:" in
  *:/usr/share/nodejs:*) ;;
  *) export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}" ;;
esac
