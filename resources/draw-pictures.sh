#!/usr/bin/env bash
# Draws the built-in pictures: the 106 x 106 logo and ten numbered 500 x 175
# promo pictures (8-bit RGBA). Needs ImageMagick; run by hand, commit the PNGs.
set -euo pipefail
cd "$(dirname "$0")"
font=DejaVu-Sans-Bold

convert -size 106x106 xc:none -fill '#1f6fb2' -draw 'roundrectangle 3,3 102,102 18,18' \
  -fill white -font "$font" -pointsize 58 -gravity center -annotate +0-4 'M' \
  -fill '#ffd24a' -draw 'rectangle 24,82 82,88' \
  -define png:color-type=6 -define png:bit-depth=8 WELCOME.png

colors=('#c0392b' '#d35400' '#f39c12' '#27ae60' '#16a085' '#2980b9' '#8e44ad' '#2c3e50' '#7f8c8d' '#e84393')
slogans=('Stock under control' 'Invoices in one click' 'Know your best sellers'
  'Suppliers at hand' 'Reports that make sense' 'Back up to the cloud'
  'Barcode ready' 'Many shops, one view' 'Taxes done right' 'Grow with Merquill')
for i in $(seq 1 10); do
  c=${colors[$((i-1))]}
  convert -size 500x175 "gradient:${c}-#ffffff" \
    -fill white -draw 'circle 430,88 430,18' \
    -fill "$c" -font "$font" -pointsize 96 -gravity east -annotate +28+0 "$i" \
    -fill '#202020' -pointsize 26 -gravity northwest -annotate +22+30 "${slogans[$((i-1))]}" \
    -fill '#303030' -pointsize 15 -annotate +22+76 "Merquill for Cartora - promo $i of 10" \
    -alpha set -define png:color-type=6 -define png:bit-depth=8 "PROMO_$i.png"
done
