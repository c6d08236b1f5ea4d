# The hook binds each call instruction of SpeedyInvoke to the first native it served, so the
# plug-in names SpeedyInvoke in two lines only: where the hook surface declares it, and where the
# template of host/native_call.h calls it with its own template argument as the hash. A helper
# anywhere else in the plug-in, or one in native_call.h that took the hash as a variable, could
# give two natives one call instruction. Comment lines are not code and are skipped.
#
# Usage: cmake -DSOURCE_DIR=<repository> -P hook_named_once.cmake
cmake_minimum_required(VERSION 3.25)

# The lines as found, without their semicolons (a list separator here), sorted by file.
set(allowed
    "host/native_call.h:  NativeInvoke::SpeedyInvoke(&context, kHash)"
    "host/script_hook.h:  static void SpeedyInvoke(NativeContext* context, std::uint32_t hash)")

set(found "")
foreach(folder shell host settings effects hud sound)
  file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/${folder}/*.h
       ${SOURCE_DIR}/${folder}/*.cpp)
  foreach(source ${sources})
    file(STRINGS ${SOURCE_DIR}/${source} lines REGEX "SpeedyInvoke")
    foreach(line ${lines})
      if(NOT line MATCHES "^ *//")
        string(REPLACE ";" "" line "${line}")
        list(APPEND found "${source}:${line}")
      endif()
    endforeach()
  endforeach()
endforeach()

list(SORT found)
if(NOT found STREQUAL allowed)
  list(JOIN found "\n  " foundText)
  list(JOIN allowed "\n  " allowedText)
  message(FATAL_ERROR "SpeedyInvoke is named in the plug-in by\n  ${foundText}\n"
                      "and must be named only by\n  ${allowedText}")
endif()
