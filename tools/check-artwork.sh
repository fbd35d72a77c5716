#!/usr/bin/env bash
# Draws every asset again with the tools and compares each file with the one in assets/: byte for byte, or, where
# the bytes differ, pixel for pixel with each channel within one level of 255. Qt's antialiasing rounds a few edge
# pixels one level apart on different processors (the icons drawn on this machine and on the one that drew them
# differ so: at most 17 pixels of a 256 x 256 icon), and the encoder then writes other bytes for the same picture.
#   check-artwork.sh <tools' build folder> <assets folder> <scratch folder>
set -euo pipefail
tools=$1
assets=$2
drawn=$3
rm -rf "$drawn"
mkdir -p "$drawn"

# tool | what it writes, relative to the scratch folder (a folder tool takes the folder itself)
while IFS='|' read -r tool output; do
  case $output in
    .) "$tools/$tool/$tool" "$drawn" >/dev/null ;;
    *) "$tools/$tool/$tool" "$drawn/$output" >/dev/null ;;
  esac
done <<'TOOLS'
draw-caption-strip|caption-strip.png.bin
draw-glint-skin|glint-skin.png.bin
draw-check-mark|menu-check-mark.png.bin
draw-loading-animation|loading-animation.gif
draw-backgrounds|.
draw-icons|.
draw-combo-box|.
TOOLS

# A decodable copy of an asset: the .png.bin files are PNGs without the 8-byte signature.
decodable() {
  case $1 in
    *.png.bin) { printf '\x89PNG\r\n\x1a\n'; cat "$1"; } >"$2.png" && echo "$2.png" ;;
    *) echo "$1" ;;
  esac
}
# Whether two pictures have one size and no channel more than one level apart (ImageMagick's peak absolute error,
# printed as a fraction of the largest value).
within_one_level() {
  local a b peak
  a=$(decodable "$1" "$drawn.a") && b=$(decodable "$2" "$drawn.b") || return 1
  peak=$(compare -metric PAE "$a" "$b" null: 2>&1 | sed -n 's/.*(\(.*\)).*/\1/p')
  [ -n "$peak" ] && python3 -c "import sys; sys.exit(0 if float('$peak') <= 1 / 255 + 1e-6 else 1)"
}

failures=0
count=0
near=0
while IFS= read -r -d '' file; do
  relative=${file#"$drawn"/}
  count=$((count + 1))
  if [ ! -f "$assets/$relative" ]; then
    echo "FAIL: $relative was drawn but assets/ has no such file"
    failures=$((failures + 1))
  elif cmp -s "$file" "$assets/$relative"; then
    :
  elif within_one_level "$file" "$assets/$relative"; then
    near=$((near + 1))
  else
    echo "FAIL: $relative differs from assets/$relative by more than one level in some pixel, or in size"
    failures=$((failures + 1))
  fi
done < <(find "$drawn" -type f -print0 | sort -z)
[ "$count" -gt 0 ] || { echo "FAIL: the tools drew nothing"; exit 1; }
echo "check-artwork: $count files drawn: $((count - failures - near)) byte for byte as in assets/," \
  "$near within one level, $failures different"
[ "$failures" -eq 0 ]
