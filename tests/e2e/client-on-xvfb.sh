#!/usr/bin/env bash
# The real client against the private database server, on a real X display (Xvfb):
#  1. the published version is the client's: no prompt, the announcement line moves left by about 50 pixels a
#     second, the window stays with its exact title, and the 青砾社区 button shows its notice;
#  2. published versions 1.6 and 1.4: the update prompt shows, Enter dismisses it, the download address reaches
#     the desktop's browser, and the client ends with code 0;
#  3. the server stopped: the member is told, Enter dismisses it, the client ends with a non-zero code and opens
#     nothing.
# Usage: client-on-xvfb.sh <qingli> <work folder>. Needs the private server running (scripts/db-server start);
# QINGLI_DB_HOST, _PORT, _USER, _PASSWORD and _NAME name the database the client was built for (CTest sets them).
set -euo pipefail
client=$1
work=$2
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
: "${QINGLI_DB_HOST:=127.0.0.1}" "${QINGLI_DB_PORT:=3306}" "${QINGLI_DB_USER:=qingli}" "${QINGLI_DB_NAME:=qingli_db}"
: "${QINGLI_DB_PASSWORD:?the database password}"
export QINGLI_DB_PORT  # scripts/db-server restarts the server on the client's port
mkdir -p "$work"
rm -f "$work"/*.png "$work/opened.txt"

# Fixtures and checks go through the server's administration account; the client's own account may not write them.
sql() { "$repo/scripts/db-server" sql -N -B -e "$1"; }

source "$repo/scripts/lib/xvfb.sh"
source "$repo/tests/e2e/lib.sh"
app=""
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null || true
  stop_xvfb
  stop_a11y_bus
  sql "update 青砾盒子设置 set 版本='1.5' where 语句='0'" 2>/dev/null || true
  sql "update 统计状态 set 状态='正常'" 2>/dev/null || true
  "$repo/scripts/db-server" status >/dev/null 2>&1 || "$repo/scripts/db-server" start >/dev/null
}
trap cleanup EXIT
start_xvfb 800x600
start_a11y_bus
fake_browser
# No usage download: counting is off for the test (the statistics switch is the database's own).
sql "update 统计状态 set 状态='停用'"

# The window of a given title and size, or nothing.
find_window() {
  for w in $(xdotool search --name "$1" 2>/dev/null); do
    if xdotool getwindowgeometry "$w" | grep -q "Geometry: $2"; then echo "$w"; return; fi
  done
}
# Waits for the window to be on the screen (mapped: a window may be made and remade as it is set up, and the one
# shown is the one that stays), then prints it.
wait_for_window() {  # title geometry seconds
  local shown=""
  is_shown() {
    for w in $(xdotool search --onlyvisible --name "$1" 2>/dev/null); do
      if xdotool getwindowgeometry "$w" | grep -q "Geometry: $2"; then shown=$w; return 0; fi
    done
    return 1
  }
  eventually "$3" is_shown "$1" "$2" && echo "$shown"
}
# Presses Enter on the window until the client has ended (a window found while it is being set up may be gone
# by the time the key is sent).
press_return_until_ended() {  # title
  for _ in $(seq 30); do
    w=$(find_window "$1" "")
    [ -n "$w" ] && press_key_in "$w" Return
    sleep 0.3
    kill -0 $app 2>/dev/null || return 0
  done
}

# The right end of the announcement's text in a screenshot: the line is at (5, 408) in the window at (50, 50); the
# window ends 489 pixels to its right.
text_right_end() {
  convert "$1" -crop 470x21+55+460 +repage -colorspace gray -threshold 50% -format "%@" info: |
    sed -n 's/^\([0-9]*\)x[0-9]*+\([0-9]*\)+.*/\1 \2/p' | { read -r w x; echo $((w + x)); }
}

