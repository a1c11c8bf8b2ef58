#!/usr/bin/env bash
# Starts Debian's xboard front end, headless under a private Xvfb display,
# with zorax as its first engine, waits until the front end has finished
# the protocol handshake with it (features, "accepted", "ping"/"pong"),
# then stops both and reports what the front end logged.
#
# Usage: xboard_handshake.sh [path to zorax]   (default: build/release/programs/zorax)
# Needs: apt-get install -y xboard xvfb. Runs on demand, not in the tests.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
engine=$(realpath "${1:-$root/build/release/programs/zorax}")
xboard=/usr/games/xboard
[ -x "$engine" ] || { echo "no engine at $engine (build it first)" >&2; exit 2; }
[ -x "$xboard" ] && command -v Xvfb >/dev/null ||
  { echo "needs xboard and Xvfb: apt-get install -y xboard xvfb" >&2; exit 2; }

work=$(mktemp -d /tmp/zorax_xboard_XXXXXX)
xvfb_pid=""
xboard_pid=""
cleanup() {
  [ -n "$xboard_pid" ] && kill "$xboard_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb on a free display number.
source "$root/tools/headless/xvfb.sh"
start_xvfb "$work/xvfb.log"

# The engine runs in a directory of its own, as front ends start engines.
cp "$engine" "$work/zorax"
debug="$work/xboard.debug"
(cd "$work" && DISPLAY=$display exec "$xboard" -fcp "$work/zorax" -fd "$work" \
  -saveSettingsOnExit false -soundProgram "" -egtFormats "" -xponder \
  -debug -nameOfDebugFile "$debug" >"$work/xboard.out" 2>&1) &
xboard_pid=$!

# The handshake is over when the engine has answered the front end's ping.
status=1
for _ in $(seq 1 300); do
  if [ -f "$debug" ] && grep -q '^[0-9]* <first : pong' "$debug"; then status=0; break; fi
  kill -0 "$xboard_pid" 2>/dev/null || break
  sleep 0.1
done
sleep 0.5

echo "== what xboard sent (>first) and received (<first) =="
grep -E '(<|>)first :' "$debug" 2>/dev/null || echo "(no protocol lines logged)"
echo
features=$(grep -c '<first : feature' "$debug" 2>/dev/null || true)
accepted=$(grep -c '>first : accepted' "$debug" 2>/dev/null || true)
rejected=$(grep -c '>first : rejected' "$debug" 2>/dev/null || true)
echo "feature lines received: $features, accepted: $accepted, rejected: $rejected"
# A front end rejects the features it does not know (xboard 4.9 does not
# know "resume"); the handshake needs the whole list and its closing "done".
grep '>first : rejected' "$debug" 2>/dev/null | sed 's/.*rejected /rejected feature: /' || true
if [ "$status" -eq 0 ] && [ "$features" -eq 20 ] && grep -q '>first : accepted done' "$debug"; then
  echo "handshake: OK"
else
  echo "handshake: FAILED"
  status=1
fi
exit "$status"
