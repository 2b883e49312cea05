#!/bin/sh
# Draws the icon and pictures into assets/images, and the icon's sizes for the desktop's
# icon theme into packaging/icons. Run from anywhere:
#   tools/assets/draw-assets.sh
set -e
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${TMPDIR:-/tmp}/turfwise-draw-assets
cmake -S "$here" -B "$build" >/dev/null
cmake --build "$build" >/dev/null
QT_QPA_PLATFORM=offscreen "$build/draw-assets" "$root/assets/images" "$root/packaging/icons"
