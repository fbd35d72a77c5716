#!/usr/bin/env bash
# Runs ui-gallery with its modal window on a real X display (Xvfb), takes a screenshot and checks the pixels that
# carry the meaning: the skinned host window where it was placed (centred on the 800x500 screen) with its
# transparent rounded corner, elements drawn by the primitives, the modal window over it, and the empty desktop
# around. Usage: gallery-on-xvfb.sh <ui-gallery> <screenshot.png>
set -euo pipefail
gallery=$1
shot=$2

source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/xvfb.sh"
trap stop_xvfb EXIT
start_xvfb 800x500

"$gallery" --modal --quit-after 4000 &
app=$!
sleep 2.5
import -window root "$shot"
wait $app

pixel() { convert "$shot" -format "%[fx:int(255*p{$1,$2}.r)],%[fx:int(255*p{$1,$2}.g)],%[fx:int(255*p{$1,$2}.b)]" info:; }
near() {  # near R,G,B expected R,G,B tolerance
  IFS=, read -r r g b <<<"$1"; IFS=, read -r er eg eb <<<"$2"
  [ $(( (r-er)*(r-er) + (g-eg)*(g-eg) + (b-eb)*(b-eb) )) -le $(( $3 * $3 )) ]
}
check() {  # what x y expected tolerance
  local got; got=$(pixel "$2" "$3")
  if near "$got" "$4" "$5"; then echo "ok: $1 at ($2,$3) is $got"; else echo "FAIL: $1 at ($2,$3) is $got, expected about $4"; exit 1; fi
}
# The host window (494x441) is centred: (153,29) to (647,470); its skin starts 5 pixels in, behind a rounded,
# transparent corner (black on a desktop without a compositor). The white background picture is light near the
# bottom; the first element (30,100 in the window) is a brown rounded fill, the glint button (30,228) blue; the
# modal window, a message box (320x150 centred on the screen, at 240,175), is nearly white in its text panel.
check "desktop left of the window" 100 250 0,0,0 10
check "the window's rounded corner" 159 35 0,0,0 10
check "the skin near the bottom" 450 450 237,238,242 30
check "the brown rounded fill" 200 140 181,131,62 30
check "the glint button" 200 290 66,124,153 30
check "the modal window" 300 280 250,250,250 12
