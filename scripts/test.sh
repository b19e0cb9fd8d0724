#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite headless.
# Exits non-zero on any failure.
# Usage: scripts/test.sh [--sanitize]
#   --sanitize  builds in build-asan/ with AddressSanitizer and UndefinedBehaviorSanitizer and runs
#               the suite there: the first memory error, undefined behaviour or leak fails its test.
#               The programs the tests start (versia-cli, the database holder) inherit the options.
#
# The tests of several workstations sharing one database need a Firebird server:
# as root this script starts one on 127.0.0.1:3050 (user firebird, account
# SYSDBA/masterkey), tells the tests with VERSIA_TEST_FB_SERVER=localhost, and
# stops it at the end, also on failure. A server already listening there is used
# as it is. Without either, those tests are skipped.
# The SISSI source is also read through PostgreSQL's ODBC driver: as root this script
# makes a throwaway PostgreSQL cluster (as the postgres user, which initdb requires)
# listening on 127.0.0.1:54329 only, with a login whose password holds ";" and braces,
# tells the tests with VERSIA_TEST_PG*, and removes it at the end.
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

port_open() { (exec 3<>/dev/tcp/127.0.0.1/3050) 2>/dev/null; }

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
trap stop_server EXIT
trap 'stop_server; exit 130' INT TERM

if port_open; then
  export VERSIA_TEST_FB_SERVER=localhost
  echo "Using the Firebird server already listening on 127.0.0.1:3050" >&2
elif [ "$(id -u)" -eq 0 ] && [ -x /usr/sbin/firebird ]; then
  # Lock files left by root's embedded runs would keep the server out of them.
  mkdir -p /tmp/firebird
  chown -R firebird:firebird /tmp/firebird
  chmod 0770 /tmp/firebird
  setpriv --reuid=firebird --regid=firebird --init-groups /usr/sbin/firebird &
  FBPID=$!
  for _ in $(seq 100); do
    port_open && break
    sleep 0.1
  done
  if port_open; then
    export VERSIA_TEST_FB_SERVER=localhost
    echo "Firebird server started on 127.0.0.1:3050 for the tests (pid $FBPID)" >&2
  else
    echo "Firebird server did not open port 3050: its tests are skipped" >&2
    stop_server
  fi
else
  echo "No Firebird server (run as root to start one): its tests are skipped" >&2
fi

if [ "$(id -u)" -eq 0 ] && PGBIN=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1) \
   && [ -x "$PGBIN/initdb" ]; then
  PGDIR=$(mktemp -d /tmp/versia-pg.XXXXXX)
  chown postgres:postgres "$PGDIR"
  PGPASS='pa;ss}w{rd'
  if (cd /tmp && su postgres -s /bin/sh -c "'$PGBIN/initdb' -D '$PGDIR/data' -U postgres --auth-local=trust \
        --auth-host=scram-sha-256 >'$PGDIR/initdb.log' 2>&1 \
        && '$PGBIN/pg_ctl' -D '$PGDIR/data' -l '$PGDIR/server.log' -w \
             -o \"-c listen_addresses=127.0.0.1 -p 54329 -k '$PGDIR'\" start >/dev/null \
        && psql -q -h '$PGDIR' -p 54329 -U postgres -c \"CREATE ROLE segreteria LOGIN PASSWORD '$PGPASS'\" \
        && createdb -h '$PGDIR' -p 54329 -U postgres -O segreteria versia_sissi"); then
    export VERSIA_TEST_PG=127.0.0.1:54329 VERSIA_TEST_PG_DATABASE=versia_sissi
    export VERSIA_TEST_PG_USER=segreteria VERSIA_TEST_PG_PASSWORD="$PGPASS"
    echo "PostgreSQL started on 127.0.0.1:54329 for the ODBC tests" >&2
  else
    echo "PostgreSQL did not start: its ODBC tests are skipped" >&2
    cat "$PGDIR"/*.log >&2 || true
    stop_postgres
  fi
else
  echo "No PostgreSQL server (run as root to start one): its ODBC tests are skipped" >&2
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
cd "$builddir"
ctest --output-on-failure --timeout 900 -j 2
