#!/usr/bin/env bash
# Draws the shell screens' simple shapes with ImageMagick: a white disc for rings and marks.
#   tools/shell_art.sh [CONTENT_DIR]
set -euo pipefail
OUT="${1:-$(dirname "$0")/../content}/textures"
convert -size 256x256 xc:none -fill white -draw "circle 128,128 128,4" -strip "PNG32:$OUT/disc.png"
echo "wrote $OUT/disc.png"
