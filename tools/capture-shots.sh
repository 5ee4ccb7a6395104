#!/bin/bash
# Remakes the pictures of the share view in docs/content (capture-share-photo, -video) by
# playing content/scripts/capture.txt headless with rendering, its "# screenshot" marks taken:
#   tools/capture-shots.sh [BUILD_DIR]      (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
bin="${1:-build}/bin/kestrani"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
# The scene's look follows the phone's clock: --clock pins it to noon, whatever the hour here.
sed 's|^# screenshot \(.*\)$|screenshot docs/content/\1|' content/scripts/capture.txt >"$data/shots.txt"
"$bin" --clock 12:00 --headless --render --fast --screen 360x780 --data-dir "$data/app" --script "$data/shots.txt"
shots=(docs/content/capture-share-{photo,video}.png)
if command -v convert >/dev/null; then
    for f in "${shots[@]}"; do convert "$f" -strip -colors 256 "PNG8:$f"; done
fi
ls -l "${shots[@]}"
