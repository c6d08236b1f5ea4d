#!/usr/bin/env bash
# The restart of the linked plug-in must put back every variable of the plug-in (plugin_state.h),
# checked by what it does. Lists the writable variables of the plug-in's objects from their symbol
# tables (data and bss, not what is read-only once relocated), finds them in the symbol table of
# restart_check, which links those objects, and runs it: it changes every byte of every one,
# restarts and requires each byte to be as a fresh load has it. A variable private to its file
# cannot be put back from plugin_state.cpp, so it fails here already.
#
#   resets_test.sh OBJDUMP NM RESTART_CHECK "PLUGIN_OBJECT;..."
set -euo pipefail

objdump=$1
nm=$2
restart_check=$3
IFS=';' read -r -a plugin_objects <<< "$4"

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

# "address size name" of every defined symbol of the program.
symbols=$("$nm" -S --defined-only "$restart_check" | awk 'NF == 4 {print $1, $2, $4}')
address_and_size() {
  local address size
  read -r address size < <(awk -v name="$1" '$3 == name {print $1, $2; exit}' <<< "$symbols") || true
  [ -z "${address:-}" ] || echo "$address $((16#$size))"
}

table=$(mktemp)
trap 'rm -f "$table"' EXIT
read -r reference _ < <(address_and_size _ZN13linked_plugin16ResetPluginStateEv)
echo "reference $reference" > "$table"
failures=0
for object in "${plugin_objects[@]}"; do
  while read -r section name binding; do
    [ -n "$name" ] || continue
    case "$name" in
      DW.ref.*) continue ;;      # the compiler's pointers to its own routines
      __odr_asan.*) continue ;;  # AddressSanitizer's marks of where each variable is defined
      __sancov_gen_*) continue ;;  # the fuzzer's coverage tables
      __unnamed_*) continue ;;   # clang's sanitizer data: places in the source, type names
    esac
    [ "$name" = "$never_written" ] && continue
    if [ "$binding" = l ]; then
      echo "$name ($section of $(basename "$object" .o)) is private to its file: the restart" \
        "cannot put it back" >&2
      failures=$((failures + 1))
      continue
    fi
    located=$(address_and_size "$name")
    [ -n "$located" ] || { echo "$name is not in $restart_check" >&2; exit 1; }
    echo "$located $name" >> "$table"
  done < <(variables "$object")
done

if [ "$(wc -l < "$table")" -eq 1 ]; then
  echo "no variable found in the plug-in's objects: are they compiled code?" >&2
  exit 1
fi
"$restart_check" "$table" || failures=$((failures + 1))
[ "$failures" -eq 0 ]
