# Builds the release zip: stages the plug-ins, the checker, the sample settings, the two sounds,
# the preview page and the install text in one folder named for the version, writes their SHA-256 list and zips
# it. Beside the zip goes its own SHA-256 line, for the download page.
# Run by the package-release target with -D for every input below.
foreach(input VERSION OUTPUT STAGING INSTALL_TEMPLATE NITRO_PLUGIN_FILE LEGACY_PLUGIN_FILE
              CHECKER SETTINGS LOOP_WAV FADE_WAV PREVIEW_PAGE SOURCE_DIR ZIP)
  if(NOT DEFINED ${input})
    message(FATAL_ERROR "make_package.cmake needs -D${input}=...")
  endif()
endforeach()

set(NITRO_RELEASE_VERSION ${VERSION})
set(folder nitro-${VERSION})
set(stage ${STAGING}/${folder})
file(REMOVE_RECURSE ${STAGING})
file(MAKE_DIRECTORY ${stage})

# Each packaged file with its name in the package. The plug-ins keep the names the build gave
# them, which the install text quotes.
get_filename_component(NITRO_PLUGIN ${NITRO_PLUGIN_FILE} NAME)
get_filename_component(LEGACY_PLUGIN ${LEGACY_PLUGIN_FILE} NAME)
set(packaged
  "${NITRO_PLUGIN_FILE}|${NITRO_PLUGIN}"
  "${LEGACY_PLUGIN_FILE}|${LEGACY_PLUGIN}"
  "${CHECKER}|nitro-check.exe"
  "${SETTINGS}|nitro.ini"
  "${LOOP_WAV}|nitro.wav"
  "${FADE_WAV}|nitrofade.wav"
  "${PREVIEW_PAGE}|nitro-preview.html"
)
set(names)
foreach(entry ${packaged})
  string(REPLACE "|" ";" pair "${entry}")
  list(GET pair 0 source)
  list(GET pair 1 name)
  if(NOT EXISTS "${source}")
    message(FATAL_ERROR "release package: ${name} is missing (expected at ${source})")
  endif()
  file(COPY_FILE "${source}" "${stage}/${name}")
  list(APPEND names ${name})
endforeach()

configure_file(${INSTALL_TEMPLATE} ${stage}/INSTALL.txt @ONLY NEWLINE_STYLE CRLF)
list(APPEND names INSTALL.txt)

# In the format of sha256sum, so that `sha256sum -c SHA256SUMS` checks the unpacked files.
set(sums "")
foreach(name ${names})
  file(SHA256 ${stage}/${name} hash)
  string(APPEND sums "${hash}  ${name}\n")
endforeach()
file(WRITE ${stage}/SHA256SUMS "${sums}")

# The same commit gives the same zip, byte for byte, wherever and whenever it is built: the files
# go in a fixed order, each readable by all and dated to the commit (SOURCE_DATE_EPOCH when the
# builder sets it), in UTC, and the zip holds nothing of the machine (no owner, no extra times,
# no folder entries).
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  execute_process(COMMAND git -C ${SOURCE_DIR} log -1 --format=%ct
                  OUTPUT_VARIABLE commit_time OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE read_commit ERROR_QUIET)
  if(NOT read_commit EQUAL 0 OR commit_time STREQUAL "")
    message(FATAL_ERROR "release package: no commit to date the files from in ${SOURCE_DIR}; "
                        "set SOURCE_DATE_EPOCH to the seconds since 1970 to date them with")
  endif()
  set(ENV{SOURCE_DATE_EPOCH} ${commit_time})
endif()
list(APPEND names SHA256SUMS)
foreach(name ${names})
  file(CHMOD ${stage}/${name} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  execute_process(COMMAND touch --no-dereference --date=@$ENV{SOURCE_DATE_EPOCH} ${stage}/${name}
                  COMMAND_ERROR_IS_FATAL ANY)
endforeach()
get_filename_component(output_folder ${OUTPUT} DIRECTORY)
file(MAKE_DIRECTORY ${output_folder})
file(REMOVE ${OUTPUT})
list(TRANSFORM names PREPEND ${folder}/ OUTPUT_VARIABLE members)
execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC ${ZIP} -X -D -q ${OUTPUT} ${members}
                WORKING_DIRECTORY ${STAGING}
                RESULT_VARIABLE zipped)
if(NOT zipped EQUAL 0)
  message(FATAL_ERROR "release package: zipping failed")
endif()
file(SHA256 ${OUTPUT} hash)
get_filename_component(zip_name ${OUTPUT} NAME)
file(WRITE ${OUTPUT}.sha256 "${hash}  ${zip_name}\n")
message(STATUS "release package: ${OUTPUT}")
