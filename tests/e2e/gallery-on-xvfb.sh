#!/usr/bin/env bash
# Runs ui-gallery with its modal window on a real X display (Xvfb), takes a screenshot and checks the pixels that
# carry the meaning: the main window's skin where it was placed (centred on the 800x500 screen), the modal window
# over it, and the empty desktop around. Usage: gallery-on-xvfb.sh <ui-gallery> <screenshot.png>
set -euo pipefail
gallery=$1
shot=$2

displayfile=$(mktemp)
Xvfb -displayfd 3 -screen 0 800x500x24 -nolisten tcp 3>"$displayfile" >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true; rm -f "$displayfile"' EXIT
for _ in $(seq 100); do [ -s "$displayfile" ] && break; sleep 0.05; done
export DISPLAY=":$(cat "$displayfile")"
unset QT_QPA_PLATFORM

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
# The main window (480x250) is centred: (160,125) to (640,375). Its skin runs from #2f6f8f at the top to
# #7fb8a8 at the bottom; the modal window (260x120) sits at (270,215) and is nearly white.
check "desktop left of the window" 100 250 0,0,0 10
check "main window skin near its top" 170 190 47,111,143 40
check "main window skin near its bottom" 600 365 127,184,168 40
check "modal window" 300 320 255,255,255 20
