# Sourced (`source scripts/windows/env.sh`): installs what is missing (deps.sh), builds the
# third-party libraries and Qt for Windows when not cached, and exports where they are:
#   WIN_QT_PREFIX WIN_SQLITE_PREFIX WIN_SODIUM_PREFIX WIN_ZIP_PREFIX WIN_XLSXWRITER_PREFIX
#   VERSIA_WINDOWS_PREFIXES  all of them as a ;-list, which the toolchain file reads
#   WIN_TOOLCHAIN            the CMake toolchain file (configure with it and -DQT_HOST_PATH=/usr)
#   WIN_RUNTIME_DLLS         MinGW's runtime and zlib DLLs that every program needs beside it
# Returns non-zero, with the failing build's log shown, when something could not be made.
# VERSIA_BUILD_JOBS sets the jobs of the builds (default 2).

versia_windows_env() {
  local scripts libs name prefix dll path
  scripts="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
  "$scripts/deps.sh" || return 1
  libs="$("$scripts/build-libs.sh")" || return 1
  while read -r name prefix; do
    case "$name" in
      sqlite) export WIN_SQLITE_PREFIX="$prefix" ;;
      sodium) export WIN_SODIUM_PREFIX="$prefix" ;;
      zip) export WIN_ZIP_PREFIX="$prefix" ;;
      xlsxwriter) export WIN_XLSXWRITER_PREFIX="$prefix" ;;
    esac
  done <<<"$libs"
  WIN_QT_PREFIX="$("$scripts/build-qt.sh")" || return 1
  export WIN_QT_PREFIX
  export VERSIA_WINDOWS_PREFIXES="$WIN_QT_PREFIX;$WIN_SQLITE_PREFIX;$WIN_SODIUM_PREFIX;$WIN_ZIP_PREFIX;$WIN_XLSXWRITER_PREFIX"
  export WIN_TOOLCHAIN="$scripts/mingw-toolchain.cmake"
  WIN_RUNTIME_DLLS=""
  for dll in libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll zlib1.dll; do
    # The compiler answers the bare name when it has no such file.
    path="$(x86_64-w64-mingw32-g++-posix -print-file-name="$dll")"
    case "$path" in
      /*) path="$(realpath "$path")" ;;
      *) echo "env.sh: MinGW's $dll not found" >&2; return 1 ;;
    esac
    WIN_RUNTIME_DLLS="${WIN_RUNTIME_DLLS:+$WIN_RUNTIME_DLLS }$path"
  done
  export WIN_RUNTIME_DLLS
}

versia_windows_env
