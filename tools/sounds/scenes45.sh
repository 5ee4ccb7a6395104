#!/usr/bin/env bash
# Synthesises the campfire's and the cliff's sounds into their packs (needs sox):
#   tools/sounds/scenes45.sh
# Mono 22050 Hz Ogg; -R keeps the noise the same on every run, so regenerating changes
# nothing unless this script does.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
sx() { sox -R -V1 "$@"; }
fmt=(-r 22050 -c 1)

camp="$root/content/packs/scene4/audio"
cliff="$root/content/packs/scene5/audio"
mkdir -p "$camp" "$cliff"

# The fire's loop: a low roar with crackles (short clicks of noise at uneven gaps). 4 s, the
# crackles placed so the loop point falls in a gap.
sx -n "${fmt[@]}" "$tmp/roar.wav" synth 4 brownnoise lowpass 500 tremolo 3 25 gain -10
parts=()
for gap in 0.21 0.34 0.13 0.47 0.26 0.38 0.17 0.52 0.29 0.41 0.22 0.36; do
  sx -n "${fmt[@]}" "$tmp/c$gap.wav" synth 0.018 whitenoise highpass 1800 fade q 0.001 0.018 0.014 \
    pad 0 "$gap" gain -4
  parts+=("$tmp/c$gap.wav")
done
sx "${parts[@]}" "$tmp/crackle.wav" trim 0 4 pad 0 4 trim 0 4
sx -m "$tmp/roar.wav" "$tmp/crackle.wav" -C 2 "$camp/fire_loop.ogg"
# The flame burst: a rising rush of noise.
sx -n "${fmt[@]}" -C 2 "$camp/flame.ogg" synth 1.6 pinknoise sinc 200-2600 fade q 0.25 1.6 0.9 gain -4
# The force burst: a soft low thump with a puff.
sx -n "${fmt[@]}" "$tmp/thump.wav" synth 0.5 sine 90:40 fade q 0.005 0.5 0.4 gain -2
sx -n "${fmt[@]}" "$tmp/puff.wav" synth 0.5 pinknoise lowpass 1200 fade q 0.01 0.5 0.45 gain -10
sx -m "$tmp/thump.wav" "$tmp/puff.wav" -C 2 "$camp/force.ogg"
# The figure: a match struck, and a two-note whistle that calls the birds.
sx -n "${fmt[@]}" -C 2 "$camp/strike.ogg" synth 0.35 whitenoise highpass 2500 fade q 0.002 0.35 0.3 gain -6
sx -n "${fmt[@]}" "$tmp/w1.wav" synth 0.22 sine 1400:1900 fade q 0.02 0.22 0.05 gain -8
sx -n "${fmt[@]}" "$tmp/w2.wav" synth 0.35 sine 1900:1300 fade q 0.02 0.35 0.12 gain -8
sx "$tmp/w1.wav" "$tmp/w2.wav" -C 2 "$camp/whistle.ogg"
# A cry for each flock as it strikes: chirps of different pitch and count.
i=1
for spec in "3200:4200 3" "2600:3400 4" "3800:5000 2"; do
  set -- $spec
  chirps=()
  for k in $(seq "$2"); do
    sx -n "${fmt[@]}" "$tmp/b$i$k.wav" synth 0.07 sine "$1" fade q 0.005 0.07 0.03 pad 0 0.05 gain -9
    chirps+=("$tmp/b$i$k.wav")
  done
  sx "${chirps[@]}" -C 2 "$camp/birds_$i.ogg"
  i=$((i + 1))
done
# The necklace: a little chime of three bells.
sx -n "${fmt[@]}" -C 2 "$camp/necklace.ogg" synth 1.2 pluck E6 synth 1.2 pluck mix B6 synth 1.2 pluck mix E7 \
  fade q 0.002 1.2 0.8 gain -6
# The camp by day (wind in the leaves, far birds) and by night (crickets over the fire's hush).
sx -n "${fmt[@]}" "$tmp/leaves.wav" synth 6 pinknoise lowpass 1500 tremolo 0.3 50 gain -14
sx -n "${fmt[@]}" "$tmp/far.wav" synth 6 sine 2800 tremolo 6 100 tremolo 0.5 100 gain -30
sx -m "$tmp/leaves.wav" "$tmp/far.wav" -C 2 "$camp/camp_day.ogg"
sx -n "${fmt[@]}" "$tmp/hush.wav" synth 6 brownnoise lowpass 250 gain -14
sx -n "${fmt[@]}" "$tmp/crickets.wav" synth 6 sine 4400 tremolo 28 100 tremolo 0.8 90 gain -22
sx -m "$tmp/hush.wav" "$tmp/crickets.wav" -C 2 "$camp/camp_night.ogg"

# The jetpack's roar (looping), the hop's rise and landing.
sx -n "${fmt[@]}" -C 2 "$cliff/jetpack_loop.ogg" synth 3 brownnoise synth 3 pinknoise mix lowpass 1800 \
  tremolo 17 15 gain -6
sx -n "${fmt[@]}" -C 2 "$cliff/rise.ogg" synth 0.9 sine 220:660 synth 0.9 pinknoise mix lowpass 2500 \
  fade q 0.05 0.9 0.3 gain -8
sx -n "${fmt[@]}" "$tmp/land1.wav" synth 0.35 sine 120:55 fade q 0.003 0.35 0.3 gain -3
sx -n "${fmt[@]}" "$tmp/land2.wav" synth 0.35 brownnoise lowpass 700 fade q 0.003 0.35 0.3 gain -9
sx -m "$tmp/land1.wav" "$tmp/land2.wav" -C 2 "$cliff/land.ogg"
# The secrets: the arm's shine, the helmet's ding, the broken puck's fizz.
sx -n "${fmt[@]}" -C 2 "$cliff/shine.ogg" synth 1 sine 1760:2640 synth 1 sine mix 2640:3520 \
  tremolo 12 40 fade q 0.01 1 0.6 gain -10
sx -n "${fmt[@]}" -C 2 "$cliff/helmet.ogg" synth 1.4 pluck A5 synth 1.4 pluck mix E6 fade q 0.002 1.4 1 gain -5
sx -n "${fmt[@]}" -C 2 "$cliff/puck_fizz.ogg" synth 0.7 whitenoise bandpass 3000 800 tremolo 24 80 \
  fade q 0.005 0.7 0.2 gain -10
# The cliff by day (a steady high wind) and by night (a softer wind and a far owl).
sx -n "${fmt[@]}" -C 2 "$cliff/cliff_day.ogg" synth 6 pinknoise lowpass 700 tremolo 0.4 60 gain -8
sx -n "${fmt[@]}" "$tmp/nightwind.wav" synth 6 pinknoise lowpass 400 tremolo 0.25 60 gain -12
sx -n "${fmt[@]}" "$tmp/owl.wav" synth 0.5 sine 380:340 fade q 0.05 0.5 0.2 pad 2 3.5 gain -16
sx -m "$tmp/nightwind.wav" "$tmp/owl.wav" -C 2 "$cliff/cliff_night.ogg"
