#!/usr/bin/env bash
# Installs the web toolchain on Debian 12, only what is missing: Debian's emscripten (3.1.6), node
# to run its tools and the wasm tests, and what the web build compiles itself (GoogleTest's
# source, the headers of nlohmann-json and fmt). Uses sudo when not run as root.
#
#   scripts/setup-web.sh            install
#   . scripts/setup-web.sh          install, and set NODE_PATH in this shell for emcc
#
# emcc's JavaScript tools need acorn, which Debian installs under /usr/share/nodejs, where node
# does not look by itself: without NODE_PATH every optimizing link fails ("Cannot find module
# 'acorn'"). The CMake configuration (cmake/Web.cmake) sets it for its own links; a hand-made
# emcc call needs it in the environment.

tav_setup_web() {
    local pkgs=(emscripten nodejs node-acorn cmake ninja-build googletest nlohmann-json3-dev libfmt-dev)
    "$(dirname "${BASH_SOURCE[0]}")/apt-missing.sh" "${pkgs[@]}" || return 1
    case ":${NODE_PATH:-}:" in
    *:/usr/share/nodejs:*) ;;
    *) export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}" ;;
    esac
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
    set -euo pipefail
    tav_setup_web
else
    tav_setup_web
fi
