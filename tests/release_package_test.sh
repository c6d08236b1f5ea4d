#!/usr/bin/env bash
# The release zip as a player unpacks it: exactly the expected files in one folder named for the
# version, checksums that match (and the zip's own, published beside it), sounds that sox can
# read, 32-bit Windows programs that are small, carry no debug sections and need nothing but
# system libraries and the script hook, the sample settings unchanged, an install text that
# names every file.
# Usage: release_package_test.sh CMAKE OBJDUMP ZIP VERSION SAMPLE_SETTINGS
set -euo pipefail
cmake=$1 objdump=$2 zip=$(realpath "$3") version=$4 sample=$(realpath "$5")
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

top="nitro-$version"
packaged=(nitro.asi boostlegacy.asi nitro-check.exe nitro.ini nitro.wav nitrofade.wav
  nitro-preview.html INSTALL.txt SHA256SUMS)
expected=$(printf "$top/%s\n" "${packaged[@]}" | sort)
listed=$("$cmake" -E tar tf "$zip" | grep -v '/$' | sort)
[ "$listed" = "$expected" ] || fail "the zip lists
$listed
instead of
$expected"

(cd "$(dirname "$zip")" && sha256sum --quiet -c "$zip.sha256") ||
  fail "the zip does not match $(basename "$zip").sha256 beside it"

(cd "$folder" && "$cmake" -E tar xf "$zip")
cd "$folder/$top"

sha256sum --quiet -c SHA256SUMS || fail "a checksum does not match"
summed=$(awk '{print $2}' SHA256SUMS | sort)
[ "$summed" = "$(ls | grep -v '^SHA256SUMS$' | sort)" ] || fail "SHA256SUMS lists $summed"

for name in nitro.wav nitrofade.wav; do
  [ "$(soxi -t "$name")" = wav ] && [ "$(soxi -e "$name")" = "Signed Integer PCM" ] ||
    fail "$name is no PCM wave file"
  sox "$name" -n stat 2>/dev/null || fail "sox cannot read the samples of $name"
done

# Each Windows program: the largest size allowed in bytes (0: no limit), the libraries it may
# import besides the system's.
system_libraries="KERNEL32.DLL USER32.DLL SHELL32.DLL WINMM.DLL MSVCRT.DLL"
programs=(
  "nitro.asi|102400|SCRIPTHOOK.DLL"
  "boostlegacy.asi|102400|SCRIPTHOOK.DLL"
  "nitro-check.exe|0|"
)
for entry in "${programs[@]}"; do
  IFS='|' read -r name limit hook <<< "$entry"
  "$objdump" -f "$name" | grep -q 'file format pei-i386' || fail "$name is no 32-bit Windows program"
  size=$(stat -c %s "$name")
  [ "$limit" -eq 0 ] || [ "$size" -le "$limit" ] || fail "$name has $size bytes, more than $limit"
  debug=$("$objdump" -h "$name" | awk '$2 ~ /^\.(debug|zdebug|gnu_debug)/ {print $2}')
  [ -z "$debug" ] || fail "$name carries debug sections:" $debug
  for library in $("$objdump" -p "$name" | sed -n 's/^\tDLL Name: //p' | tr a-z A-Z); do
    [[ " $system_libraries $hook " == *" $library "* ]] || fail "$name needs $library"
  done
done

cmp -s nitro.ini "$sample" || fail "nitro.ini differs from the sample settings"
grep -q "Nitro $version" INSTALL.txt || fail "INSTALL.txt does not name version $version"
for name in "${packaged[@]}"; do
  [ "$name" = INSTALL.txt ] || grep -q "$name" INSTALL.txt || fail "INSTALL.txt never names $name"
done

[ "$failures" -eq 0 ] && echo "release package: all checks passed"
exit "$failures"
