#!/usr/bin/env bash
# The restart of the linked plug-in must put back every variable of the plug-in (plugin_state.h).
# Lists the writable variables of the plug-in's objects from their symbol tables (data and bss,
# not what is read-only once relocated) and fails for each one the restart's object does not
# name. A variable private to its file cannot be named from there, so it fails too: it must be
# reachable for the restart.
#
#   resets_test.sh OBJDUMP RESET_OBJECT "PLUGIN_OBJECT;..."
set -euo pipefail

objdump=$1
reset_object=$2
IFS=';' read -r -a plugin_objects <<< "$3"

# Left as mapped: the thread's name, which the plug-in only hands to the hook as writable text.
never_written='_ZN12_GLOBAL__N_110threadNameE'

# "section name binding" for every variable in data or bss of the object; the binding is "l" for
# a local, "g" for a global, "u" for an inline one and empty for a weak one, last so that an empty
# one is read as such.
variables() {
  "$objdump" -t "$1" |
    sed -nE 's/^[0-9a-f]+ (.).....O (\.t?(bss|data)[^\t]*)\t[0-9a-f]+ (\.hidden )?(\S+)$/\2 \5 \1/p' |
    grep -v '^\.data\.rel\.ro' || true
}

# What the restart names: the variables it refers to, and the inline (unique or weak) ones it
# defines itself.
named=$("$objdump" -t "$reset_object" |
  sed -nE 's/^[0-9a-f]+ (u.....O [^\t]*|.w....O [^\t]*|        \*UND\*)\t[0-9a-f]+ (\.hidden )?(\S+)$/\3/p')
failures=0
count=0
for object in "${plugin_objects[@]}"; do
  while read -r section name binding; do
    [ -n "$name" ] || continue
    case "$name" in
      DW.ref.*) continue ;;      # the compiler's pointers to its own routines
      __odr_asan.*) continue ;;  # AddressSanitizer's marks of where each variable is defined
    esac
    [ "$name" = "$never_written" ] && continue
    count=$((count + 1))
    file=$(basename "$object" .o)
    if [ "$binding" = l ]; then
      echo "$name ($section of $file) is private to its file: the restart cannot put it back" >&2
      failures=$((failures + 1))
    elif ! grep -qxF "$name" <<< "$named"; then
      echo "$name ($section of $file) is not put back by the restart (linked/plugin_state.cpp)" >&2
      failures=$((failures + 1))
    fi
  done < <(variables "$object")
done

if [ "$count" -eq 0 ]; then
  echo "no variable found in the plug-in's objects: are they compiled code?" >&2
  exit 1
fi
if [ "$failures" -ne 0 ]; then
  echo "$failures of the plug-in's $count variables are not put back by the restart" >&2
  exit 1
fi
echo "the restart puts back all $count variables of the plug-in"
