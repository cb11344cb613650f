#!/usr/bin/env bash
# `make web`: builds the browser page into out/web/ with emscripten.
set -euo pipefail
build="${1:-build-web}"
cd "$(dirname "$0")/.."
export NODE_PATH=/usr/share/nodejs
prefix=$(scripts/web-deps.sh | tail -1)
emcmake cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUIVER_WEB_DEPS="$prefix" \
  -DQUIVER_WEB_OUT="$PWD/out/web" >/dev/null
cmake --build "$build" -j "${JOBS:-$(nproc)}" --target quiver
echo "web: out/web/index.html ($(du -sh out/web | cut -f1)); play it with 'make web-serve'"
