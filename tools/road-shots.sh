#!/bin/bash
# Remakes the pictures of a scene's road in docs/content, by day (the phone's clock at noon)
# and by night (at midnight), with the app rendering headless from a fresh data folder. The
# road script's "# screenshot NAME.png" lines mark the moments; the night run's pictures are
# named NAME-night.png.
#   tools/road-shots.sh SCENE [BUILD_DIR]      e.g. tools/road-shots.sh scene4
set -euo pipefail
cd "$(dirname "$0")/.."
scene="${1:?usage: tools/road-shots.sh SCENE [BUILD_DIR]}"
bin="${2:-build}/bin/kestrani"
road="content/scripts/$scene.txt"
[ -f "$road" ] || { echo "no road script $road" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
shots=()
for at in 12 0; do
    suffix=$([ "$at" = 0 ] && echo "-night" || true)
    sed -E "s|^# screenshot (.*)\.png$|screenshot docs/content/\1$suffix.png|" "$road" >"$work/road.txt"
    # Only the moments of the scene itself.
    sed -i -E "/screenshot docs\/content\/$scene-(placement|menu)/d" "$work/road.txt"
    shots+=($(sed -nE 's|^screenshot (.*)$|\1|p' "$work/road.txt"))
    rm -rf "$work/data"
    "$bin" --clock "$(printf '%02d:00' "$at")" --headless --render --fast --screen 360x780 \
        --data-dir "$work/data" --script "$work/road.txt"
done
# The film grain keeps full-colour pictures large; 256 colours look the same at a third the size.
if command -v convert >/dev/null; then
    for f in "${shots[@]}"; do convert "$f" -strip -colors 256 "PNG8:$f"; done
fi
ls -l "${shots[@]}"
