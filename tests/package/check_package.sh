#!/usr/bin/env bash
# The Debian package as a technician gets it: built by CPack from the install rules,
# lintian finds no error, its dependencies name no -dev package, its desktop entries and
# AppStream file validate, and unpacked into a throwaway root (no installation, no
# source tree) its versia-cli makes an installation folder, stores a form produced from
# a SIDI list and writes the form's telematic file, which the checker accepts.
# Usage: check_package.sh BUILD_DIR; exit 77 (skipped) with the reason when a tool is missing.
set -euo pipefail
build=$1
for tool in cpack dpkg-deb lintian desktop-file-validate appstreamcli help2man isql-fb; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed (scripts/install-deps.sh --package)"
    exit 77
  fi
done
if ! /usr/bin/python3 -c "import xlwt" 2>/dev/null; then
  echo "SKIP: /usr/bin/python3 with xlwt is needed to write the SIDI list"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

(cd "$build" && cpack -G DEB -B "$work" >/dev/null)
deb=$(ls "$work"/versia_*_amd64.deb) || fail "no versia_<version>_amd64.deb"

lintian "$deb" >"$work/lintian.txt" 2>&1 || true
if grep -q '^E:' "$work/lintian.txt"; then
  cat "$work/lintian.txt"
  fail "lintian reports errors"
fi
if dpkg-deb -f "$deb" Depends | tr ',' '\n' | grep -E -- '-dev( |$|\()'; then
  fail "the package depends on a -dev package"
fi

root=$work/root
dpkg-deb -x "$deb" "$root"
[ -f "$root/usr/share/versia/Help.pdf" ] || fail "no user guide in usr/share/versia"
zcat "$root/usr/share/man/man1/versia-cli.1.gz" | grep -q 'versia-cli' || fail "no manual page"
desktop-file-validate "$root"/usr/share/applications/*.desktop || fail "desktop entries"
appstreamcli validate --no-net "$root/usr/share/metainfo/it.scuola.versia.metainfo.xml" >/dev/null \
  || fail "AppStream metainfo"

cli=$root/usr/bin/versia-cli
"$cli" --version | grep -q '^versia-cli [0-9]' || fail "versia-cli --version"
home=$work/home
"$cli" --root "$home" init >/dev/null || fail "init"
db=$home/VERSIA/Database/F24.FDB
[ -f "$db" ] || fail "init made no database"
echo "UPDATE ente SET cf='80012345676', denom='ISTITUTO COMPRENSIVO', cc_banca='IT52K0100003245000000123456',
  mail='ic@scuola.it'; COMMIT;" | isql-fb -user SYSDBA -password masterkey -q "$db" || fail "paying body"
/usr/bin/python3 - "$work/lista.xls" <<'PY'
import sys, datetime, xlwt
wb = xlwt.Workbook()
ws = wb.add_sheet('Lista mandati')
for c, h in enumerate(["NUMERO", "IMPORTO", "DATA", "CREDITORE", "DESCRIZIONE"]):
    ws.write(0, c, h)
date = xlwt.easyxf(num_format_str='dd/mm/yyyy')
for r, (n, amount) in enumerate([(1, 120.5), (2, 80)], start=1):
    ws.write(r, 0, n)
    ws.write(r, 1, amount)
    ws.write(r, 2, datetime.date(2026, 3, 10), date)
    ws.write(r, 3, "FORNITORE")
    ws.write(r, 4, "Ritenute $F24-100E$")
wb.save(sys.argv[1])
PY
"$cli" --root "$home" produce --model ep --source sidi --file "$work/lista.xls" --month 03 --year 2026 \
  --date 16/03/2026 >"$work/produced.txt" || fail "produce"
grep -q $'^1\t200,50$' "$work/produced.txt" || { cat "$work/produced.txt"; fail "form 1 of 200,50 not stored"; }
"$cli" --root "$home" f24ep file --id 1 --out "$work/F24EP.f24" >/dev/null || fail "telematic file"
[ "$(stat -c %s "$work/F24EP.f24")" -eq 7600 ] || fail "the file is not four records"
"$cli" --root "$home" check "$work/F24EP.f24" || fail "the checker refuses the file"
echo "package checked: $(basename "$deb")"
