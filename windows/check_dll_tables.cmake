# Reads the import and export tables of the Windows libraries with MinGW's objdump and checks what
# a user installs: each plug-in needs only system libraries and the script hook (no MinGW runtime
# DLL beside it), imports from the hook exactly the hook's decorated names it uses (only nitro the
# alternate-hash lookup), and exports nothing (GNU ld gives every DLL an export directory; theirs
# lists no function and no name). The stand-in hook exports those names, as the real
# hook's compiler decorates them, beside its own plumbing for the harness, and needs nothing but
# the three system functions with which it rewrites the plug-ins' calls.
#
#   cmake -DOBJDUMP=i686-w64-mingw32-objdump -DDIR=<folder of the DLLs> -DPLUGIN_SUFFIX=.asi
#         -P check_dll_tables.cmake
cmake_minimum_required(VERSION 3.25)

set(SYSTEM_LIBRARIES KERNEL32.DLL USER32.DLL WINMM.DLL MSVCRT.DLL)
set(HOOK_LIBRARY SCRIPTHOOK.DLL)
# The hook's names as its compiler decorates them, written out here rather than read from the
# binding, so that a slip in the binding shows.
set(LEGACY_HOOK_IMPORTS
  "??0ScriptThread@@QAE@XZ"
  "??1ScriptThread@@UAE@XZ"
  "?SetName@ScriptThread@@IAEXPAD@Z"
  "?RunScript@ScriptThread@@MAEXXZ"
  "?OnStart@ScriptThread@@MAEXXZ"
  "?OnKill@ScriptThread@@MAEXXZ"
  "?RegisterThread@ScriptHookManager@@SAXPAVScriptThread@@@Z"
  "?SpeedyInvoke@NativeInvoke@@CAXPAVNativeContext@@I@Z"
)
set(NITRO_HOOK_IMPORTS ${LEGACY_HOOK_IMPORTS} "?GetNativeAddressFromAlternateHash@Game@@SAPAXI@Z")
set(HARNESS_PLUMBING ConnectScriptHookHarness RunScriptHookFrame EndScriptHookThread
                     CountScriptHookRewrites)
set(failures "")

macro(fail message)
  list(APPEND failures "${message}")
endmacro()

# Sets <prefix>_LIBRARIES (upper case), <prefix>_IMPORTS_<LIBRARY>, <prefix>_EXPORTS (the names,
# sorted) and <prefix>_EXPORTED (how many functions the export directory lists).
function(read_tables file prefix)
  execute_process(COMMAND ${OBJDUMP} -p ${DIR}/${file} OUTPUT_VARIABLE text
                  RESULT_VARIABLE result ERROR_VARIABLE error)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "cannot read ${file}: ${error}")
  endif()
  set(exported 0)
  if(text MATCHES "\n\tExport Address Table[ \t]+([0-9a-fA-F]+)\n")
    math(EXPR exported "0x${CMAKE_MATCH_1}")
  endif()
  string(REPLACE ";" "," text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(libraries "")
  set(exports "")
  set(section "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^\tDLL Name: (.+)$")
      string(TOUPPER "${CMAKE_MATCH_1}" section)
      list(APPEND libraries ${section})
      set(imports_${section} "")
    elseif(line MATCHES "^\\[Ordinal/Name Pointer\\] Table")
      set(section EXPORTS)
    elseif(line STREQUAL "")
      set(section "")
    elseif(section STREQUAL "EXPORTS" AND line MATCHES "^\t\\[ *[0-9]+\\] (.+)$")
      list(APPEND exports "${CMAKE_MATCH_1}")
    elseif(section AND line MATCHES "^\t[0-9a-f]+\t +[0-9]+  (.+)$")
      list(APPEND imports_${section} "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  list(SORT exports)
  set(${prefix}_LIBRARIES ${libraries} PARENT_SCOPE)
  set(${prefix}_EXPORTS "${exports}" PARENT_SCOPE)
  set(${prefix}_EXPORTED ${exported} PARENT_SCOPE)
  foreach(library IN LISTS libraries)
    list(SORT imports_${library})
    set(${prefix}_IMPORTS_${library} "${imports_${library}}" PARENT_SCOPE)
  endforeach()
endfunction()

function(check_libraries file prefix allowed)
  foreach(library IN LISTS ${prefix}_LIBRARIES)
    if(NOT library IN_LIST allowed)
      fail("${file} needs ${library}, which is neither a system library nor the hook")
    endif()
  endforeach()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

# Fails unless the two lists hold the same names, whatever their order.
function(check_same_names what actual expected)
  list(SORT actual)
  list(SORT expected)
  if(NOT actual STREQUAL expected)
    string(JOIN " " actualText ${actual})
    string(JOIN " " expectedText ${expected})
    fail("${what} [${actualText}] instead of [${expectedText}]")
  endif()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

foreach(plugin nitro boostlegacy)
  set(file ${plugin}${PLUGIN_SUFFIX})
  read_tables(${file} ${plugin})
  check_libraries(${file} ${plugin} "${SYSTEM_LIBRARIES};${HOOK_LIBRARY}")
  if(NOT ${plugin}_EXPORTED EQUAL 0 OR ${plugin}_EXPORTS)
    fail("${file} exports ${${plugin}_EXPORTED} functions, named '${${plugin}_EXPORTS}'")
  endif()
  foreach(needed KERNEL32.DLL:GetPrivateProfileIntA KERNEL32.DLL:GetPrivateProfileStringA
                 USER32.DLL:GetAsyncKeyState WINMM.DLL:PlaySoundA)
    string(REPLACE ":" ";" needed "${needed}")
    list(GET needed 0 library)
    list(GET needed 1 function)
    if(NOT function IN_LIST ${plugin}_IMPORTS_${library})
      fail("${file} does not import ${function} from ${library}")
    endif()
  endforeach()
endforeach()
check_same_names("nitro${PLUGIN_SUFFIX} imports from the hook" "${nitro_IMPORTS_${HOOK_LIBRARY}}"
                 "${NITRO_HOOK_IMPORTS}")
check_same_names("boostlegacy${PLUGIN_SUFFIX} imports from the hook"
                 "${boostlegacy_IMPORTS_${HOOK_LIBRARY}}" "${LEGACY_HOOK_IMPORTS}")

read_tables(ScriptHook.dll hook)
check_same_names("ScriptHook.dll imports from KERNEL32.dll" "${hook_IMPORTS_KERNEL32.DLL}"
                 "FlushInstructionCache;GetCurrentProcess;VirtualProtect")
if(NOT hook_LIBRARIES STREQUAL "KERNEL32.DLL")
  fail("ScriptHook.dll needs ${hook_LIBRARIES}; the stand-in hook needs only KERNEL32.dll")
endif()
check_same_names("ScriptHook.dll exports" "${hook_EXPORTS}"
                 "${NITRO_HOOK_IMPORTS};${HARNESS_PLUMBING}")

if(failures)
  list(JOIN failures "\n  " report)
  message(FATAL_ERROR "DLL tables:\n  ${report}")
endif()
message(STATUS "DLL tables: both plug-ins import the hook's decorated names and export nothing; "
               "the hook exports them")
