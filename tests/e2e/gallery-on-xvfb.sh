#!/usr/bin/env bash
# Runs ui-gallery with its modal window on a real X display (Xvfb), takes a screenshot and checks the pixels that
# carry the meaning: the skinned host window where it was placed (centred on the 800x500 screen) with its
# transparent rounded corner, elements drawn by the primitives, the modal window over it, and the empty desktop
# around. Usage: gallery-on-xvfb.sh <ui-gallery> <screenshot.png>
set -euo pipefail
gallery=$1
shot=$2

source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/xvfb.sh"
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
start_xvfb_for_app 800x500

# The gallery ends by itself after a minute at most; the script ends it once the screen shows what it should.
start_app "$gallery" --modal --quit-after 60000

pixel() { convert "$shot" -format "%[fx:int(255*p{$1,$2}.r)],%[fx:int(255*p{$1,$2}.g)],%[fx:int(255*p{$1,$2}.b)]" info:; }
near() {  # near R,G,B expected R,G,B tolerance
  IFS=, read -r r g b <<<"$1"; IFS=, read -r er eg eb <<<"$2"
  [ $(( (r-er)*(r-er) + (g-eg)*(g-eg) + (b-eb)*(b-eb) )) -le $(( $3 * $3 )) ]
}
failed=0
check() {  # what x y expected tolerance
  local got; got=$(pixel "$2" "$3")
  if near "$got" "$4" "$5"; then
    [ -n "${quiet:-}" ] || echo "ok: $1 at ($2,$3) is $got"
  else
    [ -n "${quiet:-}" ] || echo "FAIL: $1 at ($2,$3) is $got, expected about $4"
    failed=1
  fi
}
# The host window (494x441) is centred: (153,29) to (647,470); its skin starts 5 pixels in, behind a rounded,
# transparent corner (black on a desktop without a compositor). The white background picture is light near the
# bottom; the first element (30,100 in the window) is a brown rounded fill, the glint button (30,228) blue; the
# modal window, a message box (320x150 centred on the screen, at 240,175), is nearly white in its text panel.
check_all() {
  failed=0
  check "desktop left of the window" 100 250 0,0,0 10
  check "the window's rounded corner" 159 35 0,0,0 10
  check "the skin near the bottom" 450 450 237,238,242 30
  check "the brown rounded fill" 200 140 181,131,62 30
  check "the glint button" 200 290 66,124,153 30
  check "the modal window" 300 280 250,250,250 12
  return $failed
}

# Screenshots until the window and its modal window are up and settled (their show animations done), for 30 s at
# most, or until the gallery has ended; then the checks speak about the last one.
shows_all() {
  kill -0 $app 2>/dev/null || return 0
  import -window root "$shot" 2>/dev/null && quiet=1 check_all
}
eventually 30 shows_all || true
check_all || exit 1
