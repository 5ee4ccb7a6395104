#!/usr/bin/env bash
# Peak memory of a road, section by section: runs the app on a script (scene 1's by default,
# rendered off-screen unless --headless-only) and samples its resident set every 10 ms.
#   bench/road_memory.sh [SCRIPT] [--headless-only]
# Prints one "SECTION peak MB" line per section and the whole run's peak (the kernel's VmHWM).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=${KESTRANI_BIN:-$root/build/bin/kestrani}
script=$root/content/scripts/scene1.txt
render=--render
for a in "$@"; do
  case $a in
    --headless-only) render= ;;
    *) script=$a ;;
  esac
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bin" --headless $render --fast --trace --clock 12:00 --script "$script" --data-dir "$work/data" \
  >"$work/out" 2>&1 &
pid=$!
declare -A peak
section=start
hwm=0
while kill -0 "$pid" 2>/dev/null; do
  rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status" 2>/dev/null || true)
  h=$(awk '/^VmHWM:/ {print $2}' "/proc/$pid/status" 2>/dev/null || true)
  [ -n "$h" ] && hwm=$h
  last=$(grep -o 'section=[A-Za-z]*' "$work/out" | tail -1 || true)
  [ -n "$last" ] && section=${last#section=}
  if [ -n "$rss" ] && [ "$rss" -gt "${peak[$section]:-0}" ]; then peak[$section]=$rss; fi
  sleep 0.01
done
wait "$pid" || { echo "road_memory: the run failed:" >&2; tail -20 "$work/out" >&2; exit 1; }
mb() { awk -v kb="$1" 'BEGIN { printf "%.1f", kb / 1024 }'; }
for s in "${!peak[@]}"; do printf '%-18s %6s MB\n' "$s" "$(mb "${peak[$s]}")"; done | sort -k2 -n
printf '%-18s %6s MB\n' "whole run (VmHWM)" "$(mb "$hwm")"
