#!/bin/bash
# Remakes the pictures of scenes 2 and 3 in docs/content with the app rendering headless from a
# fresh data folder: each scene revealed and at its second story action, by day and by night
# (sceneN-day.png, sceneN-day-action.png, sceneN-night.png, sceneN-night-action.png):
#   tools/story-shots.sh [BUILD_DIR]      (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
bin="${1:-build}/bin/kestrani"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
shots=()
for scene in 2 3; do
    for look in day night; do
        # The scene's look follows the phone's clock: pin it to noon or to ten at night.
        at=$([ $look = day ] && echo 12 || echo 22)
        sed "s/@LOOK@/$look/g" "content/scripts/scene$scene-shots.txt" >"$work/shots.txt"
        rm -rf "$work/data"
        "$bin" --clock "$at:00" --headless --render --fast --screen 360x780 \
            --data-dir "$work/data" --script "$work/shots.txt"
        shots+=("docs/content/scene$scene-$look.png" "docs/content/scene$scene-$look-action.png")
    done
done
# The film grain keeps full-colour pictures large; 256 colours look the same at a third the size.
if command -v convert >/dev/null; then
    for f in "${shots[@]}"; do convert "$f" -strip -colors 256 "PNG8:$f"; done
fi
ls -l "${shots[@]}"
