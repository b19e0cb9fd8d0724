#!/usr/bin/env bash
# Checks the Windows Firebird build under wine, both ways: a database made by the embedded
# engine on "Windows" must open with Debian's Firebird (isql-fb, embedded), and one made by
# isql-fb must open on "Windows". The row holds non-ASCII UTF-8 text, compared byte for byte.
# Usage: scripts/windows/test-firebird.sh   (builds ICU and Firebird first when not cached)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

ICU="$("$WIN_SCRIPTS/build-icu.sh")"
FBW="$("$WIN_SCRIPTS/build-firebird.sh")"
TEXT="Perché la città è già lì € Łódź" # the same as in embedded-test.cpp

T="$(mktemp -d /tmp/versia-fbtest.XXXXXX)"
export WINEPREFIX="$T/wine" WINEDEBUG=-all
cleanup() {
  wineserver -k 2>/dev/null || true
  rm -rf "$T"
}
trap cleanup EXIT

# The program folder as the installer lays it out.
APP="$T/app"
mkdir -p "$APP/plugins"
"$WIN_HOST-g++-posix" -std=c++17 -O2 -Wall -I"$FBW/include" "$WIN_SCRIPTS/firebird/embedded-test.cpp" \
  -L"$FBW/lib" -lfbclient -o "$APP/embedded-test.exe"
cp "$FBW"/bin/*.dll "$FBW"/bin/*.conf "$FBW/bin/firebird.msg" "$APP/"
cp "$FBW/bin/plugins/engine12.dll" "$APP/plugins/"
cp "$ICU"/bin/icu{uc,in,dt}72.dll "$APP/"
GCC_DLLS="$(dirname "$("$WIN_HOST-g++-posix" -print-libgcc-file-name)")"
cp "$GCC_DLLS/libstdc++-6.dll" "$GCC_DLLS/libgcc_s_seh-1.dll" "/usr/$WIN_HOST/lib/libwinpthread-1.dll" "$APP/"

log "wine: new prefix"
wineboot -i >/dev/null 2>&1
# wine maps Z: to /. The engine on Windows upper-cases database paths: under wine the new
# file is WIN.FDB.
winpath() { echo "Z:${1//\//\\}"; }
isql_read() { # FILE: the row's text as Linux's Firebird reads it
  printf 'set list on;\nselect txt from proof where id = 1;\n' \
    | isql-fb -user SYSDBA -ch UTF8 -q "$1" | sed -n 's/^TXT  *//p'
}

log "wine: creating a database with the embedded engine"
wine "$APP/embedded-test.exe" create "$(winpath "$T/win.fdb")"
wine "$APP/embedded-test.exe" read "$(winpath "$T/win.fdb")"
WIN_DB="$T/WIN.FDB"
fbstat -h "$WIN_DB" | grep -E "ODS version|Implementation"
got="$(isql_read "$WIN_DB")"
echo "Linux isql-fb reads: $got"
[ "$got" = "$TEXT" ] || { echo "FAIL: the database made under wine reads wrong on Linux" >&2; exit 1; }

log "linux: creating a database with isql-fb"
cat >"$T/linux.sql" <<EOF
create database '$T/linux.fdb' user 'SYSDBA' default character set utf8;
create table proof (id integer not null, txt varchar(100) character set utf8);
commit;
insert into proof (id, txt) values (1, '$TEXT');
commit;
EOF
isql-fb -q -ch UTF8 -i "$T/linux.sql"
fbstat -h "$T/linux.fdb" | grep -E "ODS version|Implementation"
wine "$APP/embedded-test.exe" read "$(winpath "$T/linux.fdb")" \
  || { echo "FAIL: the database made on Linux reads wrong under wine" >&2; exit 1; }

log "firebird: both ways work"
echo "2 passed, 0 failed"
