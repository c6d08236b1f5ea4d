# Runs every query list through the Windows probe under Wine and through the stand-in reader, in
# a fresh copy of the corpus with the generated files beside it, and fails unless both sides
# answer every query alike. Run by ctest as `cmake -D... -P compare_with_wine.cmake`.
if(NOT MINGW OR NOT EXISTS "${PROBE}")
  message(FATAL_ERROR "the Windows probe was not built: apt-get install g++-mingw-w64-x86-64")
endif()

file(REMOVE_RECURSE "${WORK}")
file(COPY "${SOURCE}/corpus/" "${SOURCE}/queries/" DESTINATION "${WORK}")
execute_process(COMMAND "${GENERATOR}" "${WORK}" RESULT_VARIABLE generated)
if(NOT generated EQUAL 0)
  message(FATAL_ERROR "could not generate the large corpus files")
endif()
file(GLOB lists RELATIVE "${WORK}" "${WORK}/*.queries")
list(SORT lists)

include("${CMAKE_CURRENT_LIST_DIR}/boot_prefix.cmake")

function(answer side)
  execute_process(COMMAND ${ARGN} ${side}.answers ${lists} WORKING_DIRECTORY "${WORK}"
                  RESULT_VARIABLE result ERROR_VARIABLE errors)
  if(NOT result EQUAL 0 OR NOT EXISTS "${WORK}/${side}.answers")
    message(FATAL_ERROR "the ${side} side failed (${result}): ${errors}")
  endif()
endfunction()
answer(wine "${WINE}" "${PROBE}")
answer(reader "${READER}")

file(READ "${WORK}/wine.answers" answers)
string(REGEX MATCHALL "\t-> " answered "${answers}")
list(LENGTH answered count)
execute_process(COMMAND diff wine.answers reader.answers WORKING_DIRECTORY "${WORK}"
                RESULT_VARIABLE different OUTPUT_VARIABLE differences)
if(NOT different EQUAL 0)
  string(SUBSTRING "${differences}" 0 4000 shown)
  message(FATAL_ERROR "the reader answers differently from Wine (< Wine, > reader; "
                      "full answers in ${WORK}):\n${shown}")
endif()
if(count LESS 1000)
  message(FATAL_ERROR "only ${count} answers came back from Wine")
endif()
message("all ${count} answers of the reader are the same as Wine's")
