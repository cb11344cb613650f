#!/usr/bin/env bash
# `make bench`: runs every benchmark program, printing tables and writing JSON to out/bench/.
set -euo pipefail
build="${1:-build}"
cd "$(dirname "$0")/.."
mkdir -p out/bench
status=0
for b in "$build"/bench_*; do
  [ -x "$b" ] || continue
  name=$(basename "$b")
  echo "== $name"
  SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null "$b" --benchmark_out="out/bench/$name.json" --benchmark_out_format=json || status=1
done
exit $status
