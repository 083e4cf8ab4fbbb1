#!/usr/bin/env bash
# Runs inside dbus-run-session: tavrenne-notifier posts a fallen firing to a notification
# service of our own, the service takes the "Open" action at once, and the game that the
# action starts adds the bonus once. Then: nothing is posted twice, a second opening gives
# nothing, and without a notification service nothing is lost.
# Usage: notifier-bus-test.sh BUILD_DIR WORK_DIR
set -euo pipefail
BIN=$1
WORK=$2
rm -rf "$WORK"
mkdir -p "$WORK"
DATA=$WORK/data
mkdir -p "$DATA"
RECORD=$WORK/posted.jsonl
: >"$RECORD"
fail() { echo "FAIL: $*"; exit 1; }

"$BIN/tavrenne-test-notification-server" --record "$RECORD" --invoke open >"$WORK/server.out" 2>&1 &
SERVER=$!
trap 'kill $SERVER 2>/dev/null || true' EXIT
for _ in $(seq 1 500); do grep -q ready "$WORK/server.out" && break; sleep 0.02; done
grep -q ready "$WORK/server.out" || fail "the test notification service did not start"

# A schedule whose notification fell an hour ago and was never redeemed (docs/notifications.md).
schedule() { # id chips first-firing-seconds
  cat >"$DATA/notifications.json" <<JSON
{"version": 2, "notifications": [
  {"id": $1, "firstFireUnixMs": $(( $3 * 1000 )), "firstFireInSeconds": 0, "repeatSeconds": 604800,
   "weekday": 2, "utcHour": 10, "utcMinute": 0, "title": "Bonus is ready!", "text": "Click to get bonus",
   "action": "OK", "extra": {"chips": $2}, "sound": "empty.wav", "option": 1}],
 "firings": []}
JSON
}
credits() {
  printf 'data-dir %s\nstore-get terminal_data\n' "$DATA" |
    "$BIN/tavrenne-scenario" --scratch "$WORK/scenario" | sed -n 's/^terminal_data=\([0-9]*\)#.*/\1/p'
}
# Waits until the game the action started has ended.
wait_game() {
  local pid
  pid=$(sed -n 's/.*opened the game (process \([0-9]*\)).*/\1/p' "$1")
  [ -n "$pid" ] || fail "the action did not start the game: $(cat "$1")"
  for _ in $(seq 1 3000); do kill -0 "$pid" 2>/dev/null || return 0; sleep 0.02; done
  fail "the game started by the action did not end"
}
NOW=$(date +%s)
schedule 1101 1000 $((NOW - 3600))

# 1. Posted with its action; the action opens the game, which adds the bonus once.
"$BIN/tavrenne-notifier" --data-dir "$DATA" --game "$BIN/tavrenne" --wait 60 -- --mute --quit-after-lobby \
  >"$WORK/notifier1.out" 2>&1 || fail "notifier: $(cat "$WORK/notifier1.out")"
wait_game "$WORK/notifier1.out"
[ "$(wc -l <"$RECORD")" = 1 ] || fail "expected one notification: $(cat "$RECORD")"
python3 - "$RECORD" <<'PY' || fail "the notification: $(cat "$RECORD")"
import json, sys
n = json.loads(open(sys.argv[1]).readline())
assert n["app"] == "Tavrenne" and n["summary"] == "Bonus is ready!" and n["body"] == "Click to get bonus", n
acts = n["actions"]
assert "open" in acts[0::2] and acts[acts.index("open") + 1] == "Open", acts
assert n.get("desktopEntry") == "tavrenne", n
PY
[ "$(credits)" = 20000 ] || fail "expected 20000 credits after one bonus of 1000 chips, not $(credits)"
grep -q '"redeemedBy": "opened"' "$DATA/notifications.json" || fail "the firing is not redeemed"

# 2. A later run posts nothing; opening the game from it again gives nothing.
"$BIN/tavrenne-notifier" --data-dir "$DATA" --wait 5 >"$WORK/notifier2.out" 2>&1
grep -q "nothing due" "$WORK/notifier2.out" || fail "second run: $(cat "$WORK/notifier2.out")"
[ "$(wc -l <"$RECORD")" = 1 ] || fail "posted twice"
"$BIN/tavrenne" --data-dir "$DATA" --mute --quit-after-lobby --from-notification 1101 >/dev/null 2>&1
[ "$(credits)" = 20000 ] || fail "a second opening gave a bonus: $(credits)"

# 3. Without a notification service nothing is posted and nothing remembered; once the
#    service is back the firing is posted.
rm -f "$DATA/notifications.json.bak"
schedule 1102 2000 $((NOW - 60))
DBUS_SESSION_BUS_ADDRESS=unix:path=$WORK/no-bus "$BIN/tavrenne-notifier" --data-dir "$DATA" --wait 5 \
  >"$WORK/notifier3.out" 2>&1 || fail "without a service: $(cat "$WORK/notifier3.out")"
grep -q "not posted" "$WORK/notifier3.out" || fail "without a service: $(cat "$WORK/notifier3.out")"
"$BIN/tavrenne-notifier" --data-dir "$DATA" --game "$BIN/tavrenne" --wait 60 -- --mute --quit-after-lobby \
  >"$WORK/notifier4.out" 2>&1
wait_game "$WORK/notifier4.out"
[ "$(wc -l <"$RECORD")" = 2 ] || fail "the firing was lost while the service was away"
[ "$(credits)" = 40000 ] || fail "expected 40000 credits, not $(credits)"

# 4. The game without a notification service runs and says so in its log.
DBUS_SESSION_BUS_ADDRESS=unix:path=$WORK/no-bus "$BIN/tavrenne" --data-dir "$DATA" --mute --quit-after-lobby \
  >/dev/null 2>&1 || fail "the game did not run without a notification service"
grep -q "notifications are not shown on the desktop" "$DATA/tavrenne.log" || fail "the log does not say so"

# 5. While the game runs the notifier leaves the folder to it.
"$BIN/tavrenne" --data-dir "$DATA" --mute >/dev/null 2>&1 &
GAME=$!
for _ in $(seq 1 1500); do [ -S "$DATA/tavrenne.sock" ] && break; sleep 0.02; done
"$BIN/tavrenne-notifier" --data-dir "$DATA" --wait 5 >"$WORK/notifier5.out" 2>&1
kill -TERM $GAME; wait $GAME || true
grep -q "already running" "$WORK/notifier5.out" || fail "notifier beside the game: $(cat "$WORK/notifier5.out")"
echo "notifier on a private bus: all passed"
