#!/usr/bin/env bash
# Sets everything up, builds and starts the game: a window when there is a display, otherwise a
# headless race that prints its report. Extra arguments go to the game (see --help).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
bash scripts/setup.sh
bash scripts/build.sh build
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec ./build/bin/dragrace "$@"
else
  echo "No display found: running a headless race." >&2
  exec ./build/bin/dragrace --headless "$@"
fi
