#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite headless.
# Exits non-zero on any failure.
# Usage: scripts/test.sh [--sanitize]
#   --sanitize  builds in build-asan/ with AddressSanitizer and UndefinedBehaviorSanitizer and runs
#               the suite there: the first memory error, undefined behaviour or leak fails its test.
#               The programs the tests start (versia-cli, the database holder) inherit the options.
#
# The run touches nothing of the user's: HOME, the XDG folders and VERSIA_ROOT point into a
# folder of its own under /tmp (each test program then makes its own below it), and the
# user's installation folder, if any, is checked to be byte for byte the same at the end.
#
# The tests of several workstations sharing one database need a Firebird server:
# as root this script starts one bound to 127.0.0.1:3050 by a configuration of its own
# (Debian's binds "localhost", which may be ::1 alone), user firebird, account
# SYSDBA/masterkey, tells the tests with VERSIA_TEST_FB_SERVER=127.0.0.1, and stops it at
# the end, also on failure. A server already listening there is used as it is.
# The SISSI source is also read through PostgreSQL's ODBC driver: as root this script
# makes a throwaway PostgreSQL cluster (as the postgres user, which initdb requires)
# listening on 127.0.0.1:54329 only, with a login whose password holds ";" and braces,
# tells the tests with VERSIA_TEST_PG*, and removes it at the end.
# As root a server that does not come up fails the run. Not as root, their tests skip;
# every skipped test is listed with its reason at the end of the run.
set -euo pipefail
cd "$(dirname "$0")/.."
SANITIZE=0
builddir=build
if [ "${1:-}" = "--sanitize" ]; then
  SANITIZE=1
  builddir=build-asan
fi
# --package: the tools the package test builds and checks the Debian package with.
if [ "$(id -u)" -eq 0 ]; then
  scripts/install-deps.sh --server --package
else
  scripts/install-deps.sh --package
fi
if [ "$SANITIZE" -eq 1 ]; then
  scripts/build.sh --sanitize
else
  scripts/build.sh
fi
export QT_QPA_PLATFORM=offscreen
root_user=0
[ "$(id -u)" -eq 0 ] && root_user=1

# The run's own folders; the user's installation is fingerprinted before and after.
RUNDIR=$(mktemp -d /tmp/versia-run.XXXXXX)
trap 'rm -rf "$RUNDIR"' EXIT
real_installs=("$HOME/VERSIA")
if [ -n "${VERSIA_ROOT:-}" ]; then
  real_installs+=("$VERSIA_ROOT/VERSIA")
fi
fingerprint() {
  local d
  for d in "${real_installs[@]}"; do
    if [ -e "$d" ] || [ -L "$d" ]; then
      echo "== $d"
      (cd "$d" && LC_ALL=C find . -printf '%p %y %s %m %l\n' | LC_ALL=C sort \
        && LC_ALL=C find . -type f -print0 | LC_ALL=C sort -z | xargs -0r sha256sum)
    else
      echo "== $d absent"
    fi
  done
}
fingerprint >"$RUNDIR/before.txt"
export HOME="$RUNDIR/home" VERSIA_ROOT="$RUNDIR/root"
export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share" XDG_CACHE_HOME="$HOME/.cache"
export XDG_STATE_HOME="$HOME/.local/state" XDG_CONFIG_DIRS="$RUNDIR/xdg" XDG_RUNTIME_DIR="$RUNDIR/runtime"
mkdir -p "$HOME" "$VERSIA_ROOT" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_STATE_HOME" \
  "$XDG_CONFIG_DIRS" "$XDG_RUNTIME_DIR"
chmod 0700 "$XDG_RUNTIME_DIR"

port_open() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
fatal() { echo "scripts/test.sh: $*" >&2; exit 1; }
skipped_servers=()

PGDIR=""
PGBIN=""
stop_postgres() {
  if [ -n "$PGDIR" ]; then
    su postgres -s /bin/sh -c "'$PGBIN/pg_ctl' -D '$PGDIR/data' -m fast -w stop" >/dev/null 2>&1 || true
    rm -rf "$PGDIR"
    PGDIR=""
  fi
}

FBPID=""
FBROOT=""
stop_server() {
  stop_postgres
  if [ -n "$FBPID" ]; then
    kill -TERM "$FBPID" 2>/dev/null || true
    # A server still winding down after 15 s is stopped for good: the run must end.
    for _ in $(seq 150); do
      kill -0 "$FBPID" 2>/dev/null || break
      sleep 0.1
    done
    if kill -0 "$FBPID" 2>/dev/null; then
      echo "Firebird server did not stop within 15 s: killed" >&2
      kill -KILL "$FBPID" 2>/dev/null || true
    fi
    wait "$FBPID" 2>/dev/null || true
    FBPID=""
  fi
}
cleanup() {
  stop_server
  rm -rf "$RUNDIR" "$FBROOT"
}
trap cleanup EXIT
trap 'cleanup; exit 130' INT TERM

if port_open 3050; then
  export VERSIA_TEST_FB_SERVER=127.0.0.1
  echo "Using the Firebird server already listening on 127.0.0.1:3050" >&2
