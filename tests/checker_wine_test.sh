#!/usr/bin/env bash
# nitro-check.exe under Wine against the Linux nitro-check: for each case the same report and the
# same exit status. Only the line ends may differ (the Windows checker ends its lines as Windows
# text does).
# Usage: checker_wine_test.sh LINUX_CHECKER WINDOWS_CHECKER SAMPLE_SETTINGS WINE_RUN WINE_PREFIX
#                             WINE_SHIM
set -euo pipefail
linux_checker=$1 windows_checker=$2 sample=$3 wine_run=$4 wine_prefix=$5 wine_shim=$6
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cd "$folder"

cp "$sample" nitro.ini
cp "$windows_checker" nitro-check.exe
# Written in Notepad's way (CRLF), with something for every kind of finding that formats text or
# numbers: cut emitter values, key names, a speed in m/s, a model name in the ANSI code page
# ("Café", é as the single byte 0xE9), a typing error with its suggestion, a repeated key.
printf '%s\r\n' '[Defaults]' 'NitroMaxSpeed=187' 'NitroEnable=119' 'NitroEnable=118' \
  'NitroHColor2=300' 'NitroLimit=2' 'EFLCDLC=1' 'ReloadKey2=7' '[Nitro1]' 'Enable=1' \
  $'Model=Caf\xe9' 'Enabled1=1' 'Enable2=1' 'x2=-0.451234' 'y2=1.5e-3' 'rz2=12.34567' \
  '[Nitro2]' 'Enable=1' $'Model=caf\xe9' 'Enable1=yes' '[Nitro11]' 'Enable=1' > warnings.ini

# Each case: the checker's arguments, and the exit status both must give.
cases=(
  "nitro.ini|0"
  "--json nitro.ini|0"
  "warnings.ini|1"
  "--build boostlegacy warnings.ini|1"
  "--json --build boostlegacy warnings.ini|1"
  "missing.ini|2"
  "--build other nitro.ini|2"
)

failures=0
for entry in "${cases[@]}"; do
  IFS='|' read -r arguments expected <<< "$entry"
  read -ra words <<< "$arguments"
  linux_status=0
  "$linux_checker" "${words[@]}" > linux.out 2>&1 || linux_status=$?
  # The command prompt keeps the checker's output apart from whatever Wine itself prints.
  wine_status=0
  "$wine_run" "$wine_prefix" "$wine_shim" cmd /c "nitro-check.exe $arguments > wine.out 2>&1" ||
    wine_status=$?
  tr -d '\r' < wine.out > wine.text
  if [ "$linux_status" != "$expected" ] || [ "$wine_status" != "$expected" ]; then
    echo "FAIL nitro-check $arguments: exit status $linux_status on Linux, $wine_status under" \
      "Wine, expected $expected"
    failures=$((failures + 1))
  fi
  if ! cmp -s linux.out wine.text; then
    echo "FAIL nitro-check $arguments: the reports differ (Linux first, Wine second):"
    diff -u linux.out wine.text | head -40 || true
    failures=$((failures + 1))
  fi
done

[ "$failures" -eq 0 ] && echo "nitro-check: ${#cases[@]} cases, the same report and status under Wine"
exit "$failures"
