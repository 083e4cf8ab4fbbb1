#!/usr/bin/env bash
# Builds the Debian package, installs it into a scratch root (dpkg --root), checks the installed
# files, runs the installed programs (--version, --help, a headless start of the game that quits once
# the lobby is on screen) and runs lintian on the package. Installs what it needs on Debian 12.
# Usage: scripts/package-test.sh [build-dir]      (default build-deb; the package lands there)
set -euo pipefail
cd "$(dirname "$0")/.."
SRC=$PWD
BUILD_DIR="${1:-build-deb}"
START=$SECONDS
step() { echo "== $* ($((SECONDS - START)) s)"; }

step "packages"
PKGS=(dpkg-dev lintian desktop-file-utils file)
scripts/apt-missing.sh "${PKGS[@]}"
TAVRENNE_PACKAGES_ONLY=1 scripts/setup.sh # the build's own packages (only what is missing)

step "build"
# Debian's hardening flags, as dpkg-buildpackage gives them with every hardening feature on.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
# In unity batches: the programs build in about half the time on a small machine, and the plain
# build (each file a unit of its own) already checks that every file includes what it uses.
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_UNITY_BUILD=ON \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" \
  -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON >/dev/null
PROGRAMS=(tavrenne tavrenne-timeserver tavrenne-sim)
if grep -q '^tavrenne-notifier:' <(ninja -C "$BUILD_DIR" -t targets all 2>/dev/null); then
  PROGRAMS+=(tavrenne-notifier)
fi
cmake --build "$BUILD_DIR" -j"$(nproc)" --target "${PROGRAMS[@]}" tavrenne-package-files
rm -f "$BUILD_DIR"/tavrenne_*.deb
(cd "$BUILD_DIR" && cpack -G DEB >/dev/null)
DEB=$(ls "$BUILD_DIR"/tavrenne_*.deb)
echo "package: $DEB ($(du -h "$DEB" | cut -f1))"

step "install into a scratch root"
ROOT=$(mktemp -d /tmp/tavrenne-root.XXXXXX)
trap 'rm -rf "$ROOT"' EXIT
mkdir -p "$ROOT/var/lib/dpkg/info" "$ROOT/var/lib/dpkg/updates" "$ROOT/var/lib/dpkg/triggers"
touch "$ROOT/var/lib/dpkg/status"
# The scratch root holds this package alone: its dependencies are the build machine's libraries.
dpkg --root="$ROOT" --force-depends --force-script-chrootless --log=/dev/null -i "$DEB" >"$ROOT.dpkg.txt" 2>&1 ||
  { cat "$ROOT.dpkg.txt"; exit 1; }
rm -f "$ROOT.dpkg.txt"
dpkg --root="$ROOT" -s tavrenne | grep -q '^Status: install ok installed'

step "installed files"
fail=0
expect() { for f in "$@"; do [ -e "$ROOT$f" ] || [ -L "$ROOT$f" ] || { echo "missing: $f"; fail=1; }; done; }
expect /usr/games/tavrenne /usr/games/tavrenne-timeserver /usr/games/tavrenne-sim \
  /usr/share/games/tavrenne/lobby/lobby.json /usr/share/games/tavrenne/sounds.json \
  /usr/share/games/tavrenne/screenshots/lobby-1280x720.png \
  /usr/share/applications/tavrenne.desktop /usr/share/metainfo/tavrenne.metainfo.xml \
  /usr/share/icons/hicolor/scalable/apps/tavrenne.svg \
  /usr/share/man/man6/tavrenne.6.gz /usr/share/man/man6/tavrenne-timeserver.6.gz /usr/share/man/man6/tavrenne-sim.6.gz \
  /usr/lib/systemd/user/tavrenne-timeserver.service \
  /usr/lib/systemd/user/default.target.wants/tavrenne-timeserver.service \
  /usr/share/doc/tavrenne/copyright /usr/share/doc/tavrenne/changelog.gz
for size in 16 24 32 48 64 128 256; do
  png=/usr/share/icons/hicolor/${size}x${size}/apps/tavrenne.png
  expect "$png"
  file -b "$ROOT$png" | grep -q "PNG image data, $size x $size" || { echo "not a $size px PNG: $png"; fail=1; }
done
if [ -e "$ROOT/usr/games/tavrenne-notifier" ]; then
  expect /usr/share/man/man6/tavrenne-notifier.6.gz /usr/lib/systemd/user/tavrenne-notifier.service \
    /usr/lib/systemd/user/tavrenne-notifier.timer /usr/lib/systemd/user/timers.target.wants/tavrenne-notifier.timer
fi
# The art's build scripts stay in the source tree; the wants links resolve inside the package.
if find "$ROOT/usr/share/games/tavrenne" -name '*.py' | grep -q .; then echo "build scripts installed"; fail=1; fi
for link in "$ROOT"/usr/lib/systemd/user/*.wants/*; do
  [ -e "$link" ] || { echo "dangling: $link"; fail=1; }
done
grep -q '^Categories=Game;CardGame;$' "$ROOT/usr/share/applications/tavrenne.desktop" || { echo "categories"; fail=1; }
desktop-file-validate "$ROOT/usr/share/applications/tavrenne.desktop"
[ $fail = 0 ]

step "installed programs"
unset TAVRENNE_ART_DIR
for p in "${PROGRAMS[@]}"; do
  "$ROOT/usr/games/$p" --version | grep -q "^$p [0-9]" || { echo "$p --version"; exit 1; }
  "$ROOT/usr/games/$p" --help >/dev/null
done
"$ROOT/usr/games/tavrenne" --version
# The installed game takes the installed art.
"$ROOT/usr/games/tavrenne" --help | grep -q "or $ROOT/usr/share/games/tavrenne\]" ||
  { echo "the installed game does not use the installed art"; exit 1; }

step "headless start of the installed game"
DATA=$(mktemp -d /tmp/tavrenne-smoke.XXXXXX)
out=$(SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software \
  timeout 120 "$ROOT/usr/games/tavrenne" --data-dir "$DATA" --mute --quit-after-lobby 2>&1) ||
  { echo "$out"; rm -rf "$DATA"; echo "the installed game did not end by itself"; exit 1; }
echo "$out" | grep -q "the lobby is on screen" || { echo "$out"; rm -rf "$DATA"; exit 1; }
grep -q "the lobby is on screen" "$DATA/tavrenne.log"
rm -rf "$DATA"
echo "the lobby reached the screen and the game quit"

step "lintian"
# lintian knows it runs as root here; everything it reports is listed, and an error fails.
lintian --fail-on error --display-info --tag-display-limit 0 "$DEB" | tee "$BUILD_DIR/lintian.txt" || {
  echo "lintian reports errors"
  exit 1
}
echo "lintian: $(grep -c '^E:' "$BUILD_DIR/lintian.txt" || true) errors, $(grep -c '^W:' "$BUILD_DIR/lintian.txt" || true) warnings"

step "package test passed"
