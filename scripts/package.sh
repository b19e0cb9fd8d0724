#!/usr/bin/env bash
# Builds the Debian package of VERSIA into build/: versia_<version>_amd64.deb.
# Installs what it needs (scripts/install-deps.sh --package), builds the programs and the
# user guide (Release), then lets CPack make the package from the install rules
# (packaging/CMakeLists.txt). Prints the package's path.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --package
scripts/build.sh VERSIA Vozorod versia-cli help_pdf package_files
(cd build && cpack -G DEB >/dev/null)
ls build/versia_*_amd64.deb
