#!/usr/bin/env bash
# Runs ui-gallery twice on a real X display (Xvfb): at a device pixel ratio of 1 on an 800x500 screen, and at 2
# (QT_SCALE_FACTOR=2) on a 1600x1000 one, where the window takes the same place in screen pixels doubled. The
# heading's text must show at the screen's full resolution at ratio 2: not the ratio-1 picture with each pixel
# doubled (every 2x2 block one colour), and with more high-contrast steps across its edges than the ratio-1 text
# scaled up smoothly. Usage: gallery-hidpi-on-xvfb.sh <ui-gallery> <folder for the screenshots>
set -euo pipefail
gallery=$1
out=$2
mkdir -p "$out"

source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/xvfb.sh"
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

pixel() { convert "$1" -format "%[fx:int(255*p{$2,$3}.r)],%[fx:int(255*p{$2,$3}.g)],%[fx:int(255*p{$2,$3}.b)]" info:; }
near() { # near R,G,B expected R,G,B tolerance
  IFS=, read -r r g b <<<"$1"; IFS=, read -r er eg eb <<<"$2"
  [ $(((r - er) * (r - er) + (g - eg) * (g - eg) + (b - eb) * (b - eb))) -le $(($3 * $3)) ]
}

# shoot <screen> <scale> <shot> <x> <y> <heading>: runs the gallery until the brown rounded fill shows at (x, y) of
# the screen and the heading's area (a crop geometry) has come to rest, its show animation over; then keeps the
# screenshot.
shoot() {
  start_xvfb_for_app "$1"
  start_app env QT_SCALE_FACTOR=$2 "$gallery" --quit-after 60000
  local settled="" shot=$3 x=$4 y=$5
  shows_fill() {
    kill -0 $app 2>/dev/null || return 0
    import -window root "$shot" 2>/dev/null && near "$(pixel "$shot" "$x" "$y")" 181,131,62 30
  }
  if eventually 20 shows_fill && kill -0 $app 2>/dev/null && eventually 10 settled "$6"; then
    import -window root "$3"
    settled=1
  fi
  kill $app 2>/dev/null || true
  wait $app 2>/dev/null || true
  app=""
  stop_xvfb
  [ -n "$settled" ] || { echo "FAIL: the gallery did not show at scale $2"; exit 1; }
}

# The window (494x441) is centred: at (153,29) on the 800x500 screen; its heading label at (20,44), 454x40.
shoot 800x500 1 "$out/ratio1.png" 200 140 454x40+173+73
shoot 1600x1000 2 "$out/ratio2.png" 400 280 908x80+346+146
convert "$out/ratio1.png" -crop 454x40+173+73 +repage -colorspace Gray "$out/heading1.png"
convert "$out/ratio2.png" -crop 908x80+346+146 +repage -colorspace Gray "$out/heading2.png"
convert "$out/heading1.png" -resize 200% "$out/heading1-scaled.png"

# The share of pixels whose right-hand neighbour differs by more than 40 % of full scale.
steep() {
  convert "$1" \( +clone -roll -1+0 \) -compose difference -composite -threshold 40% \
    -format "%[fx:mean]" info:
}
crisp=$(steep "$out/heading2.png")
scaled=$(steep "$out/heading1-scaled.png")
echo "high-contrast steps: ratio 2 $crisp, ratio 1 scaled up $scaled"
failed=0
if awk -v c="$crisp" -v s="$scaled" 'BEGIN { exit !(c > 0.005 && c > 2 * s) }'; then
  echo "ok: the text at ratio 2 has sharper edges than the ratio-1 text scaled up"
else
  echo "FAIL: the text at ratio 2 is no sharper than the ratio-1 text scaled up"
  failed=1
fi

# A picture drawn at ratio 1 and doubled equals itself sampled at every other pixel and doubled again, at one of
# the four offsets.
for offset in +0+0 +1+0 +0+1 +1+1; do
  convert "$out/heading2.png" -crop "906x78$offset" +repage "$out/part.png"
  convert "$out/part.png" -sample 50% -sample 200% "$out/doubled.png"
  differing=$(compare -metric AE -fuzz 10% "$out/part.png" "$out/doubled.png" null: 2>&1 || true)
  if [ "${differing%%.*}" -gt 200 ]; then
    echo "ok: at offset $offset, $differing pixels differ from their 2x2 block's first"
  else
    echo "FAIL: at offset $offset the text is a doubled ratio-1 picture ($differing pixels differ)"
    failed=1
  fi
done
rm -f "$out/part.png" "$out/doubled.png"
exit $failed
