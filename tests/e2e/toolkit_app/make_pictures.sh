#!/usr/bin/env bash
# Redraws the toolkit test program's pictures (ImageMagick). Flat colours, so that the tests can
# sample known pixels; the colours are listed in test_toolkit.py.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
# 240x120 in four quadrants; window A stretches it to 480x240.
convert -size 120x60 xc:'rgb(220,40,40)' xc:'rgb(40,180,60)' +append \
        \( -size 120x60 xc:'rgb(40,60,200)' xc:'rgb(230,200,40)' +append \) -append \
        -define png:color-type=2 ground.png
# Picture button states, 60x24.
convert -size 60x24 xc:'rgb(128,0,128)' -define png:color-type=2 button_normal.png
convert -size 60x24 xc:'rgb(255,128,0)' -define png:color-type=2 button_hover.png
convert -size 60x24 xc:'rgb(20,20,20)' -define png:color-type=2 button_pressed.png
convert -size 60x24 xc:'rgb(128,128,128)' -define png:color-type=2 button_disabled.png
# A push button's face, 70x24, as JPEG.
convert -size 70x24 xc:'rgb(250,250,250)' -quality 95 button_face.jpg
# Picture box, 40x30 JPEG.
convert -size 40x30 xc:'rgb(0,160,160)' -quality 95 box.jpg
# 40x30 PNG: left half fully transparent, right half opaque magenta.
convert -size 20x30 xc:none xc:'rgb(255,0,255)' +append -define png:color-type=6 alpha.png
# Window B's tile, 50x50 JPEG: white left half, navy right half.
convert -size 25x50 xc:white xc:'rgb(0,0,128)' +append -quality 95 tile.jpg
# Window C's picture drawn at its own size, 120x60, over C's background colour.
convert -size 120x60 xc:'rgb(255,140,0)' -define png:color-type=2 natural.png
# Tray icon with a 16 and a 32 pixel image.
convert -size 32x32 xc:'rgb(200,0,0)' \( -size 16x16 xc:'rgb(0,0,200)' \) tray.ico
