#!/usr/bin/env bash
# `make fuzz`: builds the libFuzzer targets (fuzz/*.cpp) with clang and runs
# them all at once, each for FUZZ_SECONDS (default 60). Seeds come from
# fuzz/corpus/<target>/, a dictionary from fuzz/<target>.dict when there is one.
# Each target's log, grown corpus and crashing inputs land in out/fuzz/<target>/.
# Exits non-zero when any target found a crash, hang or leak.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${FUZZ_SECONDS:-60}"
targets=$(cd fuzz && ls *.cpp | sed 's/\.cpp$//')
cmake -S . -B build-fuzz -DQUIVER_FUZZ=ON -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz -j "$(nproc)" --target $targets

pids=()
for name in $targets; do
  dir="out/fuzz/$name"
  mkdir -p "$dir/corpus" "$dir/crashes"
  [ -d "fuzz/corpus/$name" ] && cp -n fuzz/corpus/"$name"/* "$dir/corpus"/ 2>/dev/null || true
  dict=()
  [ -f "fuzz/$name.dict" ] && dict=(-dict="fuzz/$name.dict")
  echo "== $name for ${seconds}s (log: $dir/log)"
  ALSOFT_DRIVERS=null SDL_VIDEODRIVER=offscreen build-fuzz/"$name" -max_total_time="$seconds" -timeout=10 \
    -max_len=8192 "${dict[@]}" -artifact_prefix="$dir/crashes/" "$dir/corpus" >"$dir/log" 2>&1 &
  pids+=("$!:$name")
done

status=0
for entry in "${pids[@]}"; do
  pid=${entry%%:*}
  name=${entry#*:}
  if wait "$pid"; then
    echo "$name: clean, $(grep -o 'Done [0-9]* runs in [0-9]* second(s)' "out/fuzz/$name/log" | tail -1)"
  else
    status=1
    echo "$name: FOUND A FAULT; see out/fuzz/$name/log and out/fuzz/$name/crashes/"
    grep -m3 -E 'ERROR|SUMMARY|Test unit written' "out/fuzz/$name/log" || true
  fi
done
exit $status
