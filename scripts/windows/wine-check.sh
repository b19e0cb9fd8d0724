#!/usr/bin/env bash
# The Windows build tried under wine as a technician and a clerk would, against the Linux build
# on the same data:
#   - the installer installs silently (/S) into a fresh wine prefix;
#   - versia-cli.exe init makes C:\VERSIA; a database made on Linux is then put there and opened,
#     and the one made on Windows opens with Debian's Firebird (the archive moves both ways);
#   - production from a SIDI export (F24 and F24 EP), `f24 file`, `f24ep file` and `check` give
#     byte-identical output to the Linux build on the same data; a PDF's text can be extracted;
#   - the SISSI and Argo sources read through Windows ODBC (wine's, which reaches the host's
#     unixODBC and the SQLite driver the tests use) list what the Linux build lists;
#   - a copy made by `backup` on Windows restores on Linux, and one made on Linux on Windows;
#   - VERSIA.exe's start window comes up under Xvfb with its title (a screenshot is kept);
#   - the uninstaller leaves the data folder.
# Prints "N passed, M failed"; exits 1 on any failure.
# Usage: scripts/windows/wine-check.sh INSTALLER LINUX_BUILD_DIR [SCREENSHOT.png]
set -uo pipefail
installer=$(realpath "$1")
linux_cli=$(realpath "$2")/cli/versia-cli
odbc_fixture=$(realpath "$2")/tests/versia_odbcfixture
shot=${3:-}
work=$(mktemp -d /tmp/versia-wine.XXXXXX)
export WINEPREFIX="$work/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
cleanup() {
  wineserver -k 2>/dev/null || true
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$work"
}
[ -n "${VERSIA_WINE_KEEP:-}" ] && echo "kept: $work" || trap cleanup EXIT
passed=0
failed=0
pass() { echo "PASS: $*"; passed=$((passed + 1)); }
fail() { echo "FAIL: $*"; failed=$((failed + 1)); }
finish() {
  echo "$passed passed, $failed failed"
  [ "$failed" -eq 0 ]
  exit
}
# wine's console output ends lines with CR LF.
unix_lines() { tr -d '\r'; }
isql() { FIREBIRD_LOCK="$work/isql-lock" isql-fb -user SYSDBA -password masterkey -q "$@"; }
mkdir -m 0700 "$work/isql-lock"

wineboot -i >/dev/null 2>&1
# The forms print in Arial; the PC has it, wine has not: its metric twin, as on Linux.
cp /usr/share/fonts/truetype/liberation/LiberationSans-*.ttf "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null
c="$WINEPREFIX/drive_c"
if wine "$installer" /S && [ -f "$c/Program Files/VERSIA/versia-cli.exe" ] \
   && [ -f "$c/Program Files/VERSIA/plugins/engine12.dll" ]; then
  pass "silent install into Program Files"
else
  fail "silent install"
  finish
fi
cd "$c/Program Files/VERSIA" || exit 1
wcli() { wine versia-cli.exe "$@"; }

# The installation, made on Windows.
if wcli init >"$work/init.out" 2>"$work/init.err" && [ -f "$c/VERSIA/Database/F24.FDB" ]; then
  pass "versia-cli.exe init made C:\\VERSIA"
else
  fail "init: $(unix_lines <"$work/init.err")"
  finish
fi
if echo "select count(*) from modalita;" | isql "$c/VERSIA/Database/F24.FDB" >/dev/null 2>&1; then
  pass "the database made on Windows opens with Debian's Firebird"
else
  fail "Debian's Firebird refuses the database made on Windows: $(fbstat -h "$c/VERSIA/Database/F24.FDB" 2>&1 | grep Implementation)"
fi

# The same data for both: a database made on Linux, ready to produce, copied to C:\VERSIA.
linux="$work/linux"
"$linux_cli" --root "$linux" init >/dev/null 2>&1 || { fail "Linux init"; finish; }
db="$linux/VERSIA/Database/F24.FDB"
isql "$db" <<'SQL' >/dev/null || { fail "paying body"; finish; }
UPDATE ente SET cf='80012345676', denom='ISTITUTO COMPRENSIVO CITTÀ', cumulo='S',
  cc_banca='IT52K0100003245000000123456', mail='ic@scuola.it', indir='Piazza Saffi, 8', comune='FORLÌ',
  cap='47121', pr='FC', sesso_dir='M', cogn_dir='D''ANNUNZIO', nome_dir='NICCOLÒ', cf_dirigente='DNNNCC60B07D704R',
  dnasc_dir='1960-02-07', cnasc_dir='FORLÌ', prnasc_dir='FC';
