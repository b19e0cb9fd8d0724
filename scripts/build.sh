#!/usr/bin/env bash
# Configures and builds VERSIA in build/ (Release).
# Usage: scripts/build.sh [--sanitize] [TARGET...]   (no target: everything, tests and benchmarks included)
#   --sanitize  builds in build-asan/ instead, with AddressSanitizer and UndefinedBehaviorSanitizer
#               (VERSIA_SANITIZE), optimised at -O1 with line tables for readable stack traces.
# With CI=true any compiler warning is an error (VERSIA_WERROR); a developer's newer compiler
# may warn about something new, which should not stop a local build.
set -euo pipefail
cd "$(dirname "$0")/.."
werror=OFF
if [ "${CI:-}" = true ]; then
  werror=ON
fi
if [ "${1:-}" = "--sanitize" ]; then
  shift
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1" \
    -DVERSIA_SANITIZE=ON -DVERSIA_WERROR="$werror" >/dev/null
  dir=build-asan
else
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DVERSIA_WERROR="$werror" >/dev/null
  dir=build
fi
targets=()
for t in "$@"; do
  targets+=(--target "$t")
done
# Two cores: keep the machine responsive for the tests that follow.
cmake --build "$dir" -j "${VERSIA_BUILD_JOBS:-2}" "${targets[@]}"
