#!/usr/bin/env bash
# Builds the fuzz targets (CMake option VERSIA_FUZZ: clang's libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) in build-fuzz/: build-fuzz/fuzz/fuzz_taxcodetag and build-fuzz/fuzz/fuzz_xlsx.
# Run them with fuzz/run.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-fuzz -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1" -DVERSIA_FUZZ=ON >/dev/null
cmake --build build-fuzz -j "${VERSIA_BUILD_JOBS:-2}" --target fuzz_taxcodetag --target fuzz_xlsx
