#!/usr/bin/env bash
# Runs ui-gallery on a real X display (Xvfb) and puts on the dark brown skin after a second: the caption title,
# dark over the white skin, is drawn light over the brown one. Usage: gallery-reskin-on-xvfb.sh <ui-gallery> <folder>
set -euo pipefail
gallery=$1
work=$2
mkdir -p "$work"

source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/xvfb.sh"
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
start_xvfb_for_app 800x500

# start_app returns once the gallery has run for a second: before the brown skin.
start_app "$gallery" --brown-after 1500 --quit-after 4500
import -window root "$work/white.png"
sleep 2
import -window root "$work/brown.png"
wait $app
app=""

# The window (494x441) is centred at (153,29); the title starts 28 pixels in and 10 down, and its text,
# "ui-gallery  青砾资源社区", is about 150 pixels wide: the darkest and the brightest grey of that band.
greys() { convert "$1" -crop 150x16+181+41 -colorspace gray -format "%[fx:int(255*minima)] %[fx:int(255*maxima)]" info:; }
read -r darkest brightest <<<"$(greys "$work/white.png")"
echo "white skin: title greys $darkest..$brightest"
[ "$darkest" -lt 80 ] || { echo "FAIL: no dark title over the white skin"; exit 1; }
[ "$brightest" -gt 180 ] || { echo "FAIL: the white skin is not light under the title"; exit 1; }
read -r darkest brightest <<<"$(greys "$work/brown.png")"
echo "brown skin: title greys $darkest..$brightest"
[ "$brightest" -gt 200 ] || { echo "FAIL: no light title over the brown skin"; exit 1; }
[ "$darkest" -lt 110 ] || { echo "FAIL: the brown skin is not dark under the title"; exit 1; }
echo "ok: the title turns light on the dark skin"