elif [ "$root_user" -eq 1 ]; then
  [ -x /usr/sbin/firebird ] || fatal "no /usr/sbin/firebird although firebird3.0-server was to be installed"
  # The server's own root: Debian's files, with a configuration bound to 127.0.0.1
  # whatever /etc/hosts says "localhost" is.
  FBROOT=$(mktemp -d /tmp/versia-fb.XXXXXX)
  fbhome=/usr/lib/x86_64-linux-gnu/firebird/3.0
  for f in "$fbhome"/*; do
    [ "$(basename "$f")" = firebird.conf ] || ln -s "$f" "$FBROOT/"
  done
  { grep -v -E '^[[:space:]]*(RemoteBindAddress|RemoteServicePort)[[:space:]]*=' "$fbhome/firebird.conf"
    echo "RemoteBindAddress = 127.0.0.1"
    echo "RemoteServicePort = 3050"; } >"$FBROOT/firebird.conf"
  chmod 0755 "$FBROOT"
  # Lock files left by root's embedded runs would keep the server out of them.
  mkdir -p /tmp/firebird
  chown -R firebird:firebird /tmp/firebird
  chmod 0770 /tmp/firebird
  FIREBIRD="$FBROOT" setpriv --reuid=firebird --regid=firebird --init-groups /usr/sbin/firebird \
    >"$RUNDIR/firebird.out" 2>&1 &
  FBPID=$!
  for _ in $(seq 100); do
    port_open 3050 && break
    kill -0 "$FBPID" 2>/dev/null || break
    sleep 0.1
  done
  if ! port_open 3050; then
    cat "$RUNDIR/firebird.out" >&2
    tail -n 20 /var/log/firebird/firebird3.0.log 2>/dev/null >&2 || true
    fatal "the Firebird server did not open 127.0.0.1:3050 within 10 s (output and log above)"
  fi
  export VERSIA_TEST_FB_SERVER=127.0.0.1
  echo "Firebird server started on 127.0.0.1:3050 for the tests (pid $FBPID)" >&2
else
  skipped_servers+=("Firebird server: not root, so none started (scripts/test.sh as root starts one)")
fi

if [ "$root_user" -eq 1 ]; then
  PGBIN=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1) || true
  [ -n "$PGBIN" ] && [ -x "$PGBIN/initdb" ] \
    || fatal "no PostgreSQL initdb under /usr/lib/postgresql although postgresql was to be installed"
  PGDIR=$(mktemp -d /tmp/versia-pg.XXXXXX)
  chown postgres:postgres "$PGDIR"
  PGPASS='pa;ss}w{rd'
  if ! (cd /tmp && su postgres -s /bin/sh -c "'$PGBIN/initdb' -D '$PGDIR/data' -U postgres --auth-local=trust \
        --auth-host=scram-sha-256 >'$PGDIR/initdb.log' 2>&1 \
        && '$PGBIN/pg_ctl' -D '$PGDIR/data' -l '$PGDIR/server.log' -w \
             -o \"-c listen_addresses=127.0.0.1 -p 54329 -k '$PGDIR'\" start >/dev/null \
        && psql -q -h '$PGDIR' -p 54329 -U postgres -c \"CREATE ROLE segreteria LOGIN PASSWORD '$PGPASS'\" \
        && createdb -h '$PGDIR' -p 54329 -U postgres -O segreteria versia_sissi"); then
    cat "$PGDIR"/*.log >&2 || true
    fatal "PostgreSQL did not start on 127.0.0.1:54329 (its logs above)"
  fi
  export VERSIA_TEST_PG=127.0.0.1:54329 VERSIA_TEST_PG_DATABASE=versia_sissi
  export VERSIA_TEST_PG_USER=segreteria VERSIA_TEST_PG_PASSWORD="$PGPASS"
  echo "PostgreSQL started on 127.0.0.1:54329 for the ODBC tests" >&2
else
  skipped_servers+=("PostgreSQL: not root, so none started (scripts/test.sh as root starts one)")
fi

if [ "$SANITIZE" -eq 1 ]; then
  # Leaks inside the libraries we do not build (Firebird, the ODBC driver) are
  # listed, each with its reason, in the suppressions file.
  # intercept_tls_get_addr=0: GCC 12's runtime takes some dynamic thread-local blocks
  # for a header older glibc had and reads a bogus range from them, so the leak
  # check at exit crashes now and then ("Tracer caught signal 11").
  export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:check_initialization_order=1:intercept_tls_get_addr=0
  export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1:report_error_type=1
  export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
fi
status=0
(cd "$builddir" && ctest --output-on-failure --timeout 900 -j 2 --output-junit "$RUNDIR/ctest.xml" \
  --test-output-size-passed 16777216 --test-output-size-failed 16777216) || status=$?

# Nothing skipped goes unsaid: a test ctest skipped, and each case a test skipped itself.
skips=$(/usr/bin/python3 - "$RUNDIR/ctest.xml" <<'PY' || echo "(the test report could not be read)"
import sys, xml.etree.ElementTree as ET
try:
    cases = ET.parse(sys.argv[1]).getroot().iter("testcase")
except (OSError, ET.ParseError):
    sys.exit(0)
for case in cases:
    name = case.get("name")
    if case.get("status") == "notrun" or case.find("skipped") is not None:
        print(f"{name}: skipped by ctest")
    out = case.findtext("system-out") or ""
    for line in out.splitlines():
        if line.startswith("SKIP   :"):
            print(f"{name}: {line[8:].strip()}")
PY
)
if [ -n "$skips" ] || [ ${#skipped_servers[@]} -gt 0 ]; then
  echo "Skipped:" >&2
  for s in "${skipped_servers[@]}"; do echo "  $s" >&2; done
  [ -n "$skips" ] && sed 's/^/  /' <<<"$skips" >&2
fi

fingerprint >"$RUNDIR/after.txt"
if ! cmp -s "$RUNDIR/before.txt" "$RUNDIR/after.txt"; then
  diff "$RUNDIR/before.txt" "$RUNDIR/after.txt" >&2 || true
  fatal "the user's installation folder changed during the run (${real_installs[*]}): by a test, or by a VERSIA open meanwhile"
fi
exit "$status"