INSERT INTO modalita(codice, tributo, sezione, sez) VALUES('1001', 'Ritenute su retribuzioni', 'F) ERARIO', '1');
COMMIT;
SQL
cp "$db" "$c/VERSIA/Database/F24.FDB"
/usr/bin/python3 - "$work/f24.xls" "$work/ep.xls" <<'PY' || { fail "writing the SIDI lists"; finish; }
import sys, datetime, xlwt
for path, tag in ((sys.argv[1], "$F24-1001$"), (sys.argv[2], "$F24-100E$")):
    wb = xlwt.Workbook(encoding="utf-8")
    ws = wb.add_sheet("Lista mandati")
    for c, h in enumerate(["NUMERO", "IMPORTO", "DATA", "CREDITORE", "DESCRIZIONE"]):
        ws.write(0, c, h)
    date = xlwt.easyxf(num_format_str="dd/mm/yyyy")
    for r, (n, amount) in enumerate([(1, 120.5), (2, 80), (3, 1234.56)], start=1):
        ws.write(r, 0, n)
        ws.write(r, 1, amount)
        ws.write(r, 2, datetime.date(2026, 3, 10), date)
        ws.write(r, 3, "FORNITORE PERÒ")
        ws.write(r, 4, "Ritenute marzo " + tag)
    wb.save(path)
PY
cp "$work/f24.xls" "$work/ep.xls" "$c/"
lroot=(--root "$linux")
same() { # NAME LINUX_FILE WINDOWS_FILE
  if cmp -s "$2" "$3"; then pass "$1: identical to Linux's"; else fail "$1 differs from Linux's"; fi
}
"$linux_cli" "${lroot[@]}" produce --model f24 --source sidi --file "$work/f24.xls" --date 16/03/2026 \
  >"$work/l-f24.out" 2>"$work/l-f24.err"
wcli produce --model f24 --source sidi --file 'C:\f24.xls' --date 16/03/2026 2>"$work/w-f24.err" \
  | unix_lines >"$work/w-f24.out"
if [ -s "$work/l-f24.out" ] && cmp -s "$work/l-f24.out" "$work/w-f24.out"; then
  pass "produce F24: $(tr '\t' ' ' <"$work/w-f24.out")"
else
  fail "produce F24: Linux '$(cat "$work/l-f24.out")', Windows '$(cat "$work/w-f24.out")' $(unix_lines <"$work/w-f24.err")"
fi
"$linux_cli" "${lroot[@]}" produce --model ep --source sidi --file "$work/ep.xls" --month 03 --year 2026 \
  --date 16/03/2026 >"$work/l-ep.out" 2>/dev/null
wcli produce --model ep --source sidi --file 'C:\ep.xls' --month 03 --year 2026 --date 16/03/2026 2>"$work/w-ep.err" \
  | unix_lines >"$work/w-ep.out"
if [ -s "$work/l-ep.out" ] && cmp -s "$work/l-ep.out" "$work/w-ep.out"; then
  pass "produce F24 EP: $(tr '\t' ' ' <"$work/w-ep.out")"
else
  fail "produce F24 EP: Linux '$(cat "$work/l-ep.out")', Windows '$(cat "$work/w-ep.out")' $(unix_lines <"$work/w-ep.err")"
fi

"$linux_cli" "${lroot[@]}" f24 file --id 1 --out "$work/l.f24" 2>/dev/null
wcli f24 file --id 1 --out 'C:\w.f24' 2>/dev/null
same "f24 file" "$work/l.f24" "$c/w.f24"
"$linux_cli" "${lroot[@]}" f24ep file --id 1 --out "$work/l-ep.f24" 2>/dev/null
wcli f24ep file --id 1 --out 'C:\w-ep.f24' 2>/dev/null
same "f24ep file" "$work/l-ep.f24" "$c/w-ep.f24"
# The checker, on a file with a finding, and the exit code it gives.
cp "$work/l-ep.f24" "$c/bad.f24"
printf '\t' | dd of="$c/bad.f24" bs=1 seek=50 conv=notrunc 2>/dev/null
"$linux_cli" "${lroot[@]}" check "$c/bad.f24" >"$work/l-check.out" 2>/dev/null
lcode=$?
wcli check 'C:\bad.f24' 2>/dev/null | unix_lines >"$work/w-check.out"
wcode=${PIPESTATUS[0]}
if [ "$lcode" -eq 1 ] && [ "$wcode" -eq "$lcode" ] && cmp -s "$work/l-check.out" "$work/w-check.out"; then
  pass "check: $(head -n 1 "$work/w-check.out")"
else
  fail "check: Linux $lcode '$(cat "$work/l-check.out")', Windows $wcode '$(cat "$work/w-check.out")'"
fi

