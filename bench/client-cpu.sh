#!/usr/bin/env bash
# The client at rest on a real X display (Xvfb) against the private server: how long until its window shows its
# skin, and how much CPU it uses over 10 s while the announcement line scrolls (target: under 3 % of one core).
# Usage: bench/client-cpu.sh [path to qingli]   (default build/release/app/qingli; needs scripts/db-server start)
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
client=${1:-$repo/build/release/app/qingli}
[ -x "$client" ] || { echo "no client at $client; build the release preset first" >&2; exit 1; }

source "$repo/scripts/lib/xvfb.sh"
start_xvfb_for_app 800x600

start=$(date +%s%N)
"$client" >/dev/null 2>&1 &
app=$!
# The first presented frame: the skin shows at the middle of the window (at (50, 50), 494 x 441).
while :; do
  pixel=$(import -window root -crop 1x1+297+270 -depth 8 txt:- 2>/dev/null | tail -n 1 | grep -o '#[0-9A-F]\{6\}' || true)
  if [ -n "$pixel" ] && [ "$pixel" != "#000000" ]; then break; fi
  kill -0 $app 2>/dev/null || { echo "the client ended" >&2; exit 1; }
done
shown=$(date +%s%N)
printf 'start-up to the first presented frame: %d ms\n' $(((shown - start) / 1000000))

sleep 6  # the show animation and the start-up queries are over; the announcement scrolls
ticks() { awk '{print $14 + $15}' "/proc/$app/stat"; }
hz=$(getconf CLK_TCK)
before=$(ticks); t0=$(date +%s%N)
sleep 10
after=$(ticks); t1=$(date +%s%N)
share=$(awk -v c=$((after - before)) -v hz="$hz" -v ns=$((t1 - t0)) 'BEGIN { printf "%.2f", 100 * c / hz / (ns / 1e9) }')
verdict=$(awk -v s="$share" 'BEGIN { print (s < 3 ? "ok" : "ABOVE") }')
printf 'CPU while the announcement scrolls: %s %% of one core over 10 s (target < 3 %%) %s\n' "$share" "$verdict"
