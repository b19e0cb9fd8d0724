#!/usr/bin/env bash
# Cross-builds Qt's qtbase for 64-bit Windows from Debian's qt6-base source, into a cached prefix,
# against the sqlite of build-libs.sh; the host's Qt (same version) gives moc, rcc and uic.
# Usage: scripts/windows/build-qt.sh   Prints the prefix. VERSIA_BUILD_JOBS: jobs (default 2).
# Patches: scripts/windows/patches/qtbase-*.patch, applied in name order (-p1).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
source "$WIN_SCRIPTS/component.sh"

build_qt() {
  local prefix="$1" src="$2" sqlite="$WIN_SQLITE_PREFIX" patch
  copy_source "$src"
  for patch in "${QT_PATCHES[@]}"; do
    patch -d src -p1 --forward --quiet <"$patch"
  done
  mkdir build && cd build
  # Debian's source lacks the bundled sqlite and wintab (hence -system-sqlite and no tablet
  # events). direct2d stays on: without it PrintSupport does not link.
  ../src/configure -prefix "$prefix" \
    -xplatform win32-g++ -device-option CROSS_COMPILE="$WIN_HOST-" -qt-host-path /usr \
    -release -shared -nomake examples -nomake tests \
    -no-opengl -schannel -no-openssl -sql-odbc -sql-sqlite -system-sqlite \
    -no-dbus -no-icu -no-glib -no-feature-tabletevent -no-feature-androiddeployqt \
    -- -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DCMAKE_TOOLCHAIN_FILE="$WIN_TOOLCHAIN" -DVERSIA_WINDOWS_PREFIXES="$sqlite" \
    -DSQLite3_INCLUDE_DIR="$sqlite/include" -DSQLite3_LIBRARY="$sqlite/lib/libsqlite3.dll.a"
  cmake --build . --parallel "$WIN_JOBS"
  cmake --install .
}

WIN_SQLITE_PREFIX="$("$WIN_SCRIPTS/build-libs.sh" sqlite | cut -d' ' -f2-)"
shopt -s nullglob
QT_PATCHES=("$WIN_SCRIPTS"/patches/qtbase-*.patch)
shopt -u nullglob
# The key: this script, the patches, the sqlite prefix (named by its own key) and the host's Qt.
build_component qt build_qt qt6-base "$WIN_SCRIPTS/build-qt.sh" "${QT_PATCHES[@]}" \
  <(echo "$WIN_SQLITE_PREFIX"; dpkg-query -W -f='${Version}' qt6-base-dev-tools)
