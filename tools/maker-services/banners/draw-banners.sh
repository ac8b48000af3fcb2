#!/usr/bin/env bash
# Draws the ad server's banners: three 500 x 175 PNGs on solid backgrounds
# (the end-to-end test reads the background at the left edge) and one JPEG
# for the "jpeg" switch. Needs ImageMagick; run by hand, commit the files.
set -euo pipefail
cd "$(dirname "$0")"
font=DejaVu-Sans-Bold
colors=('#0b7a75' '#b3541e' '#4a3f8c')
titles=('Cartora Cloud Backup' 'Label printers -20%' 'Merquill Academy')
lines=('Your shop data, safe every night' 'Shelf labels straight from Merquill' 'Free webinars every Thursday')
for i in 1 2 3; do
  c=${colors[$((i-1))]}
  convert -size 500x175 "xc:${c}" \
    -fill '#ffffff' -draw 'roundrectangle 340,62 482,112 12,12' \
    -fill "$c" -font "$font" -pointsize 18 -gravity northeast -annotate +30+77 'Learn more' \
    -fill white -pointsize 24 -gravity northwest -annotate +24+40 "${titles[$((i-1))]}" \
    -pointsize 15 -annotate +24+86 "${lines[$((i-1))]}" \
    -pointsize 11 -annotate +24+150 "Ad $i" \
    -alpha set -define png:color-type=6 -define png:bit-depth=8 "banner_$i.png"
done
convert banner_1.png -quality 85 banner.jpg
