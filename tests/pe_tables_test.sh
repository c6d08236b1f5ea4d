#!/usr/bin/env bash
# The checker's PE reader against llvm-readobj (imports, exports, machine) and windres (the version
# resource) on every library and program in the tests' fixtures: each must find the same facts.
# Usage: pe_tables_test.sh PE_TABLES READOBJ WINDRES FILE...
set -euo pipefail
tables=$1 readobj=$2 windres=$3
shift 3

# llvm-readobj's and windres's reports in pe-tables' form: an import by ordinal as "#" and its
# number, exports by name only (an address-table entry without a name is no exported name).
readobj_tables() {
  "$readobj" --coff-imports --coff-exports "$1" | awk '
    /^Arch: / { print "machine " $2 }
    /^Import \{/ { section = "import"; next }
    /^Export \{/ { section = "export"; next }
    /^\}/ { section = ""; next }
    section == "import" && /^  Name: / { library = substr($0, 9) }
    section == "import" && /^  Symbol: / {
      symbol = substr($0, 11); ordinal = symbol
      sub(/ \([0-9]+\)$/, "", symbol)
      if (symbol == "") { sub(/^.*\(/, "", ordinal); sub(/\)$/, "", ordinal); symbol = "#" ordinal }
      print "import " library " " symbol
    }
    section == "export" && /^  Name: ./ { print "export " substr($0, 9) }'
  "$windres" -i "$1" -O rc 2> /dev/null | sed -n \
    -e 's/^ *FILEVERSION \([0-9]*\), *\([0-9]*\), *\([0-9]*\), *\([0-9]*\)$/fileversion \1.\2.\3.\4/p' \
    -e 's/^ *VALUE "\([^"]*\)", "\(.*\)"$/version \1=\2/p' || true
}

failures=0
for file in "$@"; do
  expected=$(readobj_tables "$file" | sort)
  actual=$("$tables" "$file" | sort) || { echo "FAIL $file: the reader cannot read it"; failures=$((failures + 1)); continue; }
  if [ "$expected" != "$actual" ]; then
    echo "FAIL $(basename "$file"): llvm-readobj and windres (-) against the reader (+):"
    diff -u <(echo "$expected") <(echo "$actual") | tail -n +3 | head -40 || true
    failures=$((failures + 1))
  elif ! grep -q '^import \|^export ' <<< "$actual"; then
    echo "FAIL $(basename "$file"): neither tool found an import or an export"
    failures=$((failures + 1))
  fi
done
[ "$failures" -eq 0 ] && echo "PE tables: $# files, the reader agrees with llvm-readobj and windres"
exit "$failures"
