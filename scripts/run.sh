#!/usr/bin/env bash
# Installs what is missing, builds, creates the installation folder with the
# delivered database when it is missing, and starts VERSIA.
# The installation folder is $VERSIA_ROOT/VERSIA, or ~/VERSIA when VERSIA_ROOT is unset.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh VERSIA Vozorod versia-cli help_pdf
./build/cli/versia-cli init
exec ./build/app/VERSIA "$@"
