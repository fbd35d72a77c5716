#!/usr/bin/env bash
# The client's resource list on a real X display, with real input: ui-gallery --list shows it (465 x 255, five
# columns, 3,000 rows). A double-click on a row opens that row (the gallery prints it) and paints it in the selected
# text colour, red; one wheel notch later the same place holds the row three further down.
# Usage: gallery-list-on-xvfb.sh <ui-gallery> <work folder>
set -euo pipefail
gallery=$1
work=$2
mkdir -p "$work"

source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/xvfb.sh"
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
start_xvfb_for_app 800x500

start_app "$gallery" --list >"$work/gallery.out" 2>"$work/gallery.err"

# The list's window is the one of 494 x 320. It overlaps the gallery's main window, and the two show animations
# may end in either order, so the script raises it while it waits for its rows.
has_window() { has_window_at ui-gallery 494x320; }
eventually 20 has_window || fail "no list window"
echo "window at $wx,$wy"

# The list is at (14, 45) in the window; a point in its first column, well inside the rows.
px=$((wx + 60)); py=$((wy + 160))
row_shot() { import -window root -crop 440x12+$((wx + 18))+$((py - 6)) "$1"; }
red_pixels() { convert "$1" -fx 'r>0.7 && g<0.35 && b<0.35 ? 1 : 0' -format '%[fx:int(mean*w*h)]' info:; }
# Drawn, and still drawn a moment later (both windows' show animations over).
drawn() {
  xdotool windowraise "$wid"
  row_shot "$work/row-rest.png"
  [ "$(dark_pixels "$work/row-rest.png")" -gt 40 ] && settled 440x12+$((wx + 18))+$((py - 6))
}
xdotool mousemove $((wx + 250)) $((wy + 310))
eventually 20 drawn || fail "the rows never showed their texts"
[ "$(red_pixels "$work/row-rest.png")" -lt 5 ] || fail "a row is red before any click"
echo "ok: the rows show dark text"

xdotool mousemove $px $py
sleep 0.2  # fixed: the pointer rests on the row before the double-click, as a hand's would
xdotool click --repeat 2 --delay 80 1
opened() { grep -q '^open: row ' "$work/gallery.out"; }
eventually 10 opened || fail "the double-click opened nothing: $(cat "$work/gallery.out")"
first=$(sed -n 's/^open: row \([0-9]*\) .*/\1/p' "$work/gallery.out" | head -n 1)
grep -q "^open: row $first https://example.org/resource/$first\$" "$work/gallery.out" ||
  fail "the opened row's address is not its own: $(cat "$work/gallery.out")"
echo "ok: the double-click opened row $first"
red() {
  row_shot "$work/row-selected.png"
  [ "$(red_pixels "$work/row-selected.png")" -gt 40 ]
}
eventually 10 red || fail "the selected row is not drawn red"
echo "ok: the selected row's text is red"

xdotool click 5
# The notch moved the rows: the red row has left the place, and the rows have come to rest.
moved_on() {
  row_shot "$work/row-scrolled.png"
  [ "$(red_pixels "$work/row-scrolled.png")" -lt 5 ] && settled 440x12+$((wx + 18))+$((py - 6))
}
wait_for 10 "the rows to move by a wheel notch" moved_on
xdotool click --repeat 2 --delay 80 1
scrolled() { [ "$(grep -c '^open: row ' "$work/gallery.out")" -ge 2 ]; }
eventually 10 scrolled || fail "the second double-click opened nothing: $(cat "$work/gallery.out")"
second=$(sed -n 's/^open: row \([0-9]*\) .*/\1/p' "$work/gallery.out" | sed -n 2p)
[ "$second" = $((first + 3)) ] || fail "after one wheel notch the place holds row $second, not $((first + 3))"
echo "ok: one wheel notch moved the rows by three"
