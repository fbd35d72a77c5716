#!/usr/bin/env bash
# The real client against the private database server on a real X display (Xvfb), a member logging in by typing
# and opening a resource:
#  (the buttons and the first row found by their names through the accessibility bus, clicked where they are)
#  1. the 个人中心 button opens the login window (231 x 164, no title text), xdotool types the account and the
#     password and presses Enter; the window closes, the main window's title names the account, config.conf beside
#     the program holds both values (mode 0600: no secret store runs), and the personal page shows where the list
#     was;
#  2. the 编程源码 button shows the list again; a double-click on its first row (another member's resource) hands
#     the address to the desktop's browser ($BROWSER) and moves one coin to the publisher; a double-click below
#     the rows opens and charges nothing.
# Usage: member-on-xvfb.sh <qingli> <work folder>. Needs the private server running (scripts/db-server start).
set -euo pipefail
client=$1
work=$2
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
: "${QINGLI_DB_HOST:=127.0.0.1}" "${QINGLI_DB_PORT:=3306}" "${QINGLI_DB_USER:=qingli}" "${QINGLI_DB_NAME:=qingli_db}"
: "${QINGLI_DB_PASSWORD:?the database password}"
mkdir -p "$work"
rm -f "$work"/*.png "$work/opened.txt"

# Fixtures and checks go through the server's administration account; the client's own account may not write them.
sql() { "$repo/scripts/db-server" sql -N -B -e "$1"; }

source "$repo/scripts/lib/xvfb.sh"
source "$repo/tests/e2e/lib.sh"
cleanup() {
  stop_app_and_xvfb
  stop_a11y_bus
  restore_member_fixtures
}
start_xvfb 800x600
trap cleanup EXIT
start_a11y_bus
member_fixtures


start_app "$client"
main=""
has_main() { main=$(find_window "青砾资源社区" 494x441); [ -n "$main" ]; }
eventually 20 has_main || fail "no main window"
read -r wx wy < <(xdotool getwindowgeometry "$main" | sed -n 's/.*Position: \([0-9]*\),\([0-9]*\).*/\1 \2/p')
wait_for 20 "the main window's buttons at rest" settled 330x80+$((wx + 10))+$((wy + 30))

# The buttons and rows are found by their role and name on the accessibility bus, and clicked where they are.
login=""
has_login() { login=$(find_window '.*' 231x164); [ -n "$login" ]; }
for _ in 1 2 3; do
  click_named qingli "push button" 个人中心
  eventually 5 has_login && break
done
[ -n "$login" ] || fail "the login window did not open"
name=$(xdotool getwindowname "$login")
[ -z "${name// /}" ] || fail "the login window has a title: '$name'"
echo "ok: 个人中心 opened the login window (231 x 164, no title text)"
import -window root "$work/login-window.png"

# The account edit has the focus; the edits start empty without config.conf.
xdotool windowfocus --sync "$login" 2>/dev/null || true
xdotool type --delay 30 "xiaoming"
xdotool key Tab
xdotool type --delay 30 "xm202601"
xdotool key Return
closed() { [ -z "$(find_window '.*' 231x164)" ]; }
eventually 10 closed || { import -window root "$work/login-stayed-open.png"; fail "the login window stayed open"; }
titled() { [ "$(xdotool getwindowname "$main")" = "青砾资源社区   1.5 beta  - 正式版 id xiaoming" ]; }
eventually 10 titled || fail "title: $(xdotool getwindowname "$main")"
echo "ok: typed in, the window closed and the title names the account"

# Without a secret store (lib.sh) config.conf keeps both, written once the store's absence is known.
remembered() { [ -f "$config" ] && [ "$(tr -d '\r' <"$config")" = "$(printf '[Config]\naccount=xiaoming\npassword=xm202601')" ]; }
eventually 10 remembered || fail "config.conf: $(cat "$config" 2>/dev/null || echo none beside the program)"
[ "$(stat -c %a "$config")" = 600 ] || fail "config.conf has mode $(stat -c %a "$config")"
echo "ok: config.conf holds both values, mode 600"

# The personal page: the 转账 and 投稿 buttons at (25, 365) and (140, 365), 100 x 30, drawn where nothing was.
ink=""
buttons_drawn() {
  import -window root "$work/personal-page.png"
  ink=$(convert "$work/personal-page.png" -crop 215x30+$((wx + 25))+$((wy + 365)) +repage -colorspace gray \
    -threshold 60% -negate -format "%[fx:int(mean*w*h)]" info:)
  [ "$ink" -gt 100 ]
}
eventually 10 buttons_drawn || fail "the personal page's buttons are not drawn ($ink dark pixels)"
echo "ok: the personal page shows ($ink dark pixels on its buttons)"

# 编程源码. Its newest row is 林间小溪's GBK tool; the list is at (15, 150), rows below a header.
first_row="440x12+$((wx + 18))+$((wy + 150 + 35 - 6))"
import -window root -crop "$first_row" +repage "$work/first-row-before.png"
click_named qingli "push button" 编程源码
wait_for 10 "the list's first row" list_shown "$first_row" "$work/first-row-before.png" "$work/first-row.png"
import -window root "$work/list-page.png"
before=$(coins xiaoming); publisher=$(coins 林间小溪)
named_centre qingli "table cell" "$(sql "select 标题 from 编程源码 order by 更新时间 desc limit 1")"
xdotool mousemove "$nx" "$ny" click --repeat 2 --delay 80 1
opened() { [ -s "$work/opened.txt" ]; }
eventually 10 opened || fail "nothing reached the browser"
[ "$(cat "$work/opened.txt")" = "https://qingli.example/src/gbk-utf8" ] || fail "opened: $(cat "$work/opened.txt")"
charged() { [ "$(coins xiaoming)" = $((before - 1)) ]; }
eventually 10 charged || fail "the member has $(coins xiaoming) coins, had $before"
[ "$(coins 林间小溪)" = $((publisher + 1)) ] || fail "the publisher has $(coins 林间小溪), had $publisher"
echo "ok: a double-click on the first row opened its address and moved one coin ($before -> $(coins xiaoming))"

rm -f "$work/opened.txt"
xdotool mousemove $((wx + 60)) $((wy + 380)) click --repeat 2 --delay 80 1
sleep 1  # fixed: a while in which nothing may open
[ ! -s "$work/opened.txt" ] || fail "a double-click below the rows opened $(cat "$work/opened.txt")"
[ "$(coins xiaoming)" = $((before - 1)) ] || fail "a double-click below the rows charged: $(coins xiaoming)"
echo "ok: a double-click below the rows opened and charged nothing"
