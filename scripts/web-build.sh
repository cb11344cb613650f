#!/usr/bin/env bash
# `make web`: builds the browser page into out/web/ with emscripten.
set -euo pipefail
build="${1:-build-web}"
cd "$(dirname "$0")/.."
export NODE_PATH=/usr/share/nodejs
prefix=$(scripts/web-deps.sh | tail -1)
# A compiler cache, when installed, keeps later builds (and CI's fresh clones
# on one machine) from compiling unchanged sources again.
launcher=()
if command -v ccache >/dev/null 2>&1; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
# emscripten writes into the build folder; scripts/web-pack.mjs makes the page
# as served from that (content-hashed names, manifest, icons, service worker).
linked="$(realpath -m "$build")/page"
emcmake cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUIVER_WEB_DEPS="$prefix" \
  -DQUIVER_WEB_OUT="$linked" "${launcher[@]}" >/dev/null
cmake --build "$build" -j "${JOBS:-$(nproc)}" --target quiver
node scripts/web-pack.mjs "$linked" out/web
echo "web: out/web/index.html ($(du -sh out/web | cut -f1)); play it with 'make web-serve'"
