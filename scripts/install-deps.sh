#!/usr/bin/env bash
# Installs the Debian packages VERSIA needs to build, run and test, when missing.
# Usage: scripts/install-deps.sh [--server] [--fuzz] [--package]   (as root, or with sudo available)
#   --server  also the Firebird server (firebird3.0-server), which the tests of
#             several workstations sharing one database need; its SYSDBA password
#             is preseeded as "masterkey", the tests' account. And PostgreSQL with
#             its ODBC driver, a second driver the SISSI source is tested on.
#   --fuzz    also clang and its libFuzzer runtime, for the fuzz targets (fuzz/build.sh).
#   --package also what builds and checks the Debian package (scripts/package.sh): the
#             manual page from --help, the libraries' package names, lintian, and the
#             desktop entry and AppStream checkers.
set -euo pipefail

PACKAGES=(
  # toolchain
  g++ cmake ninja-build pkg-config
  # Qt 6: widgets, printing, SQL, network, tests; platform plugins (offscreen, xcb); Qt's Italian texts
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev qt6-translations-l10n
  # Firebird 3: client, embedded engine, headers, tools
  libfbclient2 firebird3.0-server-core firebird-dev firebird3.0-utils
  # protection of the stored source passwords
  libsodium-dev
  # spreadsheet exports: zip archives (.xlsx, .ods); test files are written with libxlsxwriter and,
  # for .xls, python3-xlwt run by /usr/bin/python3 (python3-xlrd: what the .xls benchmark compares with)
  libzip-dev libxlsxwriter-dev python3-xlwt python3-xlrd
  # the in-memory database the spreadsheet queries run in
  libsqlite3-dev
  # the accounting databases over ODBC; the tests' data sources use the SQLite ODBC driver
  unixodbc libqt6sql6-odbc libsqliteodbc
  # Arial-compatible metrics for the printed forms, and the text tools that read them back
  fonts-liberation poppler-utils
  # the tray tool's test: a throwaway X display with a notification area
  xvfb xauth trayer
)
SERVER=0
for arg in "$@"; do
  case "$arg" in
    --server)
      SERVER=1
      # and PostgreSQL with its ODBC driver, which the SISSI source is also tested on
      PACKAGES+=(firebird3.0-server postgresql odbc-postgresql)
      ;;
    --fuzz)
      PACKAGES+=(clang libclang-rt-dev)
      ;;
    --package)
      PACKAGES+=(dpkg-dev lintian desktop-file-utils appstream)
      ;;
    *)
      echo "unknown option: $arg" >&2
      exit 2
      ;;
  esac
done

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null; then
    echo "$(basename "$0"): these Debian packages are missing: ${missing[*]}" >&2
    echo "Installing them needs root: run the command again as root, or install sudo" \
      "(as root: apt-get install sudo) and give this user the right to use it." >&2
    exit 1
  fi
  SUDO="sudo"
fi
if [ "$SERVER" -eq 1 ]; then
  # Without an answer the package asks for the password on the terminal.
  echo "firebird3.0-server shared/firebird/sysdba_password/first_install password masterkey" \
    | $SUDO debconf-set-selections
fi
echo "Installing: ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
