#!/usr/bin/env bash
# Long fuzz runs: builds the libFuzzer targets with clang 14 under AddressSanitizer and
# UndefinedBehaviorSanitizer (TAVRENNE_FUZZ=ON) and runs each one.
#
#   scripts/fuzz.sh [RUNS|SECONDSs] [JOBS]     e.g. scripts/fuzz.sh 1000000 8, scripts/fuzz.sh 600s
#
# RUNS (default 1000000) is the number of inputs per target, shared out over JOBS
# parallel jobs (default: half the cores); SECONDSs runs each job that long instead.
# Environment: FUZZ_BUILD_DIR (default build-fuzz), FUZZ_TARGETS (default: all),
# FUZZ_OUT (default $FUZZ_BUILD_DIR/fuzz-runs). The seed corpus in tests/fuzz/corpus is
# copied, never changed; new inputs and any crash land under $FUZZ_OUT/<target>/.
# Exit code 1 when a target found something, with the reproducer named.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
AMOUNT="${1:-1000000}"
JOBS="${2:-$(( $(nproc) / 2 > 0 ? $(nproc) / 2 : 1 ))}"
BUILD="${FUZZ_BUILD_DIR:-build-fuzz}"
OUT="${FUZZ_OUT:-$BUILD/fuzz-runs}"
TARGETS="${FUZZ_TARGETS:-terminal_record time_server_body notification_extra scenario_commands notification_schedule}"

missing=()
for p in clang-14 libclang-rt-14-dev; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
[ -f "$BUILD/CMakeCache.txt" ] || CXX=clang++-14 cmake -S . -B "$BUILD" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVRENNE_FUZZ=ON
cmake --build "$BUILD" -j"$(nproc)" --target fuzz

export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software
# The targets write their store and files often: a temporary folder in memory, removed after each target.
TMP_ROOT=$( [ -d /dev/shm ] && echo /dev/shm || echo "${TMPDIR:-/tmp}" )/tavrenne-fuzz-$$
mkdir -p "$OUT"
OUT=$(cd "$OUT" && pwd)
status=0
printf '%-24s %12s %8s %s\n' target inputs seconds result | tee "$OUT/summary.txt"
for t in $TARGETS; do
  dir="$OUT/$t"
  rm -rf "$dir"; mkdir -p "$dir/corpus" "$dir/artifacts"
  cp "$ROOT/tests/fuzz/corpus/$t/"* "$dir/corpus/"
  opts=(-timeout=10 -rss_limit_mb=2048 -print_final_stats=1 "-artifact_prefix=$dir/artifacts/")
  case "$t" in
    # The whole game is in the heap: a leak scan after every input would dominate.
    notification_extra) opts+=(-detect_leaks=0) ;;
    scenario_commands) opts+=(-detect_leaks=0 -entropic=0 -max_len=512) ;;
    *) opts+=(-max_len=4096) ;;
  esac
  if [[ "$AMOUNT" == *s ]]; then
    opts+=("-max_total_time=${AMOUNT%s}")
  else
    opts+=("-runs=$(( (AMOUNT + JOBS - 1) / JOBS ))")
  fi
  start=$(date +%s)
  mkdir -p "$TMP_ROOT/$t"
  ( cd "$dir" && TMPDIR="$TMP_ROOT/$t" "$ROOT/$BUILD/tests/fuzz/fuzz_$t" "${opts[@]}" -jobs="$JOBS" \
      -workers="$JOBS" corpus > "$dir/run.log" 2>&1 ) || true
  rm -rf "$TMP_ROOT"
  secs=$(( $(date +%s) - start ))
  inputs=$(cat "$dir"/fuzz-*.log 2>/dev/null | sed -n 's/^stat::number_of_executed_units: *//p' | awk '{s += $1} END {print s + 0}')
  if ls "$dir/artifacts/"* > /dev/null 2>&1; then
    result="FINDING: $(ls "$dir/artifacts/" | head -3 | tr '\n' ' ')"
    status=1
  elif grep -qE "ERROR: (Address|Undefined|Leak)Sanitizer|runtime error|fuzz check failed" "$dir"/fuzz-*.log; then
    result="FINDING (see $dir/fuzz-*.log)"
    status=1
  else
    result="no finding"
  fi
  printf '%-24s %12s %8s %s\n' "$t" "${inputs:-0}" "$secs" "$result" | tee -a "$OUT/summary.txt"
done
exit $status
