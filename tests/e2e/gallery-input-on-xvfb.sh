#!/usr/bin/env bash
# Real input on a real X display: moves the mouse over a text button of ui-gallery (its pixels change), clicks it
# (its click handler runs: the gallery prints the click), and drags the window by its background (it moves).
# Usage: gallery-input-on-xvfb.sh <ui-gallery> <work folder>
set -euo pipefail
gallery=$1
work=$2
mkdir -p "$work"

source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/xvfb.sh"
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
start_xvfb_for_app 800x500

start_app "$gallery" >"$work/gallery.out" 2>"$work/gallery.err"

# The gallery's own window is the one of 494 x 441.
has_window() { has_window_at ui-gallery 494x441; }
eventually 20 has_window || fail "no gallery window"
echo "window at $wx,$wy"

# The 取消 button: (141, 292), 100 x 28 in the window.
bx=$((wx + 191)); by=$((wy + 306))
button_shot() { import -window root -crop 100x28+$((wx + 141))+$((wy + 292)) "$1"; }
differing() { compare -metric AE "$1" "$2" null: 2>&1 | cut -d' ' -f1 || true; }
# The button at rest once the window's show animation is over: drawn (the skin around it is light, the desktop
# black), and two shots a moment apart agree.
button_settled() {
  button_shot "$work/button-rest.png"
  [ "$(convert "$work/button-rest.png" -format '%[fx:int(100*mean)]' info:)" -gt 30 ] || return 1
  settled 100x28+$((wx + 141))+$((wy + 292))
}
xdotool mousemove $((wx + 250)) $((wy + 380))
eventually 20 button_settled || fail "the button never came to rest"
xdotool mousemove $bx $by
button_hovered() {
  button_shot "$work/button-hover.png"
  changed=$(differing "$work/button-rest.png" "$work/button-hover.png")
  [ "$changed" -gt 50 ] 2>/dev/null
}
eventually 10 button_hovered || fail "hovering changed only $changed pixels of the button"
echo "ok: hovering the button changed $changed pixels"

xdotool click 1
clicked() { grep -q 'click: 取消(&C)' "$work/gallery.out"; }
eventually 10 clicked || fail "the click handler did not run: $(cat "$work/gallery.out")"
echo "ok: the click ran the button's handler"

# Drag by the background (250, 360 in the window, where no element is) 60 right and 30 down, paced as a hand
# drags (fixed pauses: the pointer rests before the press, and the steps come apart).
xdotool mousemove $((wx + 250)) $((wy + 360))
sleep 0.2
xdotool mousedown 1
for step in 1 2 3 4 5 6; do
  xdotool mousemove $((wx + 250 + step * 10)) $((wy + 360 + step * 5))
  sleep 0.05
done
xdotool mouseup 1
moved() {
  nx=""
  read -r _ nx ny < <(window_at ui-gallery 494x441) || true
  [ "$nx" = $((wx + 60)) ] && [ "$ny" = $((wy + 30)) ]
}
eventually 10 moved || fail "the window is at ${nx:-?},${ny:-?} after the drag, not $((wx + 60)),$((wy + 30))"
echo "ok: dragging the background moved the window to $nx,$ny"
