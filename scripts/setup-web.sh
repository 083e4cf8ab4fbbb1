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
    local missing=() p sudo=""
    for p in "${pkgs[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        [ "$(id -u)" -ne 0 ] && sudo="sudo"
        echo "Installing: ${missing[*]}"
        $sudo apt-get update -qq || return 1
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}" || return 1
    fi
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
