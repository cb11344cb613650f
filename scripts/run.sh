#!/usr/bin/env bash
# `make run`: plays the game in a window; on a machine with no display, plays
# a short headless demo instead and says so.
set -euo pipefail
build="${1:-build}"
cd "$(dirname "$0")/.."
bin="$build/quiver"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$bin"
fi
mkdir -p out
echo "make run: no display found; playing three levels headless (screenshots in out/)"
exec "$bin" --headless --autoplay --levels 3 --data-dir out/demo-save --screenshot out/demo.png
