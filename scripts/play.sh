#!/usr/bin/env bash
# Sets everything up, builds the game (only the game: no tests, no benchmarks) and starts it: a window
# when there is a display; otherwise a headless race played by the autoplayer, summed up in a few lines.
# Extra arguments go to the game (see --help); without any, the headless race is Level_1 played by a
# fair shifter (each shift in the window three times in four).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
bash scripts/setup.sh
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
ninja -C "$root/build" -j "${DR_JOBS:-$(nproc)}" dragrace
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  cat <<'CONTROLS'
Controls:
  tap or click TAP TO RACE     start the race
  SHIFT button, or the U key   shift up: best while SHIFT NOW is lit (the green window on the dial)
  TURBO button                 fire the turbo once it reads READY
  SETTINGS (start screen)      sound, vibration, camera shake, timing assist
  F1 developer overlay, R reload the level, Space push a win; close the window to quit
CONTROLS
  exec ./build/bin/dragrace "$@"
fi
echo "No display found: a headless race, played by the autoplayer." >&2
if [ $# -eq 0 ]; then
  exec ./build/bin/dragrace --headless --level 1 --autoplay skill:0.75 --report text --save-dir "$root/build/play-save"
fi
exec ./build/bin/dragrace --headless "$@"
