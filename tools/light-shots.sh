#!/bin/bash
# Remakes the pictures of scene 1 lit by the living room (content/scripts/light.txt), by day and
# by night, headless from a fresh data folder each time:
#   tools/light-shots.sh [BUILD_DIR]      (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
bin="${1:-build}/bin/kestrani"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
moments=(open lamp dark chair)
for look in day:12:00 night:22:00; do
    name=${look%%:*}
    rm -rf "${data:?}"/*
    "$bin" --headless --render --fast --screen 360x780 --data-dir "$data" --clock "${look#*:}" \
        --script content/scripts/light.txt
    for m in "${moments[@]}"; do
        out="docs/content/light-$name-$m.png"
        mv "docs/content/light-$m.png" "$out"
        # 256 colours look the same at a third the size, and repeat byte for byte.
        if command -v convert >/dev/null; then convert "$out" -strip +dither -colors 256 "PNG8:$out"; fi
    done
done
ls -l docs/content/light-*.png
