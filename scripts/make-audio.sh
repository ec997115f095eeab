#!/usr/bin/env bash
# Synthesises the game's sound clips with sox into data/audio/ (mono, 22050 Hz, 16-bit WAV).
# Repeatable (-R fixes the noise seed): the same sox version gives the same files; run again after changing a recipe.
set -euo pipefail
cd "$(dirname "$0")/../data/audio"
fmt=(-r 22050 -c 1 -b 16)

# Engine hum: a low sawtooth with its octave, a slow tremolo, loops seamlessly over 1 s (whole cycles).
sox -R -n "${fmt[@]}" engine_hum_loop.wav synth 1.0 sawtooth 55 sawtooth 110 remix 1-2 tremolo 8 40 lowpass 900 gain -n -6

# Shift click: a short noise burst through a band-pass, with a fast fade.
sox -R -n "${fmt[@]}" shift_click.wav synth 0.06 noise bandpass 2500 1.5q fade 0 0.06 0.05 gain -n -3

# Turbo whoosh: pink noise swept by a band-pass, faded in and out.
sox -R -n "${fmt[@]}" turbo_whoosh.wav synth 0.8 pinknoise bandpass 1200 0.7q fade q 0.25 0.8 0.45 gain -n -4

# Win jingle: a rising major arpeggio C5 E5 G5 C6.
sox -R -n "${fmt[@]}" win_a.wav synth 0.14 square 523.25 fade 0 0.14 0.04
sox -R -n "${fmt[@]}" win_b.wav synth 0.14 square 659.25 fade 0 0.14 0.04
sox -R -n "${fmt[@]}" win_c.wav synth 0.14 square 783.99 fade 0 0.14 0.04
sox -R -n "${fmt[@]}" win_d.wav synth 0.40 square 1046.5 fade 0 0.40 0.25
sox -R win_a.wav win_b.wav win_c.wav win_d.wav "${fmt[@]}" win_jingle.wav gain -8 lowpass 4000 gain -n -6
rm win_a.wav win_b.wav win_c.wav win_d.wav

# Lose tone: a falling sine from A4 to A3.
sox -R -n "${fmt[@]}" lose_tone.wav synth 0.7 sine 440:220 fade 0 0.7 0.3 gain -n -4

# Shift cue: the timing assist's two quick rising beeps as the revolutions enter the perfect window.
sox -R -n "${fmt[@]}" cue_a.wav synth 0.045 sine 1320 fade 0 0.045 0.015
sox -R -n "${fmt[@]}" cue_b.wav synth 0.06 sine 1760 fade 0 0.06 0.03
sox -R cue_a.wav cue_b.wav "${fmt[@]}" shift_cue.wav gain -n -5
rm cue_a.wav cue_b.wav

# UI click: a very short high sine tick.
sox -R -n "${fmt[@]}" ui_click.wav synth 0.03 sine 1800 fade 0 0.03 0.025 gain -n -6

# Unit spawn: a short rising blip as an arena fighter appears.
sox -R -n "${fmt[@]}" unit_spawn.wav synth 0.16 sine 520:1150 fade 0 0.16 0.09 gain -n -9

# Test clip: exactly half a second of a quiet sine, for playback-length checks.
sox -R -n "${fmt[@]}" test_half_second.wav synth 0.5 sine 440 gain -n -12

ls -l *.wav
