#!/bin/bash
# Remakes the pictures of scene 1's road in docs/content (scene1-placement, -reveal, -action,
# -complete, -puck: the secret puck's hologram) with the app rendering headless from a fresh data folder:
#   tools/scene1-shots.sh [BUILD_DIR]      (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
bin="${1:-build}/bin/kestrani"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
# The scene's look follows the phone's clock: --clock pins it to noon, whatever the hour here.
"$bin" --clock 12:00 --headless --render --fast --screen 360x780 --data-dir "$data" \
    --script content/scripts/scene1-shots.txt
shots=(docs/content/scene1-{placement,reveal,action,complete,puck}.png)
# The film grain keeps full-colour pictures large; 256 colours look the same at a third the size.
if command -v convert >/dev/null; then
    for f in "${shots[@]}"; do convert "$f" -strip -colors 256 "PNG8:$f"; done
fi
ls -l "${shots[@]}"
