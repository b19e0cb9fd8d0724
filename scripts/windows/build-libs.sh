#!/usr/bin/env bash
# Builds the C libraries VERSIA uses, for 64-bit Windows, from Debian's source packages, each into
# its own cached prefix (bin/ DLLs, lib/ import libraries and pkg-config files, include/).
# Usage: scripts/windows/build-libs.sh [sqlite|sodium|zip|xlsxwriter]...   (all by default)
# Prints one line per library: NAME PREFIX. Needs what deps.sh installs. VERSIA_BUILD_JOBS: jobs.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
source "$WIN_SCRIPTS/component.sh"

# pkg_file PREFIX NAME VERSION LIBS: a pkg-config file whose prefix is where it lies.
pkg_file() {
  mkdir -p "$1/lib/pkgconfig"
  cat >"$1/lib/pkgconfig/$2.pc" <<EOF
prefix=\${pcfiledir}/../..
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: $2
Description: $2 for Windows
Version: $3
Libs: -L\${libdir} $4
Cflags: -I\${includedir}
EOF
}

build_sqlite() {
  local prefix="$1" src="$2" version
  # The amalgamation is made on the host (tclsh, lemon) out of the source tree.
  mkdir host && cd host
  "$src/configure" --disable-tcl --disable-readline >/dev/null
  make -j"$WIN_JOBS" sqlite3.c sqlite3.h >/dev/null
  version="$(cat "$src/VERSION")"
  # Debian's compile options (debian/rules), so that queries behave as with Linux's libsqlite3.
  "$WIN_HOST-gcc-posix" -O2 -fno-strict-aliasing -shared -s -o sqlite3.dll sqlite3.c \
    '-DSQLITE_API=__declspec(dllexport)' \
    -DSQLITE_SECURE_DELETE -DSQLITE_ENABLE_COLUMN_METADATA \
    -DSQLITE_ENABLE_FTS3 -DSQLITE_ENABLE_FTS3_PARENTHESIS -DSQLITE_ENABLE_RTREE=1 -DSQLITE_SOUNDEX=1 \
    -DSQLITE_ENABLE_UNLOCK_NOTIFY -DSQLITE_OMIT_LOOKASIDE=1 -DSQLITE_ENABLE_DBSTAT_VTAB \
    -DSQLITE_ALLOW_ROWID_IN_VIEW -DSQLITE_ENABLE_UPDATE_DELETE_LIMIT=1 -DSQLITE_ENABLE_LOAD_EXTENSION \
    -DSQLITE_ENABLE_JSON1 -DSQLITE_LIKE_DOESNT_MATCH_BLOBS -DSQLITE_THREADSAFE=1 \
    -DSQLITE_ENABLE_FTS3_TOKENIZER=1 -DSQLITE_USE_URI=1 -DSQLITE_MAX_SCHEMA_RETRY=25 \
    -DSQLITE_ENABLE_PREUPDATE_HOOK -DSQLITE_ENABLE_SESSION -DSQLITE_ENABLE_STMTVTAB \
    -DSQLITE_MAX_VARIABLE_NUMBER=250000 \
    -Wl,--out-implib,libsqlite3.dll.a
  mkdir -p "$prefix/bin" "$prefix/lib" "$prefix/include"
  install -m 644 sqlite3.dll "$prefix/bin/"
  install -m 644 libsqlite3.dll.a "$prefix/lib/"
  install -m 644 sqlite3.h "$src/src/sqlite3ext.h" "$prefix/include/"
  pkg_file "$prefix" sqlite3 "$version" -lsqlite3
}

build_sodium() {
  local prefix="$1" src="$2"
  copy_source "$src"
  cd src
  # Debian's source has no configure.
  ./autogen.sh -s >/dev/null
  # No stack protector: it would need MinGW's libssp DLL beside the program.
  ./configure -q --host="$WIN_HOST" CC="$WIN_HOST-gcc-posix" --prefix="$prefix" --disable-static --disable-ssp \
    --disable-dependency-tracking
  make -j"$WIN_JOBS" >/dev/null
  make install-strip >/dev/null
  rm -f "$prefix"/lib/*.la
}

build_zip() {
  local prefix="$1" src="$2"
  # zlib is MinGW's (libz-mingw-w64-dev); no encryption, no other compressors, no tools.
  cmake_cross -S "$src" -B build -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=ON \
    -DENABLE_COMMONCRYPTO=OFF -DENABLE_GNUTLS=OFF -DENABLE_MBEDTLS=OFF -DENABLE_OPENSSL=OFF \
    -DENABLE_WINDOWS_CRYPTO=OFF -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF \
    -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF
  cmake --build build -j"$WIN_JOBS"
  cmake --install build --strip
}

build_xlsxwriter() {
  local prefix="$1" src="$2"
  # Its own copy of minizip and md5 (Debian's build uses the system's, which MinGW lacks).
  cmake_cross -S "$src" -B build -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=ON \
    -DUSE_SYSTEM_MINIZIP=OFF -DUSE_OPENSSL_MD5=OFF -DBUILD_TESTS=OFF -DBUILD_EXAMPLES=OFF
  cmake --build build -j"$WIN_JOBS"
  cmake --install build --strip
}

# The libraries by name: build function and Debian source package.
declare -A LIB_FUNC=([sqlite]=build_sqlite [sodium]=build_sodium [zip]=build_zip [xlsxwriter]=build_xlsxwriter)
declare -A LIB_PACKAGE=([sqlite]=sqlite3 [sodium]=libsodium [zip]=libzip [xlsxwriter]=libxlsxwriter)

[ $# -gt 0 ] || set -- sqlite sodium zip xlsxwriter
for lib in "$@"; do
  [ -n "${LIB_FUNC[$lib]:-}" ] || { echo "$(basename "$0"): unknown library: $lib" >&2; exit 2; }
  # Keyed by its own function (and the helper), so that changing one library rebuilds only it
  # (and not Qt, which is keyed by sqlite's prefix).
  prefix="$(build_component "$lib" "${LIB_FUNC[$lib]}" "${LIB_PACKAGE[$lib]}" <(declare -f pkg_file))"
  echo "$lib $prefix"
done
