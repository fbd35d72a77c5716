#!/usr/bin/env bash
# The real client on a real X display (Xvfb) while its database server goes away during the session. A member logs
# in by typing and double-clicks another member's resource in the list (one paid opening each time):
#  1. the server paused (SIGSTOP, as a stalled server or a dropped network path looks): the window goes on drawing
#     while the opening waits (the announcement's band differs between two screenshots a second apart), the member
#     is told within the read time-out, Enter dismisses the message, nothing is opened or charged; once the server
#     runs again the next double-click opens and charges one coin;
#  2. the server stopped: the same; once it is started again the next double-click opens and charges one coin.
# One client runs through both cases. Usage: lost-server-on-xvfb.sh <qingli> <work folder>. Needs the private
# server running (scripts/db-server start); the QINGLI_DB_* variables name the database the client was built for.
set -euo pipefail
client=$1
work=$2
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
: "${QINGLI_DB_HOST:=127.0.0.1}" "${QINGLI_DB_PORT:=3306}" "${QINGLI_DB_USER:=qingli}" "${QINGLI_DB_NAME:=qingli_db}"
: "${QINGLI_DB_PASSWORD:?the database password}"
export QINGLI_DB_PORT  # scripts/db-server restarts the server on the client's port
mkdir -p "$work"
rm -f "$work"/*.png "$work/opened.txt"

sql() { "$repo/scripts/db-server" sql -N -B -e "$1"; }

source "$repo/scripts/lib/xvfb.sh"
source "$repo/tests/e2e/lib.sh"
server_pid=""
cleanup() {
  [ -n "$server_pid" ] && kill -CONT "$server_pid" 2>/dev/null || true
  stop_app_and_xvfb
  stop_a11y_bus
  "$repo/scripts/db-server" status >/dev/null 2>&1 || "$repo/scripts/db-server" start >/dev/null
  restore_member_fixtures
}
start_xvfb 800x600
trap cleanup EXIT
start_a11y_bus
member_fixtures

alive() { kill -0 "$app" 2>/dev/null || fail "the client ended"; }

# The client, logged in as xiaoming by typing, showing the 编程源码 list.
start_session() {
  start_app "$client"
  main=""
  has_main() { main=$(find_window "青砾资源社区" 494x441); [ -n "$main" ]; }
  eventually 20 has_main || fail "no main window"
  read -r wx wy < <(xdotool getwindowgeometry "$main" | sed -n 's/.*Position: \([0-9]*\),\([0-9]*\).*/\1 \2/p')
  wait_for 20 "the main window's buttons at rest" settled 330x80+$((wx + 10))+$((wy + 30))

  # Log in: 个人中心 (found by its name on the accessibility bus) opens the login window, the account and the
  # password are typed.
  login=""
  has_login() { login=$(find_window '.*' 231x164); [ -n "$login" ]; }
  for _ in 1 2 3; do
    click_named qingli "push button" 个人中心
    eventually 5 has_login && break
  done
  [ -n "$login" ] || fail "the login window did not open"
  xdotool windowfocus --sync "$login" 2>/dev/null || true
  xdotool type --delay 30 "xiaoming"
  xdotool key Tab
  xdotool type --delay 30 "xm202601"
  xdotool key Return
  titled() { [ "$(xdotool getwindowname "$main")" = "青砾资源社区   1.5 beta  - 正式版 id xiaoming" ]; }
  eventually 10 titled || fail "the login did not go through: $(xdotool getwindowname "$main")"
  # 编程源码 shows the list again; its first row is 林间小溪's resource, whose title cell is double-clicked later
  # (where it is found now, while the server answers).
  local first_row="440x12+$((wx + 18))+$((wy + 150 + 35 - 6))"
  # The personal page first shows where the list was (its 转账 button is on the accessibility bus), drawn and at rest.
  atspi centre qingli "push button" 转账 >/dev/null || fail "the personal page did not show"
  wait_for 10 "the personal page at rest" settled "$first_row"
  import -window root -crop "$first_row" +repage "$work/first-row-before.png"
  click_named qingli "push button" 编程源码
  wait_for 10 "the list's first row" list_shown "$first_row" "$work/first-row-before.png" "$work/first-row.png"
  named_centre qingli "table cell" "$(sql "select 标题 from 编程源码 order by 更新时间 desc limit 1")"
  row_x=$nx row_y=$ny
}
open_first_row() { xdotool mousemove "$row_x" "$row_y" click --repeat 2 --delay 80 1; }
opened() { [ -s "$work/opened.txt" ]; }

