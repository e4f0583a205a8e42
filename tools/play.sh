#!/usr/bin/env bash
# Starts the game in a window, or says in one line why it cannot.
bin=${1:-build/kiteduel}
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found (DISPLAY is unset): run '$bin --headless --frames 600' or '$bin --frames 120 --screenshot out.png' instead."
  exit 1
fi
exec "$bin"
