#!/usr/bin/env bash
# Builds Firebird 3.0 (Debian's firebird3.0 source) for 64-bit Windows, in a cached prefix:
#   bin/      fbclient.dll, plugins/engine12.dll (the embedded engine), ib_util.dll, firebird.msg,
#             firebird.conf, plugins.conf: copied as they are beside the program, with ICU's
#             icuuc72/icuin72/icudt72 DLLs (build-icu.sh), which the engine loads at run time
#   lib/      libfbclient.dll.a, the import library
#   include/  ibase.h, iberror.h, ib_util.h, firebird/Interface.h and the rest of the API
# The sources generated from .epp files, parse.y and the interface definitions are made with
# the host's gpre and isql-fb and with btyacc and cloop from the source; the recipe is
# firebird/CMakeLists.txt, the changes to the source are patches/firebird-*.patch.
# Usage: scripts/windows/build-firebird.sh   prints the prefix (cached: built once per recipe).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

PATCHES=("$WIN_SCRIPTS"/patches/firebird-*.patch)
PREFIX="$(component_dir firebird "${BASH_SOURCE[0]}" "$WIN_SCRIPTS/firebird/CMakeLists.txt" \
  "${PATCHES[@]}" "$WIN_SCRIPTS/build-icu.sh")"
if is_done "$PREFIX"; then
  echo "$PREFIX"
  exit 0
fi
ICU_PREFIX="$("$WIN_SCRIPTS/build-icu.sh")"
FB_ORIG="$(debian_source firebird3.0)"
TOMMATH="$(debian_source libtommath)"
HOST_MSG=/usr/lib/x86_64-linux-gnu/firebird/3.0/firebird.msg
for tool in gpre isql-fb m4 cmake ninja gcc g++; do
  command -v "$tool" >/dev/null || { echo "firebird: $tool is missing (run deps.sh)" >&2; exit 1; }
done
[ -f "$HOST_MSG" ] || { echo "firebird: $HOST_MSG is missing (firebird3.0-common)" >&2; exit 1; }

WORK="$VERSIA_WINDOWS_CACHE/tmp/$(basename "$PREFIX")"
rm -rf "$WORK" "$PREFIX"
mkdir -p "$WORK/host" "$WORK/gen/dbs" "$PREFIX"
FB="$WORK/firebird"
S="$FB/src"
LOG="$WORK/build.log"
STEP=preparing
# Any failing command stops the script (set -e): show the end of the log then.
on_exit() {
  [ "$1" -eq 0 ] && return
  [ ! -f "$LOG" ] || tail -n 40 "$LOG" >&2
  echo "firebird: $STEP failed (log: $LOG)" >&2
}
trap 'on_exit $?' EXIT

log "firebird: source and patches"
mkdir -p "$FB"
cp -a "$FB_ORIG/src" "$FB_ORIG/builds" "$FB_ORIG/extern" "$FB"
for p in "${PATCHES[@]}"; do
  patch -s -d "$FB" -p1 <"$p" || { echo "firebird: $(basename "$p") does not apply" >&2; exit 1; }
done

