#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer and AddressSanitizer in build-fuzz/.
# Not part of CI. Usage: fuzz/build.sh, then for example:
#   build-fuzz/fuzz_xlsx -max_total_time=600 build-fuzz/corpus-xlsx fuzz/seeds/xlsx
#   build-fuzz/fuzz_taxcodetag -max_total_time=600 build-fuzz/corpus-tag fuzz/seeds/tag
set -euo pipefail
cd "$(dirname "$0")/.."
out=build-fuzz
mkdir -p "$out"
flags="-g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -std=c++17 -fPIC"
inc="-Icore -Iimport -Iimport/spreadsheet $(pkg-config --cflags Qt6Core libzip freexl sqlite3)"
libs="$(pkg-config --libs Qt6Core libzip freexl sqlite3)"
common="core/decimal.cpp import/paymentorderlist.cpp import/taxcodetag.cpp"
sheets="import/spreadsheet/workbook.cpp import/spreadsheet/zipfile.cpp import/spreadsheet/xlsxreader.cpp
        import/spreadsheet/odsreader.cpp import/spreadsheet/xlsreader.cpp import/spreadsheet/sheetdatabase.cpp"
# The tag check without its database part (tagcheckdb.cpp): the target gives it tables of its own.
clang++ $flags $inc fuzz/fuzz_taxcodetag.cpp import/tagcheck.cpp $common $libs -o "$out/fuzz_taxcodetag"
clang++ $flags $inc fuzz/fuzz_xlsx.cpp $common $sheets $libs -o "$out/fuzz_xlsx"
echo "built $out/fuzz_taxcodetag $out/fuzz_xlsx"
