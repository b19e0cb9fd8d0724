#!/usr/bin/env bash
# Runs the Windows test programs under wine, each in a fresh wine prefix's environment, with the
# program folder's DLLs and plugins (build-windows/stage): prints a line per program and
# "N passed, M failed" at the end.
# Usage: scripts/windows/wine-tests.sh BUILD_DIR STAGE_DIR [PROGRAM...]
set -uo pipefail
build=$(realpath "$1")
stage=$(realpath "$2")
shift 2
work=$(mktemp -d /tmp/versia-winetests.XXXXXX)
export WINEPREFIX="$work/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
trap 'wineserver -k 2>/dev/null; [ -n "${VERSIA_WINE_KEEP:-}" ] || rm -rf "$work"' EXIT
wineboot -i >/dev/null 2>&1
cp /usr/share/fonts/truetype/liberation/LiberationSans-*.ttf "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null
# The tests beside the program's own DLLs: Qt's test library and the test files' writer too.
run="$work/run"
mkdir -p "$run"
cp -r "$stage/." "$run/"
source "$(dirname "$0")/env.sh" >/dev/null 2>&1 || true
cp "$WIN_QT_PREFIX/bin/Qt6Test.dll" "$WIN_XLSXWRITER_PREFIX"/bin/*.dll "$run/" 2>/dev/null
cp "$build"/tests/*.exe "$build"/tests/*/*.exe "$build"/tests/*.dll "$run/" 2>/dev/null
programs=("$@")
[ ${#programs[@]} -eq 0 ] && programs=($(cd "$run" && ls tst_*.exe | sed 's/\.exe$//'))
passed=0
failed=0
for p in "${programs[@]}"; do
  log="$work/$p.log"
  # QtTest's own log file: wine's console hands on nothing of a program started by cmd.
  rm -f "$run/$p.txt"
  (cd "$run" && timeout 600 wine cmd /c "set QT_QPA_PLATFORM=offscreen&& $p.exe -o $p.txt,txt" >"$work/$p.console" 2>&1)
  code=$?
  tr -d '\r' <"$run/$p.txt" >"$log" 2>/dev/null || : >"$log"
  totals=$(grep -m1 '^Totals:' "$log" || true)
  if [ "$code" -eq 0 ]; then
    echo "PASS $p: $totals"
    passed=$((passed + 1))
  else
    echo "FAIL $p (exit $code): $totals"
    grep -E '^(FAIL!|   Loc|QFATAL)' "$log" | head -n 6 | sed 's/^/    /'
    failed=$((failed + 1))
  fi
done
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
