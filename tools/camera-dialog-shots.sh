#!/bin/bash
# Remakes the pictures of the phone's camera question in each language the app has
# (docs/content/camera-dialog-LANG.png), rendering headless from fresh data folders:
#   tools/camera-dialog-shots.sh [BUILD_DIR]      (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
bin="${1:-build}/bin/kestrani"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The menu road as far as the question, then its picture.
sed -n '1,/^until log Camera permission dialog$/p' content/scripts/scene1-shots.txt > "$work/road.txt"
for lang in en es fr ja ko; do
    shot="docs/content/camera-dialog-$lang.png"
    { cat "$work/road.txt"; echo "wait 0.3"; echo "screenshot $shot"; echo "quit"; } > "$work/$lang.txt"
    "$bin" --headless --render --fast --screen 360x780 --language "$lang" \
        --data-dir "$work/data-$lang" --script "$work/$lang.txt"
    if command -v convert >/dev/null; then convert "$shot" -strip -colors 256 "PNG8:$shot"; fi
done
ls -l docs/content/camera-dialog-*.png
