# Strips a Windows image of its debug sections and symbols, keeping the time stamp the linker gave
# it. objcopy stamps the image it writes with the time it runs, or with SOURCE_DATE_EPOCH when that
# is set: it is handed the linker's own stamp, so that stripping adds no time of its own (the
# linker writes none, windows/toolchain-i686-mingw.cmake) and the same sources give the same bytes.
#
#   cmake -DOBJCOPY=... -DIMAGE=... -P strip_image.cmake

# A little-endian number of the file, as decimal.
function(read_dword offset out)
  file(READ ${IMAGE} bytes OFFSET ${offset} LIMIT 4 HEX)
  string(REGEX REPLACE "(..)(..)(..)(..)" "\\4\\3\\2\\1" bigEndian "${bytes}")
  math(EXPR value "0x${bigEndian}")
  set(${out} ${value} PARENT_SCOPE)
endfunction()

read_dword(60 peHeader)  # e_lfanew: where the "PE\0\0" signature is
math(EXPR stampOffset "${peHeader} + 8")  # the file header's TimeDateStamp
read_dword(${stampOffset} stamp)
execute_process(COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${stamp}
                        ${OBJCOPY} --strip-all ${IMAGE}
                COMMAND_ERROR_IS_FATAL ANY)
