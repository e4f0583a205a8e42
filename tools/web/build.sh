#!/usr/bin/env bash
# Builds the web page into BUILD/www: the libraries first (once), then the game with emscripten.
set -euo pipefail
build=${1:-build-web}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tools/web/env.sh
source "$here/env.sh"
JOBS=${JOBS:-4} bash "$here/deps.sh" "$build"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
emcmake cmake -S "$here/../.." -B "$build" -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" >/dev/null
cmake --build "$build" -j "${JOBS:-4}" -- --no-print-directory
echo "The page is in $build/www/"
