#!/usr/bin/env bash
# `make run`: plays the game in a window; on a machine with no display, lets
# the autoplay bot play the first three levels headless from a fresh save and
# then one runner course (RUNNER, default runner002), prints how each ended and
# keeps screenshots of each in out/.
set -euo pipefail
build="${1:-build}"
runner="${RUNNER:-runner002}"
cd "$(dirname "$0")/.."
bin="$build/quiver"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$bin"
fi
echo "make run: no display found; the autoplay bot plays three levels and $runner headless"
mkdir -p out
rm -rf out/demo-save out/demo-level*.png out/demo-runner*.png
"$bin" --headless --autoplay --levels 3 --data-dir out/demo-save --screenshot out/demo.png
# The bot prints the course's outcome (name, count against the goal, stars or
# the reason it was missed). A course has no level number, so the screenshot a
# few seconds in is named after the course (out/$runner-play.png); the last
# frame is its end panel.
"$bin" --headless --autoplay --levels 1 --scene "$runner" --data-dir out/demo-save \
  --screenshot "out/demo-$runner-end.png"
mv "out/$runner-play.png" "out/demo-$runner.png"
echo "screenshots, one a few seconds into each level and into $runner:"
ls -1 out/demo-level*.png "out/demo-$runner.png"
echo "and the last frames, at the end panels: out/demo.png, out/demo-$runner-end.png"
