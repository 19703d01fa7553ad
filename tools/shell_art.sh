#!/usr/bin/env bash
# Draws the simple shapes with ImageMagick: a white disc for rings and marks, a white ring for
# the mark under the team-mate an aimed pass goes to, and the soft dark blob of the shadows.
#   tools/shell_art.sh [CONTENT_DIR]
set -euo pipefail
OUT="${1:-$(dirname "$0")/../content}/textures"
convert -size 256x256 xc:none -fill white -draw "circle 128,128 128,4" -strip "PNG32:$OUT/disc.png"
convert -size 256x256 xc:none -fill none -stroke white -strokewidth 28 -draw "circle 128,128 128,18" -strip "PNG32:$OUT/ring.png"
convert -size 64x64 radial-gradient:white-black -level 0%,100%,0.8 -alpha copy -channel RGB -evaluate set 0 +channel -strip "PNG32:$OUT/shadow_blob.png"
echo "wrote $OUT/disc.png $OUT/ring.png $OUT/shadow_blob.png"
