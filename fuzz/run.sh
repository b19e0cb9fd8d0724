#!/usr/bin/env bash
# Runs each fuzz target for SECONDS (default 30) from the seeds in fuzz/seeds, growing its corpus
# in build-fuzz/corpus-NAME. Exits non-zero when a target crashes; the input that crashed it is
# left as build-fuzz/crash-* (add it to the target's seeds once fixed).
# Usage: fuzz/run.sh [SECONDS]   (after fuzz/build.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-30}"
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1:report_error_type=1
run() {
  local name="$1" seeds="$2"
  shift 2
  mkdir -p "build-fuzz/corpus-$name"
  echo "== $name: $seconds s" >&2
  "build-fuzz/fuzz/$name" -max_total_time="$seconds" -artifact_prefix=build-fuzz/ -print_final_stats=1 \
    "$@" "build-fuzz/corpus-$name" "$seeds"
}
run fuzz_taxcodetag fuzz/seeds/tag
# A spreadsheet is unzipped and loaded into SQLite: slower per input and larger in memory.
run fuzz_xlsx fuzz/seeds/xlsx -timeout=20 -rss_limit_mb=2048
