# Builds the release zip: stages the plug-ins, the checker, the sample settings, the two sounds,
# the preview page and the install text in one folder named for the version, writes their SHA-256 list and zips
# it. Beside the zip goes its own SHA-256 line, for the download page.
# Run by the package-release target with -D for every input below.
foreach(input VERSION OUTPUT STAGING INSTALL_TEMPLATE NITRO_PLUGIN_FILE LEGACY_PLUGIN_FILE
              CHECKER SETTINGS LOOP_WAV FADE_WAV PREVIEW_PAGE)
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

# The files go in a fixed order, each with the same fixed time stamp.
get_filename_component(output_folder ${OUTPUT} DIRECTORY)
file(MAKE_DIRECTORY ${output_folder})
file(REMOVE ${OUTPUT})
list(APPEND names SHA256SUMS)
list(TRANSFORM names PREPEND ${folder}/ OUTPUT_VARIABLE members)
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${OUTPUT} --format=zip
                        "--mtime=2000-01-01 00:00:00 UTC" ${members}
                WORKING_DIRECTORY ${STAGING}
                RESULT_VARIABLE zipped)
if(NOT zipped EQUAL 0)
  message(FATAL_ERROR "release package: zipping failed")
endif()
file(SHA256 ${OUTPUT} hash)
get_filename_component(zip_name ${OUTPUT} NAME)
file(WRITE ${OUTPUT}.sha256 "${hash}  ${zip_name}\n")
message(STATUS "release package: ${OUTPUT}")