log "firebird: host tools and generated sources"
STEP="generating sources"
{
  gcc -O1 -w -o "$WORK/host/btyacc" "$FB"/extern/btyacc/*.c
  g++ -O1 -w -o "$WORK/host/cloop" "$FB"/extern/cloop/src/cloop/*.cpp
  g++ -O1 -w -o "$WORK/host/makeHeader" "$S/misc/makeHeader.cpp"
  # The interfaces of the API, from their definitions.
  "$WORK/host/cloop" "$S/include/firebird/FirebirdInterface.idl" c++ \
    "$S/include/firebird/IdlFbInterfaces.h" IDL_FB_INTERFACES_H Firebird I
  # Field ids of the system relations (ids.m includes ../src/jrd/relations.h).
  m4 -I "$S" "$S/misc/ids.m" >"$S/include/gen/ids.h"
  # The SQL parser; btyacc includes types.y from the folder it runs in.
  mkdir -p "$WORK/gen/dsql"
  (cd "$WORK/gen" && sed -n '/%type .*/p' "$S/dsql/parse.y" >types.y \
    && sed 's/%type .*//' "$S/dsql/parse.y" >y.y \
    && "$WORK/host/btyacc" -l -d -S "$S/dsql/btyacc_fb.ske" y.y \
    && mv y_tab.c dsql/parse.cpp && mv y_tab.h "$S/include/gen/parse.h")
  # gpre reads the system tables' layout from a database made from metadata.sql.
  (cd "$WORK/gen/dbs" && isql-fb -q -i "$S/dbs/metadata.sql" && ln -sf metadata.fdb yachts.lnk)
  gpre_one() { # FLAGS... FILE (relative to src, without .epp)
    local f="${*: -1}"
    mkdir -p "$WORK/gen/$(dirname "$f")"
    gpre "${@:1:$#-1}" -b "$WORK/gen/dbs/" "$S/$f.epp" "$WORK/gen/$f.cpp" >/dev/null
    [ -s "$WORK/gen/$f.cpp" ]
  }
  for f in yvalve/array yvalve/blob alice/alice_meta burp/backup burp/restore burp/OdsDetection \
    utilities/gstat/dba; do
    gpre_one -m -z -n "$f"
  done
  for f in dsql/metd dsql/DdlNodes dsql/PackageNodes jrd/dfw jrd/dpm jrd/dyn_util jrd/fun jrd/grant \
    jrd/ini jrd/met jrd/scl jrd/Function; do
    gpre_one -n -z -gds_cxx -ids "$f"
  done
} >"$LOG" 2>&1

log "firebird: Windows build ($WIN_JOBS jobs)"
STEP="the Windows build"
{
  cmake -S "$WIN_SCRIPTS/firebird" -B "$WORK/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$WIN_TOOLCHAIN" -DCMAKE_INSTALL_PREFIX="$PREFIX" \
    -DFB_SRC="$FB" -DFB_GEN="$WORK/gen" -DTOMMATH_SRC="$TOMMATH" -DICU_PREFIX="$ICU_PREFIX"
  cmake --build "$WORK/build" -j "$WIN_JOBS"
  cmake --install "$WORK/build" --strip
} >>"$LOG" 2>&1

log "firebird: headers and run-time files"
STEP=installing
{
  # The public ibase.h is jrd/ibase.h with the headers it includes pasted in, as upstream makes it.
  mkdir -p "$WORK/header" "$PREFIX/include/firebird"
  cp "$S/include/types_pub.h" "$S/include/consts_pub.h" "$S/dsql/sqlda_pub.h" "$S/common/dsc_pub.h" \
    "$S/jrd/ibase.h" "$S/jrd/inf_pub.h" "$S/jrd/blr.h" "$S/include/gen/iberror.h" "$WORK/header"
  (cd "$WORK/header" && "$WORK/host/makeHeader" <ibase.h >"$PREFIX/include/ibase.h")
  cp "$S/include/gen/iberror.h" "$S/extlib/ib_util.h" "$PREFIX/include/"
  cp "$S"/include/firebird/*.h "$S/include/firebird/FirebirdInterface.idl" "$PREFIX/include/firebird/"
  # Error texts (the host's file is the same for every platform); default settings, as the
  # Windows kit has them.
  cp "$HOST_MSG" "$PREFIX/bin/firebird.msg"
  grep -v "@UDF_COMMENT@" "$FB/builds/install/misc/firebird.conf.in" >"$PREFIX/bin/firebird.conf"
  cp "$FB/builds/install/misc/plugins.conf" "$PREFIX/bin/plugins.conf"
} >>"$LOG" 2>&1

for f in bin/fbclient.dll bin/plugins/engine12.dll lib/libfbclient.dll.a include/ibase.h \
  include/firebird/IdlFbInterfaces.h; do
  [ -s "$PREFIX/$f" ] || { echo "firebird: $f is missing" >&2; exit 1; }
done
rm -rf "$WORK"
mark_done "$PREFIX"
log "firebird: done in $PREFIX"
echo "$PREFIX"
