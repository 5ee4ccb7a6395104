#!/usr/bin/env bash
# Synthesises the sounds of the lane (scene 2) and the pond (scene 3) into their packs (needs
# sox). Mono 22050 Hz; -R keeps the noise the same on every run, so regenerating changes
# nothing unless this script does.
#   tools/scene-sounds.sh
set -euo pipefail
cd "$(dirname "$0")/../content/packs"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
sx() { sox -R -V1 "$@"; }
fmt=(-r 22050 -c 1)

# The lane at dusk.
a=scene2/audio
# The pram's wheels: a soft creak twice a second, over a low rumble of cobbles.
sx -n "${fmt[@]}" "$tmp/creak.wav" synth 0.18 sawtooth 310:260 lowpass 1400 fade q 0.02 0.18 0.12 pad 0 0.32
sx "$tmp/creak.wav" "$tmp/creak.wav" "$tmp/creak.wav" "$tmp/creak.wav" "$tmp/creaks.wav"
sx -n "${fmt[@]}" "$tmp/rumble.wav" synth 2 brownnoise lowpass 220 tremolo 8 40 gain -14
sx -m "$tmp/creaks.wav" "$tmp/rumble.wav" -C 2 "$a/pram_loop.ogg" gain -4
# Up: a quick rising whistle of surprise.
sx -n "${fmt[@]}" -b 16 "$a/up.wav" synth 0.35 sine 420:980 synth 0.35 sine mix 840:1960 \
  fade q 0.01 0.35 0.12 gain -9
# Open: a hinge creak, then a little bell.
sx -n "${fmt[@]}" "$tmp/hinge.wav" synth 0.4 sawtooth 180:240 lowpass 900 tremolo 22 60 fade q 0.02 0.4 0.1 gain -8
sx -n "${fmt[@]}" "$tmp/bell.wav" synth 0.7 pluck E6 synth 0.7 sine mix 2637 fade q 0.001 0.7 0.6 gain -10
sx "$tmp/hinge.wav" "$tmp/bell.wav" -b 16 "$a/open.wav"
# The ending: three happy notes.
for n in C5 E5 G5; do sx -n "${fmt[@]}" "$tmp/c$n.wav" synth 0.16 pluck $n fade q 0.002 0.16 0.1; done
sx "$tmp/cC5.wav" "$tmp/cE5.wav" "$tmp/cG5.wav" -b 16 "$a/cheer.wav" gain -4
# The old arm: a servo whirr that rises and settles.
sx -n "${fmt[@]}" -b 16 "$a/arm.wav" synth 0.9 square 90:160 lowpass 700 tremolo 30 50 fade q 0.05 0.9 0.3 gain -14
# The detonator: a steady beeping while armed, a falling power-down when switched off.
sx -n "${fmt[@]}" "$tmp/beep.wav" synth 0.08 sine 1250 fade q 0.004 0.08 0.03 pad 0 0.42
sx "$tmp/beep.wav" "$tmp/beep.wav" -C 2 "$a/detonator_loop.ogg" gain -10
sx -n "${fmt[@]}" -b 16 "$a/detonator_off.wav" synth 0.7 sine 900:120 fade q 0.005 0.7 0.3 gain -9
# Dusk: a breeze and distant crickets.
sx -n "${fmt[@]}" "$tmp/breeze.wav" synth 6 pinknoise lowpass 600 tremolo 0.33 50 gain -10
sx -n "${fmt[@]}" "$tmp/crickets.wav" synth 6 sine 4400 tremolo 24 100 tremolo 0.5 80 gain -26
sx -m "$tmp/breeze.wav" "$tmp/crickets.wav" -C 2 "$a/ambient_dusk.ogg"

# The pond.
a=scene3/audio
# A sip: a short slurp of filtered noise.
sx -n "${fmt[@]}" -b 16 "$a/sip.wav" synth 0.45 pinknoise bandpass 1200 600 tremolo 14 80 \
  fade q 0.05 0.45 0.2 gain -8
# Up: a soft hop.
sx -n "${fmt[@]}" -b 16 "$a/up.wav" synth 0.25 sine 300:620 fade q 0.01 0.25 0.15 gain -10
# The kettle's opinion: a whistle that rises.
sx -n "${fmt[@]}" -b 16 "$a/kettle.wav" synth 1.2 sine 1700:2300 synth 1.2 pinknoise mix \
  lowpass 3200 fade q 0.2 1.2 0.3 gain -16
# The fob: a humming glow.
sx -n "${fmt[@]}" "$tmp/hum.wav" synth 4.5 sine 220 synth 4.5 sine mix 330 tremolo 3 30 fade q 0.2 4.5 0.6
sx "$tmp/hum.wav" -C 2 "$a/fob.ogg" gain -12
# The water: a plop and a trickle.
sx -n "${fmt[@]}" -b 16 "$a/water.wav" synth 0.3 sine 600:180 fade q 0.002 0.3 0.25 gain -8
# The puck chimes.
sx -n "${fmt[@]}" -b 16 "$a/chime.wav" synth 0.8 pluck A5 synth 0.8 sine mix 1760 fade q 0.001 0.8 0.6 gain -10
# Afternoon by day, frogs by night.
sx -n "${fmt[@]}" "$tmp/air.wav" synth 6 pinknoise lowpass 800 tremolo 0.5 30 gain -12
sx -n "${fmt[@]}" "$tmp/birds.wav" synth 0.12 sine 2600:3400 fade q 0.01 0.12 0.05 pad 1.3 1.58 repeat 1
sx -m "$tmp/air.wav" "$tmp/birds.wav" -C 2 "$a/ambient_day.ogg"
sx -n "${fmt[@]}" "$tmp/croak.wav" synth 0.2 square 140 lowpass 500 tremolo 30 90 fade q 0.01 0.2 0.05 pad 0.6 2.2 repeat 1
sx -n "${fmt[@]}" "$tmp/night.wav" synth 6 brownnoise lowpass 300 gain -14
sx -m "$tmp/night.wav" "$tmp/croak.wav" -C 2 "$a/ambient_night.ogg"
ls -l scene2/audio scene3/audio
