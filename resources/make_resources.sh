#!/usr/bin/env bash
# Makes the built-in icon, the two sounds and the desktop theme icons. Needs
# sox and ImageMagick. The results are committed; run this again only to change
# them.
#   make_resources.sh          everything but the glyph pictures
#   make_resources.sh icons    only the theme icons, from the committed Zelkora.ico
#   make_resources.sh glyphs   only the button bar's glyph pictures (glyphs/*.argb),
#                              drawn from the Noto Color Emoji font by the program's
#                              own render_glyphs (built in ../build)
set -euo pipefail
cd "$(dirname "$0")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Theme icons (hicolor/NxN/apps/zelkora.png) at the usual sizes: the .ico's own
# picture where it has that size, else its largest one scaled down. No time
# stamps, so an unchanged icon makes byte-identical files.
theme_icons() {
  local frames size frame
  frames=$(identify -format '%[fx:w] %p\n' Zelkora.ico)
  local largest
  largest=$(echo "$frames" | sort -n | tail -1 | cut -d' ' -f2)
  for size in 16 22 24 32 48 64 128 256; do
    frame=$(echo "$frames" | awk -v s="$size" '$1 == s { print $2; exit }')
    mkdir -p "hicolor/${size}x${size}/apps"
    convert "Zelkora.ico[${frame:-$largest}]" -resize "${size}x${size}" -depth 8 -strip \
      -define png:exclude-chunks=date,time "PNG32:hicolor/${size}x${size}/apps/zelkora.png"
  done
}

if [ "${1:-}" = icons ]; then
  theme_icons
  exit 0
fi

if [ "${1:-}" = glyphs ]; then
  cmake --build ../build --target render_glyphs
  QT_QPA_PLATFORM=offscreen ../build/bin/render_glyphs glyphs
  exit 0
fi

# Warning sound: two soft, short beeps (A5), 16-bit PCM.
sox -n -r 44100 -b 16 -c 2 "$tmp/b.wav" synth 0.14 sine 880 fade q 0.01 0.14 0.05 vol 0.5
sox -n -r 44100 -b 16 -c 2 "$tmp/s.wav" trim 0 0.08
sox "$tmp/b.wav" "$tmp/s.wav" "$tmp/b.wav" warning_time.wav

# Time-up sound: a rising three-note chime (C6 E6 G6) with a gentle decay.
for f in 1047 1319 1568; do
  sox -n -r 44100 -b 16 -c 2 "$tmp/n$f.wav" synth 0.35 sine $f fade q 0.005 0.35 0.3 vol 0.45
done
sox "$tmp/n1047.wav" "$tmp/n1319.wav" "$tmp/n1568.wav" time_up.wav

# Icon: an orange dial with two hands, in the usual sizes.
convert -size 256x256 xc:none -fill '#D35400' -draw 'circle 128,128 128,12' \
  -fill white -draw 'circle 128,128 128,40' \
  -stroke '#2C3E50' -strokewidth 14 -draw 'line 128,128 128,62' -draw 'line 128,128 178,150' \
  -fill '#2C3E50' -stroke none -draw 'circle 128,128 128,140' "$tmp/icon.png"
convert "$tmp/icon.png" -define icon:auto-resize=256,64,48,32,16 Zelkora.ico
theme_icons
