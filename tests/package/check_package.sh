#!/usr/bin/env bash
# The Debian package as a technician gets it: built by CPack from the install rules,
# lintian finds no error, its dependencies name no -dev package, its desktop entries and
# AppStream file validate, and unpacked into a throwaway root (no installation, no
# source tree) its versia-cli makes an installation folder, stores a form produced from
# a SIDI list and writes the form's telematic file, which the checker accepts.
# Usage: check_package.sh BUILD_DIR; exit 77 (skipped) with the reason when a tool is missing.
set -euo pipefail
build=$1
for tool in cpack dpkg-deb lintian desktop-file-validate appstreamcli isql-fb; do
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

lintian --display-info "$deb" >"$work/lintian.txt" 2>&1 || true
if grep -q '^E:' "$work/lintian.txt"; then
  cat "$work/lintian.txt"
  fail "lintian reports errors"
fi
if grep -q 'hardening-' "$work/lintian.txt"; then
  grep 'hardening-' "$work/lintian.txt"
  fail "the programs are not built with the distribution's hardening"
fi
dpkg-deb -f "$deb" Depends | tr ',' '\n' | grep -qx ' *ca-certificates' || fail "ca-certificates is not a dependency"
[ "$(dpkg-deb -f "$deb" Version)" = "$(sed -n '1s/^versia (\([^)]*\)).*/\1/p' "$(dirname "$0")/../../packaging/changelog")" ] \
  || fail "the package's version is not the changelog's"
if dpkg-deb -f "$deb" Depends | tr ',' '\n' | grep -E -- '-dev( |$|\()'; then
  fail "the package depends on a -dev package"
fi

root=$work/root
dpkg-deb -x "$deb" "$root"
[ -f "$root/usr/share/versia/Help.pdf" ] || fail "no user guide in usr/share/versia"
for page in VERSIA Vozorod versia-cli; do
  zcat "$root/usr/share/man/man1/$page.1.gz" | grep -q '^\.SH SINTASSI' || fail "no Italian manual page for $page"
done
for entry in it.scuola.versia:VERSIA it.scuola.vozorod:Vozorod; do
  grep -qx "StartupWMClass=${entry#*:}" "$root/usr/share/applications/${entry%%:*}.desktop" \
    || fail "${entry%%:*}.desktop names no StartupWMClass=${entry#*:}"
done
# A start at logon for all users that Vozorod wrote goes with the package, not on an upgrade.
dpkg-deb -e "$deb" "$work/control"
mkdir -p "$work/etc/xdg/autostart"
sed "s|/etc/xdg/autostart|$work/etc/xdg/autostart|g" "$work/control/postrm" >"$work/postrm"
printf '[Desktop Entry]\nExec=Vozorod\n' >"$work/etc/xdg/autostart/it.scuola.vozorod.desktop"
printf '[Desktop Entry]\nExec=other\n' >"$work/etc/xdg/autostart/other.desktop"
sh "$work/postrm" upgrade
[ -f "$work/etc/xdg/autostart/it.scuola.vozorod.desktop" ] || fail "an upgrade removed Vozorod's start at logon"
sh "$work/postrm" remove
[ ! -e "$work/etc/xdg/autostart/it.scuola.vozorod.desktop" ] || fail "removing the package left Vozorod's start at logon"
[ -f "$work/etc/xdg/autostart/other.desktop" ] || fail "removing the package took another program's entry"
desktop-file-validate "$root"/usr/share/applications/*.desktop || fail "desktop entries"
appstreamcli validate --no-net "$root/usr/share/metainfo/it.scuola.versia.metainfo.xml" >/dev/null \
  || fail "AppStream metainfo"

cli=$root/usr/bin/versia-cli
"$cli" --version | grep -q '^versia-cli [0-9]' || fail "versia-cli --version"
for program in VERSIA Vozorod; do
  [ "$(env -u DISPLAY -u QT_QPA_PLATFORM "$root/usr/bin/$program" --version)" = "$program $(dpkg-deb -f "$deb" Version)" ] \
    || fail "$program --version"
done
home=$work/home
"$cli" --root "$home" init >/dev/null || fail "init"
db=$home/VERSIA/Database/F24.FDB
[ -f "$db" ] || fail "init made no database"
# isql's embedded engine does not choose a lock folder of its own as the programs do: one
# left to the server's group by an earlier run as root would refuse this user.
mkdir -m 0700 "$work/isql-lock"
echo "UPDATE ente SET cf='80012345676', denom='ISTITUTO COMPRENSIVO', cc_banca='IT52K0100003245000000123456',
  mail='ic@scuola.it'; COMMIT;" | FIREBIRD_LOCK="$work/isql-lock" isql-fb -user SYSDBA -password masterkey -q "$db" \
  || fail "paying body"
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
