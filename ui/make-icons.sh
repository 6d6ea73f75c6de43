#!/bin/sh
# Draws the message box icons and the input LEDs into ui/icon/.
# Each icon is drawn at several times its size and scaled down, which gives
# smooth edges without an anti-aliasing pass of its own. Needs ImageMagick 6 or 7.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
out="$here/icon"
mkdir -p "$out"

if command -v magick >/dev/null 2>&1; then im="magick"; else im="convert"; fi
font="DejaVu-Sans-Bold"
big=192   # drawing size of the 48 px icons
led=160   # drawing size of the 20 px LEDs

finish() {  # $1 = drawn image, $2 = final size, $3 = file name
  $im "$1" -filter Lanczos -resize "$2x$2" -strip "PNG32:$out/$3"
  rm -f "$1"
}

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Question: blue disc, white question mark.
$im -size ${big}x${big} xc:none \
  -fill '#1f6fd6' -stroke '#15509c' -strokewidth 8 -draw 'circle 96,96 96,8' \
  -stroke none -fill white -font "$font" -pointsize 132 -gravity center \
  -annotate +2+6 '?' "$tmp/question.png"
finish "$tmp/question.png" 48 question.png

# Warning: yellow triangle with rounded corners, black exclamation mark.
$im -size ${big}x${big} xc:none \
  -fill '#f6c915' -stroke '#b88a00' -strokewidth 10 -draw 'stroke-linejoin round polygon 96,14 182,172 10,172' \
  -stroke none -fill '#1a1a1a' -draw 'roundrectangle 86,60 106,130 8,8' \
  -draw 'circle 96,152 96,141' "$tmp/warning.png"
finish "$tmp/warning.png" 48 warning.png

# Error: red disc, white cross.
$im -size ${big}x${big} xc:none \
  -fill '#d52b2b' -stroke '#9c1b1b' -strokewidth 8 -draw 'circle 96,96 96,8' \
  -stroke white -strokewidth 24 -draw 'stroke-linecap round line 62,62 130,130' \
  -draw 'stroke-linecap round line 130,62 62,130' "$tmp/error.png"
finish "$tmp/error.png" 48 error.png

# Checked: green disc, white check mark.
$im -size ${big}x${big} xc:none \
  -fill '#2e9e45' -stroke '#1d7231' -strokewidth 8 -draw 'circle 96,96 96,8' \
  -fill none -stroke white -strokewidth 24 \
  -draw 'stroke-linecap round stroke-linejoin round polyline 52,100 84,132 142,66' "$tmp/checked.png"
finish "$tmp/checked.png" 48 checked.png

# LED: dark rim, a radial body (light centre, deeper edge) and a small glint.
draw_led() {  # $1 = centre colour, $2 = edge colour, $3 = rim colour, $4 = glint opacity, $5 = file
  $im -size ${led}x${led} "radial-gradient:$1-$2" \
    \( -size ${led}x${led} xc:black -fill white -draw 'circle 80,80 80,14' \) \
    -alpha off -compose CopyOpacity -composite "$tmp/body.png"
  $im -size ${led}x${led} xc:none \
    -fill "$3" -draw 'circle 80,80 80,4' \
    "$tmp/body.png" -compose Over -composite \
    -fill "rgba(255,255,255,$4)" -draw 'ellipse 60,56 20,13 0,360' "$tmp/$5"
  rm -f "$tmp/body.png"
  finish "$tmp/$5" 20 "$5"
}
draw_led '#c8ff9e' '#1a9c1a' '#1f3d1f' 0.75 ledon_.png
draw_led '#7c7c7c' '#3a3a3a' '#1e1e1e' 0.30 ledoff_.png
