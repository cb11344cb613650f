#!/usr/bin/env bash
# `make screenshots`: renders every stage scene twice, at its start panel and a
# few seconds into play, to out/screenshots/LEVEL-SCENE-{start,play}.png, and
# every runner course at its start panel, while the autoplay bot plays it, at
# its result panel and at its game-over panel when the goal is missed, to
# out/screenshots/COURSE-{start,play,result,missed}.png.
# Usage: scripts/screenshots.sh [BUILD_DIR [SCENE...]] (default: build, all stages and courses).
# SCREENSHOTS_DIR puts the images elsewhere (scripts/screenshot-pairs.sh).
#
# Each level is entered the way a player enters it: from the first scene, with
# a save file whose last cleared level is the one before, so the stage runs with
# its real level number and layout. A replay taps outside the panel's buttons to
# start play, shoots once and then holds a swipe so the trajectory shows.
set -euo pipefail
build="${1:-build}"
shift || true
cd "$(dirname "$0")/.."
bin="$build/quiver"
out="${SCREENSHOTS_DIR:-out/screenshots}"
scenes=(stage001 stage002 stage003 stage004 stage005 stage006 stage007 stage008 stage009 bonus001
        stage010 stage011 stage012 stage013 stage014 stage015 stage016 stage017)
courses=(runner001 runner002 runner003 runner004 runner005)

# Frames from the program's start: the first scene fades into the stage by
# frame ~90; play starts with the tap.
start_frame=100
tap_frame=105
play_frame=$((tap_frame + 200))

mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Tap at (360, 200): between the panel's bottom buttons and under its upgrade
# buttons. Then a swipe up that shoots, and a second swipe held to the end.
replay="$work/replay.json"
{
  echo '{"events": ['
  echo "{\"frame\": $tap_frame, \"type\": \"down\", \"x\": 360, \"y\": 200},"
  echo "{\"frame\": $((tap_frame + 1)), \"type\": \"up\", \"x\": 360, \"y\": 200},"
  echo "{\"frame\": $((tap_frame + 40)), \"type\": \"down\", \"x\": 360, \"y\": 300},"
  for i in $(seq 1 16); do
    echo "{\"frame\": $((tap_frame + 40 + i)), \"type\": \"move\", \"x\": 360, \"y\": $((300 + 10 * i))},"
  done
  echo "{\"frame\": $((tap_frame + 60)), \"type\": \"up\", \"x\": 360, \"y\": 460},"
  echo "{\"frame\": $((tap_frame + 150)), \"type\": \"down\", \"x\": 360, \"y\": 300},"
  for i in $(seq 1 20); do
    echo "{\"frame\": $((tap_frame + 150 + i)), \"type\": \"move\", \"x\": $((360 + 2 * i)), \"y\": $((300 + 10 * i))},"
  done
  echo "{\"frame\": $((play_frame + 5)), \"type\": \"up\", \"x\": 320, \"y\": 500}"
  echo ']}'
} >"$replay"

for i in "${!scenes[@]}"; do
  scene=${scenes[$i]}
  if [ $# -gt 0 ] && [[ " $* " != *" $scene "* ]]; then continue; fi
  level=$((i + 1))
  name=$(printf '%02d-%s' "$level" "$scene")
  for shot in start play; do
    data="$work/$name-$shot"
    mkdir -p "$data"
    # The save file: only the last cleared level matters here.
    printf '{"clearstage": {"int": %d}, "time": {"datetime": "2024-01-01T00:00:00.000"}}\n' $((level - 2)) \
      >"$data/dataz.json"
    if [ "$shot" = start ]; then
      "$bin" --headless --data-dir "$data" --frames "$start_frame" --screenshot "$out/$name-start.png"
    else
      "$bin" --headless --data-dir "$data" --frames "$play_frame" --replay "$replay" \
        --screenshot "$out/$name-play.png"
    fi
  done
  echo "$out/$name-start.png $out/$name-play.png"
done
# A runner course: its start panel with its goal, then the bot plays it to
# its end. The play picture is the bot's own, a few seconds in (mid-stroke on a
# line course), which the program names COURSE-play.png beside the
# --screenshot file; the run's last frame is the course's result panel. Last, a
# player who taps to start and touches nothing more misses the goal: the
# game-over panel with the course's reason, once its clock has run out (60 s)
# or the miss is decided.
course_frames=40
course_missed_frames=4500
idle_replay="$work/idle.json"
echo '{"events": [{"frame": 60, "type": "down", "x": 360, "y": 200}, {"frame": 61, "type": "up", "x": 360, "y": 200}]}' \
  >"$idle_replay"
for course in "${courses[@]}"; do
  if [ $# -gt 0 ] && [[ " $* " != *" $course "* ]]; then continue; fi
  data="$work/$course"
  "$bin" --headless --scene "$course" --data-dir "$data-start" --frames "$course_frames" \
    --screenshot "$out/$course-start.png"
  "$bin" --headless --autoplay --levels 1 --scene "$course" --data-dir "$data-play" \
    --screenshot "$out/$course-result.png" >/dev/null
  "$bin" --headless --scene "$course" --data-dir "$data-missed" --frames "$course_missed_frames" \
    --replay "$idle_replay" --screenshot "$out/$course-missed.png"
  echo "$out/$course-start.png $out/$course-play.png $out/$course-result.png $out/$course-missed.png"
done
echo "make screenshots: the images are in $out/"
