#!/usr/bin/env bash
# Before and after a change to the drawing: every stage and runner course's
# pictures (scripts/screenshots.sh) made by BEFORE_BUILD's game into
# out/screenshots/before/ and by AFTER_BUILD's (default: build) into
# out/screenshots/, then each pair side by side, before on the left, in
# out/screenshots/pairs/.
# Usage: scripts/screenshot-pairs.sh BEFORE_BUILD [AFTER_BUILD [SCENE...]]
# BEFORE_BUILD is a build folder of the code before the change, for example:
#   mkdir /tmp/old && git archive COMMIT | tar -x -C /tmp/old &&
#   cmake -S /tmp/old -B /tmp/old/build && cmake --build /tmp/old/build --target quiver
set -euo pipefail
if [ $# -lt 1 ]; then
  echo "usage: scripts/screenshot-pairs.sh BEFORE_BUILD [AFTER_BUILD [SCENE...]]" >&2
  exit 2
fi
before="$1"
after="${2:-build}"
shift 2 || shift
cd "$(dirname "$0")/.."
cmake --build "$after" --target side_by_side >/dev/null
out=out/screenshots
mkdir -p "$out/before" "$out/pairs"
SCREENSHOTS_DIR="$out/before" scripts/screenshots.sh "$before" "$@" >/dev/null
scripts/screenshots.sh "$after" "$@" >/dev/null
for shot in "$out"/before/*.png; do
  name=$(basename "$shot")
  [ -f "$out/$name" ] || continue
  "$after/side_by_side" "$shot" "$out/$name" "$out/pairs/$name"
  echo "$out/pairs/$name"
done
