#!/usr/bin/env bash
# Every glTF model the project ships or its generators write (all checked in) passes the
# official glTF validator without an error or a warning.
set -euo pipefail
root=$1
mapfile -t models < <(cd "$root" && find content tests/fixtures -name '*.glb' | sort)
[ ${#models[@]} -gt 0 ] || { echo "no models found under $root"; exit 1; }
cd "$root"
node tools/gltfcheck/validate.js "${models[@]}"
