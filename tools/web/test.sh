#!/usr/bin/env bash
# The browser tests: the built page in Debian's Chromium, driven by npm's playwright-core (which never
# downloads a browser here: the tests hand it the chromium on PATH).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-build-web}
command -v chromium >/dev/null || { echo "No chromium on PATH: run 'bash tools/install-deps.sh web'" >&2; exit 1; }
cd "$root/tests/web"
[ -d node_modules/playwright-core ] || npm ci --no-audit --no-fund --silent
KITEDUEL_WWW="$root/$build/www" node --test --test-concurrency=1 ./*.test.js
