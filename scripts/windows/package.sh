#!/usr/bin/env bash
# Builds VERSIA for 64-bit Windows on Debian and makes its installer:
#   build-windows/VERSIA-<version>-setup.exe
# Installs what it needs (deps.sh), builds the Windows libraries it needs from Debian's source
# packages when they are not cached (Qt, ICU, Firebird, sqlite, libsodium, libzip, libxlsxwriter;
# see common.sh for the cache), cross-builds VERSIA, Vozorod, versia-cli (and, with --tests, the
# test programs), lays out the program folder in build-windows/stage/ and runs makensis.
# Usage: scripts/windows/package.sh [--tests]
set -euo pipefail
cd "$(dirname "$0")/../.."
# Standard output carries the installer's path alone: everything else goes to standard error.
exec 3>&1 1>&2
TESTS=0
[ "${1:-}" = "--tests" ] && TESTS=1
source scripts/windows/common.sh
source scripts/windows/env.sh
log "libraries and Qt ready"
FB_PREFIX="$(scripts/windows/build-firebird.sh)"
ICU_PREFIX="$(scripts/windows/build-icu.sh)"
log "Firebird and ICU ready"

# The guide is made by the host's build: the same document, the host's fonts.
scripts/install-deps.sh
scripts/build.sh help_pdf
HELP_PDF="$PWD/build/app/Help.pdf"

prefixes="$VERSIA_WINDOWS_PREFIXES;$FB_PREFIX;$ICU_PREFIX"
pkgconfig=""
for p in ${prefixes//;/ }; do
  for d in "$p/lib/pkgconfig" "$p/share/pkgconfig"; do
    [ -d "$d" ] && pkgconfig="${pkgconfig:+$pkgconfig:}$d"
  done
done
werror=OFF
[ "${CI:-}" = true ] && werror=ON
targets=(--target VERSIA --target Vozorod --target versia-cli --target help_pdf)
[ "$TESTS" -eq 1 ] && targets=()
PKG_CONFIG_LIBDIR="$pkgconfig" PKG_CONFIG_PATH="" cmake -S . -B build-windows -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$WIN_TOOLCHAIN" -DCMAKE_BUILD_TYPE=Release -DQT_HOST_PATH=/usr \
  -DVERSIA_WINDOWS_PREFIXES="$prefixes" -DVERSIA_WERROR="$werror" -DVERSIA_HELP_PDF="$HELP_PDF" \
  -DFIREBIRD_INCLUDE_DIR="$FB_PREFIX/include" -DFIREBIRD_CLIENT_LIBRARY="$FB_PREFIX/lib/libfbclient.dll.a" \
  >/dev/null
PKG_CONFIG_LIBDIR="$pkgconfig" cmake --build build-windows -j "$WIN_JOBS" "${targets[@]}"
log "VERSIA built"

version=$(sed -n 's/^project(VERSIA VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
stage=build-windows/stage
rm -rf "$stage"
mkdir -p "$stage"
scripts/windows/stage.sh "$stage" build-windows "$FB_PREFIX" "$ICU_PREFIX"
log "program folder laid out in $stage ($(du -sh "$stage" | cut -f1))"

out="build-windows/VERSIA-$version-setup.exe"
size_kb=$(du -sk "$stage" | cut -f1)
makensis -V2 -DVERSION="$version" -DSTAGE="$PWD/$stage" -DOUTFILE="$PWD/$out" -DSIZE_KB="$size_kb" \
  packaging/windows/versia.nsi >&2
log "installer $(du -h "$out" | cut -f1)"
echo "$out" >&3
