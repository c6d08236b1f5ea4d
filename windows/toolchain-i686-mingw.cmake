# Cross-compiles the 32-bit Windows libraries and the Wine harness with MinGW-w64 from Linux.
# The win32-thread flavour of the compiler is used so that no threading runtime DLL is needed.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(MINGW_PREFIX i686-w64-mingw32)
find_program(CMAKE_CXX_COMPILER NAMES ${MINGW_PREFIX}-g++-win32 ${MINGW_PREFIX}-g++ REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Floating-point arithmetic in SSE registers, as on 64-bit x86: the x87 unit would keep
# intermediate results at extended precision, so a sum formed in double precision and stored as a
# float could round differently from the same sum on Linux.
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")

# The same sources give the same bytes: no link time in the images' headers (the linker would
# otherwise stamp every library and program it writes).
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-Wl,--no-insert-timestamp")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-Wl,--no-insert-timestamp")
