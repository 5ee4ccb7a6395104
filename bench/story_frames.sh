#!/bin/bash
# The whole frame while each scene's road plays on the assembled app, headless at 540x1170,
# drawn by the software renderer and not drawn: the mean, median and 95th percentile of the
# experience section's frames (from --frame-times), and each scene against scene 1 in the same
# run. The undrawn frame holds the app's logic with the simulated phone's.
#   bench/story_frames.sh [BUILD_DIR] [SCENE...]     (default: build scene1 scene4 scene5)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
shift || true
scenes=("${@:-scene1}")
[ $# -gt 0 ] || scenes=(scene1 scene4 scene5)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
stats() {  # file -> "mean median p95"
    awk '$1 == "Experience" {print $2}' "$1" | sort -g |
        awk '{v[NR] = $1; s += $1} END {printf "%.2f %.2f %.2f", s / NR, v[int(NR / 2) + 1], v[int(NR * 0.95) + 1]}'
}
declare -A first
for mode in undrawn drawn; do
    flag=$([ "$mode" = drawn ] && echo --render || true)
    for scene in "${scenes[@]}"; do
        rm -rf "$work/data"
        "$build/bin/kestrani" --headless --fast --screen 540x1170 $flag --data-dir "$work/data" \
            --script "content/scripts/$scene.txt" --frame-times "$work/$scene.txt" >/dev/null 2>&1
        read -r mean median p95 <<<"$(stats "$work/$scene.txt")"
        [ -n "${first[$mode]:-}" ] || first[$mode]=$mean
        ratio=$(awk -v a="$mean" -v b="${first[$mode]}" 'BEGIN {printf "%.2f", a / b}')
        printf "%-7s %-8s mean %7s ms  median %7s  p95 %7s  x%s of %s\n" "$scene" "$mode" "$mean" \
            "$median" "$p95" "$ratio" "${scenes[0]}"
    done
done
