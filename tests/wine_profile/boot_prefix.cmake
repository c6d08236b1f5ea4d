# Makes 64-bit Wine's prefix on first use, once, even when several runs start at the same time.
# Included by compare_with_wine.cmake; scripts/run-tests also runs it alone, early, beside the
# build (`cmake -DPREFIX=... -P boot_prefix.cmake`), because where 32-bit code runs under an
# emulator Wine's first start takes a minute (it sets up its 32-bit half too).
if(NOT WINE)
  find_program(WINE wine64 HINTS /usr/lib/wine)
endif()
if(NOT WINE)
  message(FATAL_ERROR "64-bit Wine is missing: apt-get install wine64")
endif()

# Headless, quiet, and in a code page fixed by the locale rather than by the machine; a locale in
# UTF-8, so that Wine reaches a prefix whose folder's name holds a letter outside ASCII. Without
# the browser's parts: registering the 32-bit browser alone took a minute of the boot under qemu,
# and the comparison needs nothing of it.
set(ENV{WINEPREFIX} "${PREFIX}")
set(ENV{WINEDEBUG} "-all")
set(ENV{WINEDLLOVERRIDES} "mscoree,mshtml=;iexplore.exe=d")
set(ENV{LC_ALL} "C.UTF-8")
unset(ENV{DISPLAY})

# Under qemu a process of the boot now and then crashes, and Wine then waits for ever for a
# debugger: a boot gets five minutes (it takes one or two), and the prefix three tries.
file(LOCK "${PREFIX}.lock" TIMEOUT 900)
if(NOT EXISTS "${PREFIX}/system.reg")
  foreach(try 1 2 3)
    execute_process(COMMAND "${WINE}" wineboot -i TIMEOUT 300 RESULT_VARIABLE booted
                    OUTPUT_QUIET ERROR_QUIET)
    if(booted EQUAL 0)
      break()
    endif()
    execute_process(COMMAND wineserver -k OUTPUT_QUIET ERROR_QUIET)
    file(REMOVE_RECURSE "${PREFIX}")
  endforeach()
  if(NOT booted EQUAL 0)
    message(FATAL_ERROR "Wine could not set up its prefix in ${PREFIX} (three tries; the last: "
                        "${booted})")
  endif()
endif()
file(LOCK "${PREFIX}.lock" RELEASE)
