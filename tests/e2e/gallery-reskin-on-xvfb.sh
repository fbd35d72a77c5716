#!/usr/bin/env bash
# Runs ui-gallery on a real X display (Xvfb) and puts on the dark brown skin after six seconds: the caption title,
# dark over the white skin, is drawn light over the brown one. Usage: gallery-reskin-on-xvfb.sh <ui-gallery> <folder>
set -euo pipefail
gallery=$1
work=$2
mkdir -p "$work"

source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/xvfb.sh"
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
start_xvfb_for_app 800x500

# The brown skin goes on 6 s after the start and the gallery quits after 20 s; the script looks for the light
# skin until then and for the dark one after, as often as it needs: a loaded machine may be slow to show either.
start_app "$gallery" --brown-after 6000 --quit-after 20000

# The window (494x441) is centred at (153,29); the title starts 28 pixels in and 10 down, and its text,
# "ui-gallery  青砾资源社区", is about 150 pixels wide: the darkest and the brightest grey of that band.
greys() { convert "$1" -crop 150x16+181+41 -colorspace gray -format "%[fx:int(255*minima)] %[fx:int(255*maxima)]" info:; }
# dark_title_on_light_skin and light_title_on_dark_skin take a screenshot and read its greys.
dark_title_on_light_skin() {
  import -window root "$work/white.png"
  read -r darkest brightest <<<"$(greys "$work/white.png")"
  [ "$darkest" -lt 80 ] && [ "$brightest" -gt 180 ]
}
light_title_on_dark_skin() {
  import -window root "$work/brown.png"
  read -r darkest brightest <<<"$(greys "$work/brown.png")"
  [ "$brightest" -gt 200 ] && [ "$darkest" -lt 110 ]
}
eventually 5 dark_title_on_light_skin || fail "no dark title on a light skin before the reskin (greys $darkest..$brightest)"
echo "white skin: title greys $darkest..$brightest"
eventually 14 light_title_on_dark_skin || fail "no light title on the dark skin after it (greys $darkest..$brightest)"
echo "brown skin: title greys $darkest..$brightest"
kill "$app" 2>/dev/null || true
wait "$app" 2>/dev/null || true
app=""
echo "ok: the title turns light on the dark skin"
