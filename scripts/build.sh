#!/usr/bin/env bash
# Configures and builds VERSIA in build/ (Release). Usage: scripts/build.sh
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
# Two cores: keep the machine responsive for the tests that follow.
cmake --build build -j "${VERSIA_BUILD_JOBS:-2}"
