# Sourced by the e2e scripts: failing with a reason, waiting for what a script expects to see, finding a window.

# The programs under test reach no session bus, as in CI: the client would otherwise keep a remembered password in
# the secret store of the session the tests run in (a developer's own keyring), and the scripts find it in
# config.conf. tests/app/secrets/secret-store-session.sh tests the client with a store. An address where no bus
# listens fails at once, where none at all would have a library look for one through the X display.
export DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/qingli-e2e-no-session-bus

fail() {
  echo "FAIL: $*"
  [ -z "${DISPLAY:-}" ] || xdpyinfo >/dev/null 2>&1 || echo "(the X display $DISPLAY does not answer)"
  exit 1
}

# Runs the command every 0.1 s until it succeeds, for $1 seconds at most: a script waits for what it expects to
# see, not for a time that a loaded machine may overrun.
eventually() {
  local seconds=$1; shift
  for _ in $(seq $((seconds * 10))); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

# As eventually, failing with a message that names what was waited for: `wait_for 10 "the sub-menu" menus_are 2`.
wait_for() {
  local seconds=$1 what=$2; shift 2
  eventually "$seconds" "$@" || fail "waited $seconds s for $what"
}

# Whether the screen's area $1 (a crop geometry, "WxH+X+Y") shows the same in two screenshots 0.2 s apart: the
# animations over it (a window's or a menu's showing) have ended. `wait_for 10 "the menu at rest" settled $area`.
settled() {
  local first second
  first=$(mktemp --suffix=.png) second=$(mktemp --suffix=.png)
  import -window root -crop "$1" +repage "$first"
  sleep 0.2
  import -window root -crop "$1" +repage "$second"
  local differing
  differing=$(compare -metric AE "$first" "$second" null: 2>&1 || true)
  rm -f "$first" "$second"
  [ "${differing%% *}" = 0 ]
}

# How many pixels of the picture $1 are dark (text).
dark_pixels() { convert "$1" -colorspace gray -fx 'r<0.45 ? 1 : 0' -format '%[fx:int(mean*w*h)]' info:; }

# Whether the screen's area $1 differs from the picture $2 (taken of the same area before an action) and has come
# to rest: the action's drawing is done.
changed_and_settled() {
  local now differing
  now=$(mktemp --suffix=.png)
  import -window root -crop "$1" +repage "$now"
  differing=$(compare -metric AE "$2" "$now" null: 2>&1 || true)
  rm -f "$now"
  [ "${differing%% *}" != 0 ] && settled "$1"
}

# The first window whose name matches $1 and whose size is $2 ("494x441"), as "id x y"; nothing when there is none
# (Qt keeps small helper windows with the program's name too). The line comes without its end, so a `read` of it
# reports the end of its input even when it read every field.
window_at() {
  for w in $(xdotool search --name "$1" 2>/dev/null); do
    xdotool getwindowgeometry "$w" | tr '\n' ' ' |
      sed -n "s/.*Position: \([0-9-]*\),\([0-9-]*\).*Geometry: $2.*/$w \1 \2/p"
  done | head -n 1
}

# Sets wid, wx and wy to that window (`eventually 20 has_window_at ui-gallery 494x441`); fails while there is none.
has_window_at() {
  wx=""
  read -r wid wx wy < <(window_at "$1" "$2") || true
  [ -n "$wx" ]
}

# The first visible window whose name matches $1 and whose size is $2, as its id; nothing when there is none.
find_window() {
  for w in $(xdotool search --onlyvisible --name "$1" 2>/dev/null); do
    if xdotool getwindowgeometry "$w" | grep -q "Geometry: $2"; then echo "$w"; return; fi
  done
}

# Presses and releases a key in window $1 ("press_key_in $box Return"). `xdotool key --window` presses through XTEST
# when the window has the input focus, but sends the release as an event to that window: when the press closed the
# window (a message box's Enter), the release fails with BadWindow, Xlib's error handler ends xdotool, and the X
# server keeps the key down and repeats it into whatever window has the focus, so each later box closes at once.
# Here the release always goes through XTEST, whatever became of the window.
press_key_in() {
  xdotool keydown --window "$1" "$2" 2>/dev/null || true
  xdotool keyup "$2" 2>/dev/null || true
}

# Whether the list's row in the screen's area $1 shows its text, changed from the picture $2 of the area before and
# come to rest, its picture kept in $3: the client's list shown again, its rows loaded.
list_shown() {
  import -window root -crop "$1" +repage "$3"
  [ "$(dark_pixels "$3")" -gt 40 ] && changed_and_settled "$1" "$2"
}

# Starts "$@" in the background as $app, and waits until it has a window or has ended. Xvfb resets whenever its last
# client has gone (the scripts rely on that: without the reset, what a killed client left behind on the server
# changes how the next one's windows behave), and a program connecting at that moment cannot reach the display and
# ends at once; only such a start is tried again.
start_app() {
  local errors
  errors=$(mktemp)
  for _ in 1 2 3; do
    "$@" 2> >(tee "$errors" >&2) &
    app=$!
    eventually 20 app_started || fail "waited 20 s for $1 to show a window or end"
    kill -0 "$app" 2>/dev/null && break
    wait "$app" 2>/dev/null || true
    grep -q "could not connect to display" "$errors" || break
  done
  rm -f "$errors"
}
# Whether $app has a window on the display (it reached it), or has ended.
app_started() {
  ! kill -0 "$app" 2>/dev/null || [ -n "$(xdotool search --pid "$app" 2>/dev/null | head -n 1)" ]
}

# The desktop's accessibility bus for the programs this script starts, as a screen reader's desktop has it: a
# private session bus (tests/support/private-session-bus.conf: no service can be started on it, so no secret store
# is reached), the accessibility bus launched on it by hand, and Qt told to join it. Stopped by stop_a11y_bus (call
# it from the EXIT trap).
a11y_bus_pid=""
start_a11y_bus() {
  local address
  { read -r address && read -r a11y_bus_pid; } < <(dbus-daemon --fork --print-address=1 --print-pid=1 \
    --config-file="$(dirname "${BASH_SOURCE[0]}")/../support/private-session-bus.conf")
  export DBUS_SESSION_BUS_ADDRESS=$address
  /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
  a11y_launcher_pid=$!
  export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
  a11y_ready() { dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null 2>&1; }
  wait_for 10 "the accessibility bus" a11y_ready
}
stop_a11y_bus() {
  [ -n "$a11y_bus_pid" ] || return 0
  kill "$a11y_launcher_pid" "$a11y_bus_pid" 2>/dev/null || true
  a11y_bus_pid=""
}

# The element of role $2 and name $3 in program $1, found through the accessibility bus (tests/e2e/atspi.py) as a
# screen reader finds it, not by where it is drawn: `named_centre qingli "table cell" "$title"` sets nx and ny to its
# centre on the screen; `click_named qingli "push button" 个人中心` clicks it there; `press_named` runs its action.
atspi() { /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/atspi.py" "$@"; }
named_centre() {
  nx="" ny=""
  read -r nx ny < <(atspi centre "$1" "$2" "$3") || true
  [ -n "$ny" ] || fail "no $2 named $3 showing in $1"
}
click_named() {
  named_centre "$@"
  xdotool mousemove "$nx" "$ny" click 1
}
press_named() { atspi press "$1" "$2" "$3" || fail "could not press the $2 named $3 in $1"; }
# Whether the element that has the keyboard focus in program $1 lies under the screen point ($2, $3): a click there
# gave it the focus. `wait_for 5 "the edit's focus" focus_at ui-gallery $x $y`.
focus_at() {
  local role x y w h
  while read -r role x y w h; do
    [ "$2" -ge "$x" ] && [ "$2" -lt $((x + w)) ] && [ "$3" -ge "$y" ] && [ "$3" -lt $((y + h)) ] && return 0
  done < <(atspi focused "$1")
  return 1
}

# The fixtures of a member's session with the client $client, for the scripts that log in and move coins (each
# defines sql, the server's administration account, which alone may write them): config.conf beside the program
# kept aside in $work, the coins and receipts of xiaoming and 林间小溪 as they were, the desktop's browser a script
# that writes each address it is handed to $work/opened.txt, and the usage download off. restore_member_fixtures
# puts them back (from the EXIT trap, with the server running).
config="" saved="" balances=""
member_fixtures() {
  config="$(dirname "$client")/config.conf"
  [ -e "$config" ] && { saved="$work/config.conf.saved"; cp -p "$config" "$saved"; }
  balances=$(sql "select concat('update 青砾登录验证 set 青砾币=', 青砾币, ', 回执消息=''', 回执消息, ''' where 账号=''', 账号, ''';')
    from 青砾登录验证 where 账号 in ('xiaoming', '林间小溪')" | tr '\n' ' ')
  fake_browser
  sql "update 统计状态 set 状态='停用'"
  rm -f "$config"
}
# The desktop's browser, as the client hands it an address: a script that only writes each address down, to
# $work/opened.txt.
fake_browser() {
  cat >"$work/browser.sh" <<SCRIPT
#!/bin/sh
echo "\$1" >>"$work/opened.txt"
SCRIPT
  chmod +x "$work/browser.sh"
  export BROWSER="$work/browser.sh"
}
restore_member_fixtures() {
  sql "update 统计状态 set 状态='正常'" 2>/dev/null || true
  [ -n "$balances" ] && sql "$balances" 2>/dev/null || true
  [ -n "$config" ] && rm -f "$config"
  [ -n "$saved" ] && mv "$saved" "$config" || true
}
coins() { sql "select 青砾币 from 青砾登录验证 where 账号='$1'"; }
