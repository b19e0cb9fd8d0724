#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite headless.
# Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
export QT_QPA_PLATFORM=offscreen
cd build
ctest --output-on-failure --timeout 900 -j 2
