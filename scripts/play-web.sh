#!/usr/bin/env bash
# Sets up and builds the web game, then serves it with the time server: the game at /play/, the
# time at /. Options go to tavrenne-timeserver, so a phone on the home network is served over https
# with a certificate and its key (README, "Playing on a phone"):
#
#   scripts/play-web.sh                                   # http://127.0.0.1:18734/play/
#   scripts/play-web.sh --host 0.0.0.0 --cert tavrenne-cert.pem --key tavrenne-key.pem
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh build
scripts/build-web.sh build-web
echo "serving the web game from build-web/site under /play/ (Ctrl+C ends it)"
exec ./build/tavrenne-timeserver --web build-web/site "$@"
