#!/usr/bin/env bash
# Installs the Debian packages the game, its tests and benchmarks need; does nothing when all are there.
# `install-deps.sh web` adds what the web build and its browser tests need.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libsdl2-image-dev
  libglm-dev libbullet-dev libsqlite3-dev sqlite3 nlohmann-json3-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libcurl4-openssl-dev libssl-dev zlib1g-dev libcpp-httplib-dev
  fonts-dejavu-core
  xvfb  # a display of its own for windowed measurements (tools/measure.py memory)
  xdotool x11-apps  # a player's mouse and screen grabs (xwd) in that display (tools/newcomer_check.py)
)
if [ "${1:-}" = web ]; then
  packages+=(
    emscripten dpkg-dev tcl  # the compiler, `apt-get source` and SQLite's build
    chromium                 # the browser tests' browser
    python3                  # serves the page (`make web-play`)
  )
  # playwright-core needs node 18 or later (Debian 12's); a node already on PATH is used as it is.
  command -v node >/dev/null || packages+=(nodejs)
  command -v npm >/dev/null || packages+=(npm)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "Need root or sudo to install: ${missing[*]}" >&2; exit 1; }
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
