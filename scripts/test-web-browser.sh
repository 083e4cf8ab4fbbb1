#!/usr/bin/env bash
# The web game in Debian's Chromium (tests/web/): the end-to-end tests on a phone and a desktop
# window, then a short kill test, against a built site (default build-web/site, made by
# scripts/build-web.sh). The time server that serves the site is build/tavrenne-timeserver when it
# is built (TAVRENNE_TIMESERVER to name another), else the tests' own small server.
#
#   scripts/test-web-browser.sh [SITE_DIR]
#   TAVRENNE_WEB_KILLS=N     kills of the kill test (default 12; 0 leaves it out)
#
# Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
export TAVRENNE_WEB_SITE="$(realpath "${1:-build-web/site}")"
. scripts/setup-web.sh
tav_setup_web_browser
node --test tests/web/e2e.test.mjs
kills="${TAVRENNE_WEB_KILLS:-12}"
if [ "$kills" -gt 0 ]; then
    node tests/web/killtest.mjs --kills "$kills" --seed 1
fi
