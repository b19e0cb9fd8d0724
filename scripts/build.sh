#!/usr/bin/env bash
# Configures and builds VERSIA in build/ (Release).
# Usage: scripts/build.sh [TARGET...]   (no target: everything, tests and benchmarks included)
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
targets=()
for t in "$@"; do
  targets+=(--target "$t")
done
# Two cores: keep the machine responsive for the tests that follow.
cmake --build build -j "${VERSIA_BUILD_JOBS:-2}" "${targets[@]}"
