#!/usr/bin/env bash
# Runs each fuzz target (after fuzz/build.sh) in two steps, under the same limits:
#   1. every seed (fuzz/seeds/...) and every input its corpus saved before, once each, so an
#      input that once failed fails again here before any fuzzing;
#   2. SECONDS of fuzzing (default 30) from them, growing the corpus in build-fuzz/corpus-NAME.
# A crash, an input over the target's time limit or past its memory limit fails the run. Every
# such input, and every slow one libFuzzer reports, is kept in build-fuzz/findings/NAME/ and
# printed below (path and base64), to replay with build-fuzz/fuzz/NAME FILE. Once mended, it
# goes into the target's seeds.
# Usage: fuzz/run.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-30}"
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1:report_error_type=1

show_findings() {
  local dir="$1" f
  for f in "$dir"/*; do
    [ -f "$f" ] || continue
    echo "-- finding: $f ($(stat -c %s "$f") bytes)" >&2
    base64 -w 76 "$f" >&2
  done
}

# run NAME SEEDS TIMEOUT_S RSS_MB
run() {
  local name="$1" seeds="$2" timeout="$3" rss="$4" rc=0
  local bin="build-fuzz/fuzz/$name" corpus="build-fuzz/corpus-$name" findings="build-fuzz/findings/$name"
  mkdir -p "$corpus" "$findings"
  local limits=(-timeout="$timeout" -rss_limit_mb="$rss" -report_slow_units=$((timeout / 4 + 1))
                -artifact_prefix="$findings/" -print_final_stats=1)
  echo "== $name: replaying $(find "$seeds" "$corpus" -type f | wc -l) seeds and saved inputs" >&2
  "$bin" -runs=0 "${limits[@]}" "$corpus" "$seeds" || rc=$?
  if [ "$rc" -eq 0 ]; then
    echo "== $name: fuzzing $seconds s (time limit ${timeout} s, memory ${rss} MB an input)" >&2
    "$bin" -max_total_time="$seconds" "${limits[@]}" "$corpus" "$seeds" || rc=$?
  fi
  show_findings "$findings"
  if [ "$rc" -ne 0 ]; then
    echo "== $name failed (libFuzzer's exit $rc); its input is among the findings above" >&2
    return "$rc"
  fi
}

# The limits bound the worst input the readers accept, measured under the sanitizers on
# 2 cores (fuzz/README.md), with room for a busy machine.
# A tag is a line of text: the parser and the check are linear in it.
run fuzz_taxcodetag fuzz/seeds/tag 10 2048
# A spreadsheet is unzipped and loaded into SQLite: up to 2 million cells and 256 MB of text.
run fuzz_xlsx fuzz/seeds/xlsx 60 3072
