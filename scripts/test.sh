#!/usr/bin/env bash
# `make test`'s tests: every suite through CTest. A passing test prints nothing
# of its own; a failing one prints its whole output; the summary (counts, the
# names of failed and skipped tests, the time) closes the run.
set -uo pipefail
build="${1:-build}"
jobs="${2:-$(nproc)}"
cd "$build"
ctest --output-on-failure -j "$jobs" --timeout 600 2>&1 |
  grep -Ev '^ *(Start +[0-9]+: |[0-9]+/[0-9]+ Test +#[0-9]+: .* +Passed +[0-9.]+ sec$)'
exit "${PIPESTATUS[0]}"
