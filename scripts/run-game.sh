#!/usr/bin/env bash
# Starts the demo game in a window, or says why it cannot.
set -uo pipefail
zonar=$1
game=$2
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display is available (neither DISPLAY nor WAYLAND_DISPLAY is set)." >&2
  echo "Run the game headless instead, for example:" >&2
  echo "  $zonar --game-dir $game --headless --frames 300 --screenshot 299:title.png --log-stderr" >&2
  echo "or in a virtual display:  xvfb-run -a $zonar --game-dir $game" >&2
  exit 1
fi
exec "$zonar" --game-dir "$game"
