#!/usr/bin/env bash
# Popup menus on a real X display with real input: a right click on ui-gallery opens its menu at the pointer (with
# its check mark drawn), resting on the sub-menu entry opens the sub-menu, a click in it sends the command and
# closes both; a click on the gallery's background closes a menu, and so does Escape.
# Usage: gallery-menu-on-xvfb.sh <ui-gallery> <work folder>
set -euo pipefail
gallery=$1
work=$2
mkdir -p "$work"

source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/xvfb.sh"
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
start_xvfb_for_app 800x600

start_app "$gallery" >"$work/gallery.out" 2>"$work/gallery.err"

# The gallery's own window is the one of 494 x 441.
has_window() { has_window_at ui-gallery 494x441; }
# The menus on the screen, as "x y width height" lines, first the one opened first.
menus() {
  for w in $(xdotool search --onlyvisible --name '^Ex_DirectUI_Menu$' 2>/dev/null); do
    xdotool getwindowgeometry "$w" | tr '\n' ' ' |
      sed -n 's/.*Position: \([0-9-]*\),\([0-9-]*\).*Geometry: \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4/p'
    echo
  done | sed '/^$/d' | sort -n -k1
}
menu_count() { menus | wc -l; }
# The first menu has come to rest: its show animation is over.
settled_menu() {
  local x y w h
  read -r x y w h < <(menus | head -n 1) || true
  [ -n "$h" ] && settled "${w}x${h}+$x+$y"
}
menus_are() { [ "$(menu_count)" -eq "$1" ]; }

eventually 20 has_window || fail "no gallery window"
echo "window at $wx,$wy"

# A right click on the background, where no element is, once the window's show animation is over (on the
# background to its left: the animated picture on its right never rests).
px=$((wx + 250)); py=$((wy + 385))
wait_for 20 "the gallery at rest" settled 150x40+$((wx + 60))+$((py - 20))
xdotool mousemove $px $py click 3
eventually 10 menus_are 1 || fail "no menu after a right click"
read -r mx my mw mh < <(menus | head -n 1)
echo "menu at $mx,$my, $mw x $mh"
[ "$mx" -eq "$px" ] && [ "$my" -eq "$py" ] || fail "the menu is not at the pointer ($px,$py)"
[ "$mh" -eq 107 ] || fail "the menu is $mh high, not 16 + 4 x 22 + 3"

# The checked entry (the second row, y = 30) shows its mark in the icon box (2, 1, 20, 20) of the row (x = 8):
# dark pixels there, none in the first row's box.
dark_in() { convert "$1" -colorspace Gray -threshold 35% -format '%[fx:int(w*h*(1-mean))]' info:; }
drawn() {
  import -window root -crop 20x20+$((mx + 10))+$((my + 31)) "$work/check.png"
  import -window root -crop 20x20+$((mx + 10))+$((my + 9)) "$work/no-check.png"
  [ "$(dark_in "$work/check.png")" -gt 8 ] && [ "$(dark_in "$work/no-check.png")" -eq 0 ]
}
eventually 5 drawn || fail "no check mark beside the checked entry"
import -window root "$work/menu.png"
echo "ok: the menu opened at the pointer with its check mark"

# Resting on 字号 (the fourth row, after the separator: y = 8 + 2 x 22 + 3) opens the sub-menu beside it.
xdotool mousemove $((mx + 40)) $((my + 66))
eventually 10 menus_are 2 || fail "no sub-menu after resting on its entry"
read -r sx sy sw sh < <(menus | tail -n 1)
echo "sub-menu at $sx,$sy, $sw x $sh"
[ "$sx" -eq $((mx + mw - 10)) ] || fail "the sub-menu does not overlap its parent's right edge by 10"
sub_area="${sw}x${sh}+$sx+$sy"
wait_for 10 "the sub-menu's show animation" settled "$sub_area"
import -window root -crop "$sub_area" +repage "$work/sub-menu-rest.png"
xdotool mousemove $((sx + 40)) $((sy + 19))
wait_for 10 "the sub-menu's first row under the pointer" changed_and_settled "$sub_area" "$work/sub-menu-rest.png"
xdotool click 1
chosen() { grep -q 'menu: 111' "$work/gallery.out"; }
eventually 10 chosen || fail "the sub-menu's command did not reach the gallery: $(cat "$work/gallery.out")"
eventually 10 menus_are 0 || fail "the menus stayed open after a command"
echo "ok: a sub-menu's command reached the gallery and closed the menus"

# A click outside the menu closes it.
xdotool mousemove $px $py click 3
eventually 10 menus_are 1 || fail "no menu after a second right click"
wait_for 10 "the menu's show animation" settled_menu
xdotool mousemove $((wx + 250)) $((wy + 60)) click 1
eventually 10 menus_are 0 || fail "a click on the gallery left the menu open"
echo "ok: a click outside closed the menu"

# Escape closes it.
xdotool mousemove $px $py click 3
eventually 10 menus_are 1 || fail "no menu after a third right click"
wait_for 10 "the menu's show animation" settled_menu
xdotool key Escape
eventually 10 menus_are 0 || fail "Escape left the menu open"
grep -q 'menu: 1[0-9][0-9]' <(grep -v 'menu: 111' "$work/gallery.out") && fail "an unexpected command: $(cat "$work/gallery.out")"
kill -0 $app 2>/dev/null || fail "the gallery has ended"
echo "ok: Escape closed the menu"
