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

# Under Wine, one command prompt runs every case from a batch file, keeping each case's output
# and exit status in files of its own: one Wine program per case rather than a command prompt
# and the program. The command prompt also keeps the checker's output apart from whatever Wine
# itself prints.
printf '@echo off\r\n' > cases.bat
for index in "${!cases[@]}"; do
  IFS='|' read -r arguments expected <<< "${cases[$index]}"
  printf 'nitro-check.exe %s > wine%d.out 2>&1\r\necho %%errorlevel%% > wine%d.status\r\n' \
    "$arguments" "$index" "$index" >> cases.bat
done
printf 'exit 0\r\n' >> cases.bat  # the command prompt's own status: whether it ran them all
failures=0
if ! "$wine_run" "$wine_prefix" "$wine_shim" cmd /c cases.bat; then
  echo "FAIL the command prompt that runs the cases under Wine failed"
  failures=$((failures + 1))
fi

for index in "${!cases[@]}"; do
  IFS='|' read -r arguments expected <<< "${cases[$index]}"
  read -ra words <<< "$arguments"
  linux_status=0
  "$linux_checker" "${words[@]}" > linux.out 2>&1 || linux_status=$?
  wine_status=$(tr -d ' \r\n' < "wine$index.status" 2> /dev/null || echo "none")
  tr -d '\r' < "wine$index.out" > "wine$index.text" 2> /dev/null || true
  if [ "$linux_status" != "$expected" ] || [ "$wine_status" != "$expected" ]; then
    echo "FAIL nitro-check $arguments: exit status $linux_status on Linux, $wine_status under" \
      "Wine, expected $expected"
    failures=$((failures + 1))
  fi
  if ! cmp -s linux.out "wine$index.text"; then
    echo "FAIL nitro-check $arguments: the reports differ (Linux first, Wine second):"
    diff -u linux.out "wine$index.text" | head -40 || true
    failures=$((failures + 1))
  fi
done

[ "$failures" -eq 0 ] && echo "nitro-check: ${#cases[@]} cases, the same report and status under Wine"
exit "$failures"
