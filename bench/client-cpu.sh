#!/usr/bin/env bash
# The client at rest on a real X display (Xvfb) against the private server, each figure against the plain-Qt way of
# doing the same (build/release/bench/qt_peer: a bare frameless translucent window of the same size and place whose
# bottom band scrolls the same text by one pixel every 20 ms):
#  - the time from the start to the first presented frame (the best of RUNS starts, default 3); target within 1.2
#    times the peer's;
#  - the CPU share over 10 s while the announcement scrolls; target at most 0.5 times the peer's;
#  - the client's resident memory once it has started.
# Usage: bench/client-cpu.sh [path to qingli]   (default build/release/app/qingli; needs scripts/db-server start)
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
client=${1:-$repo/build/release/app/qingli}
peer=$(dirname "$client")/../bench/qt_peer
waiter=$(dirname "$client")/../bench/first_frame_wait
runs=${RUNS:-3}
[ -x "$client" ] || { echo "no client at $client; build the release preset first" >&2; exit 1; }
[ -x "$peer" ] || { echo "no peer at $peer; build the release preset first" >&2; exit 1; }
[ -x "$waiter" ] || { echo "no first_frame_wait at $waiter; build the release preset first" >&2; exit 1; }

source "$repo/scripts/lib/xvfb.sh"
trap stop_app_and_xvfb EXIT

# The announcement as the client shows it, for the peer.
port=$("$repo/scripts/db-server" port)
text="公告：$(mariadb --no-defaults --ssl -h127.0.0.1 -P"$port" -uqingli -p804937kqm --default-character-set=utf8mb4 -N \
  -e 'select 公告 from 青砾盒子设置' qingli_db 2>/dev/null | head -n 1 || true)"

# Starts the program on a fresh display and waits for its first presented frame: the window's middle is no longer
# black (bench/first_frame_wait, which looks at that pixel every quarter of a millisecond). Sets $app and
# $startup_ms.
start_and_wait() {
  start_xvfb 800x600
  local line
  line=$("$waiter" 297 270 "$@") || { echo "$1 presented no frame" >&2; exit 1; }
  read -r startup_ms app <<<"$line"
}

stop_it() {
  kill "$app" 2>/dev/null || true
  # The program is the waiter's child, not this shell's: wait for it to be gone before the next start.
  for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.05; done
  app=""
  stop_xvfb
}

# Sets $share to the program's CPU share (% of one core) over 10 s, after 6 s for its start to settle, and $rss_kib
# to its resident memory then.
measure_rest() {
  sleep 6  # the show animation and the start-up queries are over; the announcement scrolls
  rss_kib=$(awk '/^VmRSS/ {print $2}' "/proc/$app/status")
  local before after t0 t1
  before=$(cpu_ns $app)
  t0=$(date +%s%N)
  sleep 10
  after=$(cpu_ns $app)
  t1=$(date +%s%N)
  share=$(awk -v c=$((after - before)) -v ns=$((t1 - t0)) 'BEGIN { printf "%.2f", 100 * c / ns }')
}

# The CPU time in ns that the program's threads have run: schedstat counts nanoseconds, where stat's utime and
# stime count 10 ms ticks (a 1 % share over 10 s is 10 of them).
cpu_ns() {
  local total=0 task
  for task in /proc/$1/task/*/schedstat; do
    total=$((total + $(cut -d' ' -f1 "$task" 2>/dev/null || echo 0)))
  done
  echo $total
}

# The smaller of a best-so-far (empty at first) and a new time.
least() { awk -v a="$1" -v b="$2" 'BEGIN { print (a == "" || b + 0 < a + 0) ? b : a }'; }

best_client=""
best_peer=""
for run in $(seq "$runs"); do
  start_and_wait "$client"
  best_client=$(least "$best_client" "$startup_ms")
  if [ "$run" = 1 ]; then
    measure_rest
    client_share=$share
    client_rss=$rss_kib
  fi
  stop_it
  start_and_wait "$peer" "$text"
  best_peer=$(least "$best_peer" "$startup_ms")
  if [ "$run" = 1 ]; then
    measure_rest
    peer_share=$share
  fi
  stop_it
done

verdict() { awk -v r="$1" -v t="$2" 'BEGIN { print (r <= t ? "ok" : "ABOVE") }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 999) }'; }
startup_ratio=$(ratio "$best_client" "$best_peer")
cpu_ratio=$(ratio "$client_share" "$peer_share")
printf 'start-up to the first presented frame (best of %d): client %s ms, plain Qt %s ms\n' "$runs" "$best_client" \
  "$best_peer"
printf 'CPU while the announcement scrolls, over 10 s: client %s %%, plain Qt %s %% of one core\n' "$client_share" \
  "$peer_share"
printf 'client resident memory after start: %.1f MiB\n' "$(awk -v k="$client_rss" 'BEGIN { print k / 1024 }')"
printf 'start-up client / plain Qt: %s (target <= 1.20) %s\n' "$startup_ratio" "$(verdict "$startup_ratio" 1.2)"
printf 'scrolling CPU client / plain Qt: %s (target <= 0.50) %s\n' "$cpu_ratio" "$(verdict "$cpu_ratio" 0.5)"