# The accounting systems read over ODBC: the test data sources, seen by both builds.
if "$odbc_fixture" "$work/odbc" >/dev/null 2>&1; then
  odbc_ok=1
  for args in "--source sissi --year 2026" "--source argo --year 2026 --distinta 4"; do
    ODBCSYSINI="$work/odbc/ini" VERSIA_TEST_ATTACH="$work/odbc/sissi.db" \
      "$linux_cli" "${lroot[@]}" import $args >"$work/l-odbc.out" 2>"$work/l-odbc.err"
    ODBCSYSINI="$work/odbc/ini" VERSIA_TEST_ATTACH="$work/odbc/sissi.db" \
      wcli import $args 2>"$work/w-odbc.err" | unix_lines >"$work/w-odbc.out"
    unix_lines <"$work/w-odbc.err" >"$work/w-odbc.err2"
    if ! grep -q "^Mandati elencati: [1-9]" "$work/l-odbc.err" || ! cmp -s "$work/l-odbc.out" "$work/w-odbc.out" \
       || ! cmp -s "$work/l-odbc.err" "$work/w-odbc.err2"; then
      odbc_ok=0
      fail "import $args over ODBC: Linux '$(cat "$work/l-odbc.err" | head -n 3)', Windows '$(head -n 3 "$work/w-odbc.err2")'"
    fi
  done
  [ "$odbc_ok" -eq 1 ] && pass "SISSI and Argo over ODBC: the same orders as on Linux"
else
  fail "the ODBC data sources could not be made ($odbc_fixture)"
fi

wcli f24ep pdf --id 1 --out 'C:\ep.pdf' 2>/dev/null
if pdftotext "$c/ep.pdf" - 2>/dev/null | grep -q "ISTITUTO COMPRENSIVO"; then
  pass "f24ep pdf: its text can be extracted"
else
  fail "f24ep pdf: no text in $c/ep.pdf"
fi

# Copies across both.
wcopy=$(wcli backup --out 'C:\copia-windows.fbk' 2>"$work/w-backup.err" | unix_lines)
if [ -s "$c/copia-windows.fbk" ] \
   && "$linux_cli" "${lroot[@]}" restore --from "$c/copia-windows.fbk" >/dev/null 2>"$work/l-restore.err" \
   && [ "$(echo "select count(*) from f24_ep;" | isql "$db" | awk 'NF == 1 && $1 ~ /^[0-9]+$/ { print $1 }')" = 1 ]; then
  pass "a copy made on Windows ($wcopy) restores on Linux"
else
  fail "Windows copy on Linux: $(unix_lines <"$work/w-backup.err") $(cat "$work/l-restore.err")"
fi
"$linux_cli" "${lroot[@]}" backup --out "$work/copia-linux.fbk" >/dev/null 2>&1
cp "$work/copia-linux.fbk" "$c/"
if wcli restore --from 'C:\copia-linux.fbk' >/dev/null 2>"$work/w-restore.err" \
   && wcli f24ep file --id 1 --out 'C:\restored.f24' 2>/dev/null && cmp -s "$c/restored.f24" "$work/l-ep.f24"; then
  pass "a copy made on Linux restores on Windows"
else
  fail "Linux copy on Windows: $(unix_lines <"$work/w-restore.err")"
fi

# The start window, on a display of its own.
if command -v Xvfb >/dev/null && command -v xdotool >/dev/null; then
  display=""
  for n in $(seq 140 180); do
    if [ ! -e "/tmp/.X${n}-lock" ]; then display=":$n"; break; fi
  done
  Xvfb "$display" -screen 0 1366x768x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  sleep 1
  DISPLAY="$display" wine VERSIA.exe >/dev/null 2>&1 &
  title=""
  for _ in $(seq 60); do
    title=$(DISPLAY="$display" xdotool search --onlyvisible --name '^VERSIA$' getwindowname 2>/dev/null | head -n 1)
    [ -n "$title" ] && break
    sleep 1
  done
  if [ "$title" = VERSIA ]; then
    pass "VERSIA.exe's start window: \"$title\""
    if [ -n "$shot" ] && command -v import >/dev/null; then
      sleep 2
      DISPLAY="$display" import -window root "$shot" && echo "screenshot: $shot"
    fi
  else
    fail "no VERSIA window under Xvfb"
  fi
  wineserver -k 2>/dev/null
  kill "$xvfb" 2>/dev/null
  xvfb=""
else
  fail "Xvfb or xdotool missing: the start window was not tried"
fi

# The uninstaller takes the program and keeps the archive.
cd "$work" || exit 1
wine "$c/Program Files/VERSIA/Disinstalla VERSIA.exe" /S
# The uninstaller copies itself away and goes on after the command returns.
for _ in $(seq 30); do
  [ -e "$c/Program Files/VERSIA/VERSIA.exe" ] || break
  sleep 1
done
wineserver -w 2>/dev/null
if [ ! -e "$c/Program Files/VERSIA/VERSIA.exe" ] && [ -f "$c/VERSIA/Database/F24.FDB" ]; then
  pass "uninstalled; C:\\VERSIA kept"
else
  fail "uninstall: program left, or data removed"
fi
finish
