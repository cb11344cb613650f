#!/usr/bin/env bash
# The browser test: plays out/web/ in headless Chromium emulating a phone
# (tests/web/play.mjs). With --if-built (from make test) it is skipped, with a
# line saying so, when there is no browser build; make test-web builds one first.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ ! -f out/web/index.html ]; then
  if [ "${1:-}" = "--if-built" ]; then
    echo "web test: skipped (no browser build in out/web; 'make test-web' builds and tests it)"
    exit 0
  fi
  echo "web test: no browser build in out/web (run 'make web')" >&2
  exit 1
fi
scripts/install-deps.sh --web
if ! command -v chromium >/dev/null 2>&1; then
  echo "web test: chromium is not installed" >&2
  exit 1
fi
# puppeteer-core drives Debian's chromium; it downloads no browser of its own.
(cd tests/web && { [ -d node_modules/puppeteer-core ] || npm ci --no-audit --no-fund --loglevel=error; })
# The page's stress-stage figures are compared with the native bench_stress of
# the desktop build (make build) when there is one.
bench="${BUILD:-build}/bench_stress"
compare=()
if [ -x "$bench" ]; then
  compare=(--native-bench "$bench")
else
  echo "web test: no native $bench (make build makes one); the stress stage is measured in the page only"
fi
export NODE_PATH=/usr/share/nodejs
exec node tests/web/play.mjs --out out/web-test "${compare[@]}"
