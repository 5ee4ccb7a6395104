#!/usr/bin/env bash
# Synthesises the interface sounds and loops in this folder (needs sox).
# Mono 22050 Hz; -R keeps the noise the same on every run, so regenerating
# changes nothing unless this script does.
set -euo pipefail
cd "$(dirname "$0")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
sx() { sox -R -V1 "$@"; }
fmt=(-r 22050 -c 1)

# Interface sounds: short, with a quick attack and a decay to silence.
sx -n "${fmt[@]}" -b 16 button_primary.wav \
  synth 0.09 sine 880 synth 0.09 sine mix 1320 : synth 0.14 sine 1320 synth 0.14 sine mix 1760 \
  fade q 0.003 -0 0.11 gain -7
sx -n "${fmt[@]}" -b 16 button_secondary.wav synth 0.045 sine 1500 fade q 0.001 -0 0.04 gain -8
sx -n "${fmt[@]}" -b 16 button_tertiary.wav synth 0.08 triangle 660 fade q 0.002 -0 0.075 gain -9
sx -n "${fmt[@]}" -b 16 button_quaternary.wav synth 0.15 sine 420:940 fade q 0.004 -0 0.12 gain -8

# Menu music: an arpeggio over a soft pad, 8 s at 120 beats a minute. Every note
# dies inside its own slot and the pad's tones fit whole cycles into 8 s, so the
# loop point is seamless.
notes=(C4 E4 G4 C5 G4 E4 C4 E4  A3 C4 E4 A4 E4 C4 A3 C4
       F3 A3 C4 F4 C4 A3 F3 A3  G3 B3 D4 G4 D4 B3 G3 D4)
parts=()
for i in "${!notes[@]}"; do
  sx -n "${fmt[@]}" "$tmp/n$i.wav" synth 0.25 pluck "${notes[$i]}" fade q 0.002 0.25 0.12
  parts+=("$tmp/n$i.wav")
done
sx "${parts[@]}" "$tmp/arp.wav" lowpass 2500
sx -n "${fmt[@]}" "$tmp/pad.wav" synth 8 sine 130.5 synth 8 sine mix 196 synth 8 sine mix 261 \
  tremolo 0.25 30 gain -20
sx -m "$tmp/arp.wav" "$tmp/pad.wav" -C 3 menu_music.ogg gain -1

# Ambient loops for the scenes: wind by day, a low hum with crickets by night.
sx -n "${fmt[@]}" -C 2 ambient_day.ogg synth 6 pinknoise lowpass 900 tremolo 0.5 40 gain -6
sx -n "${fmt[@]}" "$tmp/hum.wav" synth 6 brownnoise lowpass 300 gain -8
sx -n "${fmt[@]}" "$tmp/crickets.wav" synth 6 sine 4200 tremolo 30 100 tremolo 1 90 gain -20
sx -m "$tmp/hum.wav" "$tmp/crickets.wav" -C 2 ambient_night.ogg
