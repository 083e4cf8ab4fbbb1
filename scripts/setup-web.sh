#!/usr/bin/env bash
# Installs the web toolchain on Debian 12, only what is missing: Debian's emscripten (3.1.6), node
# to run its tools and the wasm tests, and what the web build compiles itself (GoogleTest's
# source, the headers of nlohmann-json and fmt), and for the game's own libraries
# (scripts/build-web-deps.sh): a deb-src entry for the machine's archive, dpkg-dev to unpack the
# source packages and tcl to make SQLite's amalgamation. Uses sudo when not run as root.
#
#   scripts/setup-web.sh            install (also what the browser tests need, below)
#   . scripts/setup-web.sh          install, and set NODE_PATH in this shell for emcc
#
# emcc's JavaScript tools need acorn, which Debian installs under /usr/share/nodejs, where node
# does not look by itself: without NODE_PATH every optimizing link fails ("Cannot find module
# 'acorn'"). The CMake configuration (cmake/Web.cmake) sets it for its own links; a hand-made
# emcc call needs it in the environment.

tav_setup_web() {
    local pkgs=(emscripten nodejs node-acorn cmake ninja-build googletest nlohmann-json3-dev libfmt-dev
        dpkg-dev tcl xz-utils gzip)
    "$(dirname "${BASH_SOURCE[0]}")/apt-missing.sh" "${pkgs[@]}" || return 1
    tav_web_deb_src || return 1
    case ":${NODE_PATH:-}:" in
    *:/usr/share/nodejs:*) ;;
    *) export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}" ;;
    esac
}

# The source packages of the web libraries come from the same archive as the machine's binary
# packages: a "Types: deb-src" copy of its deb822 entries, added once.
tav_web_deb_src() {
    local src=/etc/apt/sources.list.d/debian.sources dst=/etc/apt/sources.list.d/tavrenne-deb-src.sources
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    if grep -rqsE '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d/; then
        apt-cache showsrc libsdl2 2>/dev/null | grep -q '^Version:' && return 0
    elif [ -f "$src" ]; then
        sed 's/^Types:.*/Types: deb-src/' "$src" | $sudo tee "$dst" >/dev/null
    elif [ -f /etc/apt/sources.list ]; then
        sed -n 's/^deb /deb-src /p' /etc/apt/sources.list | $sudo tee /etc/apt/sources.list.d/tavrenne-deb-src.list >/dev/null
    fi
    $sudo apt-get update -qq
}

# The browser tests (tests/web/): Debian's Chromium, sqlite3 (it reads the game's stored database
# in the kill test), npm, and puppeteer-core as pinned in tests/web/package-lock.json, installed
# with `npm ci` when node_modules is missing or older than the lock file. Run with the rest when
# this script is run; sourced, it is left to the caller (scripts/test-web-browser.sh).
tav_setup_web_browser() {
    local pkgs=(chromium sqlite3 nodejs)
    # A nodejs from another archive brings its own npm (and conflicts with Debian's).
    command -v npm >/dev/null 2>&1 || pkgs+=(npm)
    "$(dirname "${BASH_SOURCE[0]}")/apt-missing.sh" "${pkgs[@]}" || return 1
    local dir
    dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/../tests/web" && pwd)" || return 1
    if [ ! -f "$dir/node_modules/.package-lock.json" ] ||
        [ "$dir/package-lock.json" -nt "$dir/node_modules/.package-lock.json" ]; then
        (cd "$dir" && npm ci --no-audit --no-fund --loglevel=error) || return 1
    fi
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
    set -euo pipefail
    tav_setup_web
    tav_setup_web_browser
else
    tav_setup_web
fi
