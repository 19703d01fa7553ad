#!/usr/bin/env bash
# Draws the simple shapes with ImageMagick: a white disc for rings and marks, and a white ring for
# the mark under the team-mate an aimed pass goes to.
#   tools/shell_art.sh [CONTENT_DIR]
set -euo pipefail
OUT="${1:-$(dirname "$0")/../content}/textures"
convert -size 256x256 xc:none -fill white -draw "circle 128,128 128,4" -strip "PNG32:$OUT/disc.png"
convert -size 256x256 xc:none -fill none -stroke white -strokewidth 28 -draw "circle 128,128 128,18" -strip "PNG32:$OUT/ring.png"
echo "wrote $OUT/disc.png $OUT/ring.png"