echo "-- the published version"
sql "update 青砾盒子设置 set 版本='1.5' where 语句='0'"
start_app "$client"
main=$(wait_for_window "青砾资源社区" 494x441 20)
[ -n "$main" ] || fail "no main window"
# The announcement's speed, from two screenshots 3 s apart timed by the clock (not by the sleep between them, which
# a loaded machine stretches), taken once the text's right end is well inside the line so that it stays visible.
inside_the_line() {
  import -window root "$work/version-1.5-a.png"
  right=$(text_right_end "$work/version-1.5-a.png")
  [ -n "$right" ] && [ "$right" -lt 420 ] && [ "$right" -gt 250 ]
}
eventually 15 inside_the_line || fail "the announcement did not show"
first_at=$(date +%s%N)
import -window root "$work/version-1.5-a.png"
first_at=$(( ($(date +%s%N) + first_at) / 2 ))
sleep 3  # fixed: the span the speed is measured over (timed by the clock above)
second_at=$(date +%s%N)
import -window root "$work/version-1.5-b.png"
second_at=$(( ($(date +%s%N) + second_at) / 2 ))
first=$(text_right_end "$work/version-1.5-a.png")
second=$(text_right_end "$work/version-1.5-b.png")
moved=$((first - second))
span_ms=$(( (second_at - first_at) / 1000000 ))
speed=$(( moved * 1000 / span_ms ))
# One pixel per 20 ms tick is 50 px/s; a busy machine may drop ticks, but nothing makes the line faster.
[ $speed -ge 30 ] && [ $speed -le 58 ] ||
  fail "the announcement moved $moved pixels in $span_ms ms: $speed px/s ($first -> $second)"
echo "ok: the announcement moved $moved pixels left in $span_ms ms ($speed px/s)"
kill -0 $app || fail "the client ended"
[ "$(xdotool getwindowname "$main")" = "青砾资源社区   1.5 beta  - 正式版" ] || fail "title: $(xdotool getwindowname "$main")"
echo "ok: the window stays, titled exactly"
[ ! -s "$work/opened.txt" ] || fail "an address was opened"
# The 青砾社区 button (found by its name on the accessibility bus) shows the community notice; Enter closes it.
click_named qingli "push button" 青砾社区
notice=$(wait_for_window "提示" "" 10)
[ -n "$notice" ] || fail "the community notice did not show"
import -window root "$work/community-notice.png"
for _ in $(seq 30); do
  w=$(find_window "提示" "")
  [ -z "$w" ] && break
  press_key_in "$w" Return
  sleep 0.3
done
[ -z "$(find_window "提示" "")" ] || fail "the notice stayed"
kill -0 $app || fail "the client ended with the notice"
echo "ok: the community notice showed and closed; the client goes on"
kill $app; wait $app 2>/dev/null || true; app=""

for version in 1.6 1.4; do
  echo "-- published version $version"
  sql "update 青砾盒子设置 set 版本='$version' where 语句='0'"
  rm -f "$work/opened.txt"
  start_app "$client"
  box=$(wait_for_window "版本更新" "" 15)
  [ -n "$box" ] || fail "no update prompt"
  import -window root "$work/version-$version-prompt.png"
  press_return_until_ended "版本更新"
  code=0; wait $app || code=$?; app=""
  [ $code -eq 0 ] || fail "the client ended with code $code"
  [ "$(cat "$work/opened.txt" 2>/dev/null)" = "https://qingli.example/download" ] || fail "opened: $(cat "$work/opened.txt" 2>/dev/null)"
  echo "ok: the prompt showed, Enter closed it, the download address opened, the client ended with 0"
done
sql "update 青砾盒子设置 set 版本='1.5' where 语句='0'"

echo "-- the server stopped"
"$repo/scripts/db-server" stop >/dev/null
rm -f "$work/opened.txt"
start_app "$client"
box=$(wait_for_window "提示" "" 15)
[ -n "$box" ] || fail "the member was not told"
import -window root "$work/server-stopped-prompt.png"
press_return_until_ended "提示"
code=0; wait $app || code=$?; app=""
[ $code -ne 0 ] || fail "the client ended with code 0"
[ ! -s "$work/opened.txt" ] || fail "an address was opened: $(cat "$work/opened.txt")"
echo "ok: told, ended with code $code, opened nothing"
"$repo/scripts/db-server" start >/dev/null
