#!/usr/bin/env bash
# The web game in WebKit, the engine of Safari (tests/web/webkit.test.mjs): Debian's WebKitGTK
# driven through its WebKitWebDriver on an Xvfb display of its own, against a built site (default
# build-web/site, made by scripts/build-web.sh), served by build/tavrenne-timeserver when it is
# built (TAVRENNE_TIMESERVER to name another), else by the tests' own small server. Installs
# webkit2gtk-driver and xvfb when they are missing. Screenshots go to build-web/screens/webkit/
# (TAVRENNE_WEB_SHOTS=DIR puts them in DIR/webkit/).
#
#   scripts/test-webkit.sh [SITE_DIR]
#
# Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
export TAVRENNE_WEB_SITE="$(realpath "${1:-build-web/site}")"
scripts/apt-missing.sh webkit2gtk-driver xvfb sqlite3 nodejs
node --test tests/web/webkit.test.mjs
