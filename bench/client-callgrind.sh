#!/usr/bin/env bash
# The client's start-up and scrolling counted in instructions under callgrind, each against the plain-Qt peer
# (build/release/bench/qt_peer), on a real X display (Xvfb) against the private server. Instruction counts repeat
# from run to run on a shared, loaded machine, where bench/client-cpu.sh's times and CPU shares do not:
#  - the instructions before the first presented frame (the first QBackingStore::flush); target within 1.2 times
#    the peer's;
#  - the instructions over 10 s while the announcement scrolls, after 14 s for the start to settle (the show
#    animation and the start-up queries run slower under callgrind); target at most 0.5 times the peer's.
# Each program's profile stays in build/callgrind/ for callgrind_annotate.
# Usage: bench/client-callgrind.sh [path to qingli]   (default build/release/app/qingli; needs scripts/db-server start)
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
client=${1:-$repo/build/release/app/qingli}
peer=$(dirname "$client")/../bench/qt_peer
[ -x "$client" ] || { echo "no client at $client; build the release preset first" >&2; exit 1; }
[ -x "$peer" ] || { echo "no peer at $peer; build the release preset first" >&2; exit 1; }
command -v valgrind >/dev/null || { echo "valgrind is not installed" >&2; exit 1; }
out=$repo/build/callgrind
mkdir -p "$out"

source "$repo/scripts/lib/xvfb.sh"
vg=""
trap '[ -z "$vg" ] || kill $vg 2>/dev/null || true; stop_xvfb' EXIT

port=$("$repo/scripts/db-server" port)
text="公告：$(mariadb --no-defaults --ssl -h127.0.0.1 -P"$port" -uqingli -p804937kqm --default-character-set=utf8mb4 -N \
  -e 'select 公告 from 青砾盒子设置' qingli_db 2>/dev/null | head -n 1 || true)"

# The total of a callgrind profile.
total() { awk '/^(summary|totals):/ { print $2; exit }' "$1"; }

# Sets $count to the instructions the program ran before its first presented frame.
count_startup() {
  local name=$1
  shift
  rm -f "$out/$name-startup".*
  start_xvfb 800x600
  valgrind --tool=callgrind --callgrind-out-file="$out/$name-startup.%p" --dump-before='QBackingStore::flush*' \
    --dump-before='qingli::platform::X11Presenter::Put*' \
    "$@" >/dev/null 2>&1 &
  vg=$!
  local first=""
  for _ in $(seq 1200); do
    first=$(ls "$out/$name-startup".*.1 2>/dev/null | head -n 1 || true)
    [ -n "$first" ] && break
    kill -0 $vg 2>/dev/null || { echo "$1 ended under callgrind" >&2; exit 1; }
    sleep 0.1
  done
  [ -n "$first" ] || { echo "$1 presented no frame" >&2; exit 1; }
  sleep 1  # the dump is complete
  kill $vg 2>/dev/null || true
  wait $vg 2>/dev/null || true
  vg=""
  stop_xvfb
  count=$(total "$first")
}

# Sets $count to the instructions the program ran over 10 s at rest.
count_scrolling() {
  local name=$1
  shift
  rm -f "$out/$name-scrolling".*
  start_xvfb 800x600
  valgrind --tool=callgrind --instr-atstart=no --callgrind-out-file="$out/$name-scrolling.%p" "$@" >/dev/null 2>&1 &
  vg=$!
  sleep 14
  callgrind_control -i on $vg >/dev/null 2>&1
  sleep 10
  callgrind_control -d $vg >/dev/null 2>&1
  sleep 1
  kill $vg 2>/dev/null || true
  wait $vg 2>/dev/null || true
  vg=""
  stop_xvfb
  count=$(total "$(ls "$out/$name-scrolling".*.1 | head -n 1)")
}

count_startup client "$client"
client_startup=$count
count_startup peer "$peer" "$text"
peer_startup=$count
count_scrolling client "$client"
client_scrolling=$count
count_scrolling peer "$peer" "$text"
peer_scrolling=$count

verdict() { awk -v r="$1" -v t="$2" 'BEGIN { print (r <= t ? "ok" : "ABOVE") }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 999) }'; }
millions() { awk -v n="$1" 'BEGIN { printf "%.1f M", n / 1e6 }'; }
startup_ratio=$(ratio "$client_startup" "$peer_startup")
scrolling_ratio=$(ratio "$client_scrolling" "$peer_scrolling")
printf 'instructions before the first presented frame: client %s, plain Qt %s\n' "$(millions "$client_startup")" \
  "$(millions "$peer_startup")"
printf 'instructions over 10 s while the announcement scrolls: client %s, plain Qt %s\n' \
  "$(millions "$client_scrolling")" "$(millions "$peer_scrolling")"
printf 'start-up instructions client / plain Qt: %s (target <= 1.20) %s\n' "$startup_ratio" \
  "$(verdict "$startup_ratio" 1.2)"
printf 'scrolling instructions client / plain Qt: %s (target <= 0.50) %s\n' "$scrolling_ratio" \
  "$(verdict "$scrolling_ratio" 0.5)"
