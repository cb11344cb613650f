#!/usr/bin/env bash
# `make fuzz`: builds the libFuzzer targets with clang and runs each for
# FUZZ_SECONDS (default 60). Crashing inputs land in out/fuzz/<target>/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${FUZZ_SECONDS:-60}"
cmake -S . -B build-fuzz -DQUIVER_FUZZ=ON -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz -j "$(nproc)" --target $(cd fuzz && ls *.cpp | sed 's/\.cpp$//')
for src in fuzz/*.cpp; do
  name=$(basename "$src" .cpp)
  corpus="out/fuzz/$name/corpus"
  mkdir -p "$corpus" "out/fuzz/$name/crashes"
  [ -d "fuzz/corpus/$name" ] && cp -n fuzz/corpus/"$name"/* "$corpus"/ 2>/dev/null || true
  echo "== $name for ${seconds}s"
  ALSOFT_DRIVERS=null build-fuzz/"$name" -max_total_time="$seconds" -timeout=10 \
    -artifact_prefix="out/fuzz/$name/crashes/" "$corpus"
done
