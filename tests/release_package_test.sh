#!/usr/bin/env bash
# The release zip as a player unpacks it: exactly the expected files in one folder named for the
# version, checksums that match, sounds that sox can read, Windows libraries, the sample
# settings unchanged.
# Usage: release_package_test.sh CMAKE ZIP VERSION SAMPLE_SETTINGS
set -euo pipefail
cmake=$1 zip=$(realpath "$2") version=$3 sample=$(realpath "$4")
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

top="nitro-$version"
expected=$(printf "$top/%s\n" INSTALL.txt SHA256SUMS boostlegacy.dll nitro.dll nitro.ini \
  nitro.wav nitrofade.wav | sort)
listed=$("$cmake" -E tar tf "$zip" | grep -v '/$' | sort)
[ "$listed" = "$expected" ] || fail "the zip lists
$listed
instead of
$expected"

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

for name in nitro.dll boostlegacy.dll; do
  [ "$(head -c 2 "$name")" = MZ ] || fail "$name is no Windows library"
done

cmp -s nitro.ini "$sample" || fail "nitro.ini differs from the sample settings"
grep -q "Nitro $version" INSTALL.txt || fail "INSTALL.txt does not name version $version"

[ "$failures" -eq 0 ] && echo "release package: all checks passed"
exit "$failures"
