#!/usr/bin/env bash
# Writes tests/fixtures/models/steps_draco.glb: scene 1's steps with their meshes compressed by
# Debian's draco_transcoder (package draco), for the loader's tests of compressed meshes.
set -euo pipefail
cd "$(dirname "$0")/../.."
draco_transcoder -i content/packs/scene1/models/steps.glb -o tests/fixtures/models/steps_draco.glb
