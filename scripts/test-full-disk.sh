#!/usr/bin/env bash
# The tools' outputs on a full disk: tavrenne-sim --json and --plot and the scenario
# driver's screenshot end with an error (non-zero exit) and leave neither a cut file
# nor a temporary one. The full disk is a small tmpfs mounted here, which needs root:
# without it the check is skipped (exit 77).
# usage: test-full-disk.sh BUILD_DIR
set -u
build="$1"
mnt=$(mktemp -d)
scratch=$(mktemp -d)
if ! mount -t tmpfs -o size=256k tmpfs "$mnt" 2>/dev/null; then
  echo "cannot mount a tmpfs here (not root?): skipped"
  rmdir "$mnt"; rm -rf "$scratch"
  exit 77
fi
trap 'umount "$mnt"; rmdir "$mnt"; rm -rf "$scratch"' EXIT
# Leave 4 KiB free: less than any of the outputs.
dd if=/dev/zero of="$mnt/fill" bs=1k count=252 2>/dev/null
fail=0
check() { # name exit-code file
  if [ "$2" -eq 0 ]; then echo "FAIL: $1 exited 0 on a full disk"; fail=1; fi
  if [ -e "$3" ]; then echo "FAIL: $1 left $3 ($(stat -c %s "$3") bytes)"; fail=1; fi
}
"$build/tavrenne-sim" --title Orvellan --spins 20000 --seed 1 --quiet --json "$mnt/report.json" >/dev/null 2>&1
check "tavrenne-sim --json" $? "$mnt/report.json"
"$build/tavrenne-sim" --title Orvellan --spins 20000 --seed 1 --quiet --plot "$mnt/plot.svg" >/dev/null 2>&1
check "tavrenne-sim --plot" $? "$mnt/plot.svg"
printf 'screen 1280 720\nstart\nscreenshot %s/shot.png\n' "$mnt" |
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software \
  "$build/tavrenne-scenario" --scratch "$scratch/s" >/dev/null 2>&1
check "the scenario driver's screenshot" $? "$mnt/shot.png"
if ls -A "$mnt" | grep -v '^fill$' | grep -q .; then echo "FAIL: left behind: $(ls -A "$mnt")"; fail=1; fi
[ $fail = 0 ] && echo "full disk: every output refused with an error, nothing left behind"
exit $fail
