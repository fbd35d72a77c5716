#!/usr/bin/env bash
# The edits on a real X display, with real input: ui-gallery --edit shows a single-line, a password, an integer and
# a multi-line edit (the gallery prints each change). Which edit a click focused is read from the accessibility bus,
# where a listening tool also hears the typed characters arrive. Typing reaches the single line; the integer edit
# refuses letters; Ctrl+A in the multi-line edit paints its lines white on blue; a right click opens the edit menu, whose
# "全部选择(&A)" entry (its access key A) selects the single line's text too; the wheel scrolls the multi-line text.
# Usage: gallery-edit-on-xvfb.sh <ui-gallery> <work folder>
set -euo pipefail
gallery=$1
work=$2
mkdir -p "$work"

source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/xvfb.sh"
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
start_xvfb_for_app 800x500
trap 'stop_app_and_xvfb; stop_a11y_bus' EXIT
start_a11y_bus

start_app "$gallery" --edit >"$work/gallery.out" 2>"$work/gallery.err"

# The edit window is the one of 400 x 330; the script raises it over the gallery's main window.
has_window() { has_window_at ui-gallery 400x330; }
eventually 20 has_window || fail "no edit window"
echo "window at $wx,$wy"

shot() { import -window root -crop "$1" "$2"; }
blue_pixels() { convert "$1" -fx 'r<0.3 && g>0.5 && g<0.7 && b>0.9 ? 1 : 0' -format '%[fx:int(mean*w*h)]' info:; }
# The multi-line edit's text area (the edit is at (20, 115), 360 x 195).
multi_area="330x170+$((wx + 24))+$((wy + 120))"
drawn() {
  xdotool windowraise "$wid"
  shot "$multi_area" "$work/multi-rest.png"
  [ "$(dark_pixels "$work/multi-rest.png")" -gt 200 ]
}
eventually 20 drawn || fail "the multi-line edit never showed its text"
[ "$(blue_pixels "$work/multi-rest.png")" -lt 5 ] || fail "a selection shows before any input"
echo "ok: the edits show their texts"

# Typing at the end of the single line, once the accessibility bus tells that the click gave it the focus; a tool
# listening there hears the characters arrive as the edit's text changes.
xdotool mousemove $((wx + 300)) $((wy + 57)) click 1
wait_for 10 "the single line's focus" focus_at ui-gallery $((wx + 300)) $((wy + 57))
atspi listen 8 object:text-changed >"$work/text-events.txt" &
listener=$!
sleep 1  # fixed: the listener's registration reaches the program
xdotool key End
xdotool type --delay 30 'Go'
typed() { grep -q '^single: .*qingli 1.5Go$' "$work/gallery.out"; }
eventually 10 typed || fail "typing did not reach the single line: $(cat "$work/gallery.out")"
echo "ok: typing reached the single line"
announced() { grep -q "^object:text-changed:insert	text		o$" "$work/text-events.txt"; }
wait_for 10 "the typed characters' text events" announced
kill "$listener" 2>/dev/null || true
grep -q "^object:text-changed:insert	text		G$" "$work/text-events.txt" || fail "no event for G: $(cat "$work/text-events.txt")"
echo "ok: a listening tool heard G and o inserted into the single line"

# The integer edit takes digits and refuses letters.
xdotool mousemove $((wx + 300)) $((wy + 92)) click 1
wait_for 10 "the integer edit's focus" focus_at ui-gallery $((wx + 300)) $((wy + 92))
xdotool key End
xdotool type --delay 30 '7x8'
number() { grep -q '^integer: 10078$' "$work/gallery.out"; }
eventually 10 number || fail "the integer edit did not end as 10078: $(cat "$work/gallery.out")"
grep -q '^integer: .*x' "$work/gallery.out" && fail "the integer edit took a letter"
echo "ok: the integer edit took the digits only"

# Ctrl+A in the multi-line edit: its lines turn white on blue.
xdotool mousemove $((wx + 200)) $((wy + 200)) click 1
wait_for 10 "the multi-line edit's focus" focus_at ui-gallery $((wx + 200)) $((wy + 200))
xdotool key ctrl+a
selected() {
  shot "$multi_area" "$work/multi-selected.png"
  [ "$(blue_pixels "$work/multi-selected.png")" -gt 500 ]
}
eventually 10 selected || fail "select all painted no selection"
echo "ok: select all paints the lines white on blue"

# The wheel scrolls the multi-line text: select all left it at its last page, so a notch up changes the picture.
xdotool key Home
unselected() {
  shot "$multi_area" "$work/multi-before-wheel.png"
  [ "$(blue_pixels "$work/multi-before-wheel.png")" -lt 5 ]
}
wait_for 10 "Home to end the selection" unselected
xdotool click 4
scrolled() {
  shot "$multi_area" "$work/multi-after-wheel.png"
  [ "$(compare -metric AE "$work/multi-before-wheel.png" "$work/multi-after-wheel.png" null: 2>&1 || true)" -gt 100 ]
}
eventually 10 scrolled || fail "a wheel notch did not scroll the multi-line text"
echo "ok: the wheel scrolls the multi-line text"

# The right button opens the edit menu over the single line; its access key A selects the line's text.
single_area="356x19+$((wx + 22))+$((wy + 48))"
xdotool mousemove $((wx + 100)) $((wy + 57)) click 1
wait_for 10 "the single line's focus" focus_at ui-gallery $((wx + 100)) $((wy + 57))
xdotool click 3
menu_open() { xdotool search --name '.' getwindowgeometry %@ 2>/dev/null | grep -q 'Geometry: 1[0-9][0-9]x10[0-9]'; }
eventually 10 menu_open || fail "no menu opened"
echo "ok: the right button opened the menu"
xdotool key a
single_selected() {
  shot "$single_area" "$work/single-selected.png"
  [ "$(blue_pixels "$work/single-selected.png")" -gt 200 ]
}
eventually 10 single_selected || fail "the menu's select all did not select the single line"
echo "ok: the menu's select all selected the line"
