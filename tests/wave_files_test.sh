#!/usr/bin/env bash
# The two sound files as the sound service will see them: runs the wave generator into a fresh
# folder and lets sox parse each file, header and samples.
# Usage: wave_files_test.sh WAVE_GENERATOR
set -euo pipefail
generator=$1
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT

"$generator" "$folder"

failures=0
expect() {  # file, what, actual, expected
  if [ "$3" != "$4" ]; then
    echo "FAIL $1: $2 is '$3', expected '$4'"
    failures=$((failures + 1))
  fi
}

for name in nitro.wav nitrofade.wav; do
  file="$folder/$name"
  expect "$name" "type" "$(soxi -t "$file")" "wav"
  expect "$name" "encoding" "$(soxi -e "$file")" "Signed Integer PCM"
  expect "$name" "bits" "$(soxi -b "$file")" "16"
  expect "$name" "channels" "$(soxi -c "$file")" "1"
  expect "$name" "rate" "$(soxi -r "$file")" "22050"
  # Short sounds: between a quarter of a second and two seconds.
  expect "$name" "length in range" "$(soxi -D "$file" | awk '{print ($1 >= 0.25 && $1 <= 2.0)}')" "1"
  # Reading every sample must agree with the header's count.
  samples=$(sox "$file" -n stat 2>&1 | awk '/Samples read/ {print $3}')
  expect "$name" "samples read" "$samples" "$(soxi -s "$file")"
done

[ "$failures" -eq 0 ] && echo "wave files: all checks passed"
exit "$failures"
