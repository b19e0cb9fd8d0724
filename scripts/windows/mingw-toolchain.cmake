# Cross-building for 64-bit Windows with Debian's MinGW-w64 (the posix thread variant: Qt needs
# std::thread). Libraries are looked up in the prefixes named by VERSIA_WINDOWS_PREFIXES (a list)
# and in MinGW's own sysroot only; programs (moc, rcc, gpre) come from the host.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_AR x86_64-w64-mingw32-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB x86_64-w64-mingw32-gcc-ranlib-posix CACHE FILEPATH "")
list(APPEND CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 $ENV{VERSIA_WINDOWS_PREFIXES} ${VERSIA_WINDOWS_PREFIXES})
# The checks' test projects read this file again: give them the prefixes too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VERSIA_WINDOWS_PREFIXES)
# pkg-config (pkg_check_modules) reads the Windows .pc files of the prefixes and MinGW's, never
# the host's.
set(_versia_pc_dirs "")
foreach(_versia_root IN LISTS CMAKE_FIND_ROOT_PATH)
  list(APPEND _versia_pc_dirs "${_versia_root}/lib/pkgconfig")
endforeach()
string(REPLACE ";" ":" _versia_pc_dirs "${_versia_pc_dirs}")
set(ENV{PKG_CONFIG_LIBDIR} "${_versia_pc_dirs}")
set(ENV{PKG_CONFIG_PATH} "")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Programs the build makes and runs (the guide's PDF maker) run under wine.
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