# A double-click while the server is away: the member is told within the read time-out (5 s) and a reconnect,
# Enter dismisses the message, nothing opens, and the client goes on running.
told_while_away() {  # what happened to the server
  rm -f "$work/opened.txt"
  local start=$SECONDS box=""
  open_first_row
  if [ "$1" = paused ]; then
    # While the opening waits on the server the window goes on drawing: the announcement's band (0, 408, 494 x 25)
    # moves between two screenshots a second apart.
    # Fixed pauses: the opening under way, then the second the band must move in.
    sleep 0.5
    import -window root "$work/waiting-1.png"
    sleep 1
    import -window root "$work/waiting-2.png"
    [ -z "$(find_window "提示" "")" ] || fail "paused: the member was told before the screenshots"
    for shot in 1 2; do
      convert "$work/waiting-$shot.png" -crop 494x25+$((wx))+$((wy + 408)) +repage "$work/waiting-band-$shot.png"
    done
    changed=$(compare -metric AE "$work/waiting-band-1.png" "$work/waiting-band-2.png" null: 2>&1 || true)
    [ "${changed%% *}" -gt 0 ] 2>/dev/null || fail "paused: the announcement stood still while the opening waited"
    echo "ok: paused: the announcement moved while the opening waited ($changed pixels changed)"
  fi
  has_box() { box=$(find_window "提示" ""); [ -n "$box" ]; }
  eventually 20 has_box || fail "$1: the member was not told"
  echo "ok: $1: told after $((SECONDS - start)) s"
  import -window root "$work/$1-message.png"
  for _ in $(seq 20); do
    box=$(find_window "提示" "")
    [ -z "$box" ] && break
    press_key_in "$box" Return
    sleep 0.3
  done
  [ -z "$(find_window "提示" "")" ] || fail "$1: Enter did not dismiss the message"
  alive
  sleep 1  # fixed: a while in which nothing may open
  [ ! -s "$work/opened.txt" ] || fail "$1: opened $(cat "$work/opened.txt")"
}
# The next double-click once the server is back opens the address and charges one coin.
works_again() {  # what happened to the server
  rm -f "$work/opened.txt"
  local before publisher
  before=$(coins xiaoming); publisher=$(coins 林间小溪)
  open_first_row
  eventually 10 opened || fail "$1: nothing reached the browser once the server was back"
  charged() { [ "$(coins xiaoming)" = $((before - 1)) ]; }
  eventually 10 charged || fail "$1: the member has $(coins xiaoming) coins, had $before"
  [ "$(coins 林间小溪)" = $((publisher + 1)) ] || fail "$1: the publisher has $(coins 林间小溪), had $publisher"
  alive
  echo "ok: $1: once the server was back the next double-click opened and charged one coin"
}

start_session
before=$(coins xiaoming)
server_pid=$(tr -dc '0-9' <"$(sql 'select @@pid_file')")
kill -STOP "$server_pid"
told_while_away paused
kill -CONT "$server_pid"
server_pid=""
[ "$(coins xiaoming)" = "$before" ] || fail "paused: charged while the server was away: $(coins xiaoming), had $before"
works_again paused

"$repo/scripts/db-server" stop >/dev/null
told_while_away stopped
# The start loads the demo data afresh, so the balances are compared from here on.
"$repo/scripts/db-server" start >/dev/null
works_again stopped
