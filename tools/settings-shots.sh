#!/bin/bash
# Remakes the pictures of the settings panel, the testers' panel (and its lighting panel) and a
# direction arrow in docs/content with the app rendering headless from a fresh data folder:
#   tools/settings-shots.sh [BUILD_DIR]      (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
bin="${1:-build}/bin/kestrani"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
# The scene's look follows the phone's clock: --clock pins it to noon, whatever the hour here.
# The settings road with its marked moments taken as pictures.
sed "s|^# screenshot \(.*\)|screenshot docs/content/\1|" content/scripts/settings.txt >"$data/road.txt"
"$bin" --clock 12:00 --headless --render --fast --screen 360x780 --data-dir "$data/road" --script "$data/road.txt"
cat >"$data/debug.txt" <<'SCRIPT'
until section Loading 5
until section Start 15
wait 2
tap Start/completeSectionButton
until section Menu 10
wait 3
tap Menu/debugPanelToggle
wait 1
screenshot docs/content/debug-panel.png
tap DebugPanel/LightingSettingsToggle
wait 1
screenshot docs/content/debug-lighting.png
SCRIPT
"$bin" --clock 12:00 --headless --render --fast --screen 360x780 --debug-panel --data-dir "$data/debug" \
    --script "$data/debug.txt"
# The settings panel in every language, side by side (needs ImageMagick).
cat >"$data/panel.txt" <<'SCRIPT'
until section Loading 5
until section Start 15
wait 2
tap Start/completeSectionButton
until section Menu 10
wait 3
tap Menu/settingsButton
wait 0.5
tap Settings/autoPlayToggle
wait 0.5
SCRIPT
shots=(docs/content/{settings-panel,settings-arrow,debug-panel,debug-lighting}.png)
if command -v convert >/dev/null; then
    panels=()
    for language in en es fr ja ko; do
        { cat "$data/panel.txt"; echo "screenshot $data/panel-$language.png"; } >"$data/panel-$language.txt"
        "$bin" --clock 12:00 --headless --render --fast --screen 360x780 --language "$language" \
            --data-dir "$data/panel-$language" --script "$data/panel-$language.txt"
        panels+=("$data/panel-$language.png")
    done
    convert "${panels[@]}" +append docs/content/settings-panel-languages.png
    shots+=(docs/content/settings-panel-languages.png)
fi
if command -v convert >/dev/null; then
    for f in "${shots[@]}"; do convert "$f" -strip -colors 256 "PNG8:$f"; done
fi
ls -l "${shots[@]}"
