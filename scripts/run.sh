#!/usr/bin/env bash
# `make run`: plays the game in a window; on a machine with no display, lets
# the autoplay bot play the first three levels headless from a fresh save and
# keeps a screenshot of each in out/.
set -euo pipefail
build="${1:-build}"
cd "$(dirname "$0")/.."
bin="$build/quiver"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$bin"
fi
echo "make run: no display found; the autoplay bot plays three levels headless"
mkdir -p out
rm -rf out/demo-save out/demo-level*.png
"$bin" --headless --autoplay --levels 3 --data-dir out/demo-save --screenshot out/demo.png
echo "screenshots, one a few seconds into each level:"
ls -1 out/demo-level*.png
echo "and the last frame: out/demo.png"
