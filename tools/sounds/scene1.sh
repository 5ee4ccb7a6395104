#!/usr/bin/env bash
# Synthesises scene 1's sounds into its pack (needs sox): the bounty puck's open, close, hum
# and two crackles, the robot arm's whirr and the invisible walker's steps in the snow.
# Mono 22050 Hz; -R keeps the noise the same on every run, so regenerating changes nothing
# unless this script does.
set -euo pipefail
out="$(cd "$(dirname "$0")/../.." && pwd)/content/packs/scene1/audio"
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
sx() { sox -R -V1 "$@"; }
fmt=(-r 22050 -c 1 -b 16)

# The puck: a bright rising sweep as the hologram opens, a falling one as it closes.
sx -n "${fmt[@]}" "$out/puck_open.wav" synth 0.55 sine 320:980 synth 0.55 sine mix 640:1960 \
  tremolo 18 40 fade q 0.02 -0 0.25 gain -9
sx -n "${fmt[@]}" "$out/puck_close.wav" synth 0.4 sine 900:260 synth 0.4 sine mix 1800:520 \
  fade q 0.01 -0 0.2 gain -10
# Its hum while open: tones with whole cycles in 2 s, so the loop point is seamless.
sx -n "${fmt[@]}" -C 2 "$out/puck_hum.ogg" synth 2 sine 110 synth 2 sine mix 220 tremolo 2 25 gain -20
# Crackles: bursts of band-passed noise, one short and one longer.
sx -n "${fmt[@]}" "$tmp/c1.wav" synth 0.05 whitenoise fade q 0.002 -0 0.03
sx -n "${fmt[@]}" "$tmp/gap.wav" trim 0 0.04
sx "$tmp/c1.wav" "$tmp/gap.wav" "$tmp/c1.wav" "$out/puck_noise1.wav" bandpass 2400 900 gain -8
sx -n "${fmt[@]}" "$out/puck_noise2.wav" synth 0.3 whitenoise tremolo 35 90 bandpass 1800 1200 \
  fade q 0.01 -0 0.12 gain -10

# The arm: a servo's whirr up and back, then a click.
sx -n "${fmt[@]}" "$tmp/whirr.wav" synth 0.7 sawtooth 170:260 tremolo 40 30 lowpass 1400 \
  fade q 0.05 -0 0.2 gain -16
sx -n "${fmt[@]}" "$tmp/click.wav" synth 0.03 square 1200 fade q 0.001 -0 0.025 gain -14
sx "$tmp/whirr.wav" "$tmp/click.wav" "$out/arm.wav"

# The steps: five crunches in the snow, one per footprint, as the prints light in turn.
parts=()
for i in 0 1 2 3 4; do
  sx -n "${fmt[@]}" "$tmp/s$i.wav" synth 0.09 brownnoise synth 0.09 whitenoise mix \
    lowpass 2200 fade q 0.004 -0 0.07 gain -6
  sx -n "${fmt[@]}" "$tmp/p$i.wav" trim 0 0.16
  parts+=("$tmp/s$i.wav" "$tmp/p$i.wav")
done
sx "${parts[@]}" "$out/steps.wav"
