#!/usr/bin/env bash
# Builds ICU (Debian's icu source, 72) for 64-bit Windows: icuuc72.dll, icuin72.dll and
# icudt72.dll (the data, 31 MB) in bin/, import libraries in lib/, headers in include/.
# Firebird's engine loads them at run time. A host build comes first: the cross build runs its
# tools (icupkg, pkgdata, genccode) to package the data.
# Usage: scripts/windows/build-icu.sh   prints the prefix (cached: built once per recipe).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

PREFIX="$(component_dir icu "${BASH_SOURCE[0]}")"
if is_done "$PREFIX"; then
  echo "$PREFIX"
  exit 0
fi

SRC="$(debian_source icu)/source"
WORK="$VERSIA_WINDOWS_CACHE/tmp/$(basename "$PREFIX")"
rm -rf "$WORK" "$PREFIX"
mkdir -p "$WORK/host" "$WORK/cross" "$PREFIX"
# Only what the cross build needs from the host: the libraries and tools, no tests or extras.
COMMON_OPTS=(--disable-tests --disable-samples --disable-extras --disable-layoutex --disable-icuio
  --disable-icu-config)

log "icu: host build"
(cd "$WORK/host" && CFLAGS=-O2 CXXFLAGS=-O2 "$SRC/configure" -q "${COMMON_OPTS[@]}" \
  && make -s -j"$WIN_JOBS") >"$WORK/host.log" 2>&1 || { tail -n 40 "$WORK/host.log" >&2; exit 1; }

log "icu: Windows build"
# The data goes in its own DLL (icudt72.dll), as Firebird expects beside icuuc72.dll.
(cd "$WORK/cross" && CC="$WIN_HOST-gcc-posix" CXX="$WIN_HOST-g++-posix" \
  AR="$WIN_HOST-gcc-ar-posix" RANLIB="$WIN_HOST-gcc-ranlib-posix" CFLAGS=-O2 CXXFLAGS=-O2 \
  "$SRC/configure" -q --host="$WIN_HOST" --with-cross-build="$WORK/host" --prefix="$PREFIX" \
  --with-data-packaging=library --disable-tools "${COMMON_OPTS[@]}" \
  && make -s -j"$WIN_JOBS" && make -s install) >"$WORK/cross.log" 2>&1 \
  || { tail -n 40 "$WORK/cross.log" >&2; exit 1; }

for dll in icuuc72 icuin72 icudt72; do
  [ -f "$PREFIX/bin/$dll.dll" ] || { echo "icu: $dll.dll was not built" >&2; exit 1; }
  # The symbol tables alone are a third of the code DLLs.
  "$WIN_HOST-strip" --strip-unneeded "$PREFIX/bin/$dll.dll"
done
rm -rf "$WORK" "$PREFIX/share/man"
mark_done "$PREFIX"
log "icu: done in $PREFIX"
echo "$PREFIX"
