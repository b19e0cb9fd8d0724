#!/usr/bin/env bash
# One version number: project()'s, which the programs answer to --version, and which the
# changelog's newest entry, the AppStream file's newest release and the manual pages carry.
# Usage: check_version.sh SOURCE_DIR BUILD_DIR VERSION
set -euo pipefail
src=$1 build=$2 version=$3
fail() { echo "FAIL: $*"; exit 1; }

top=$(sed -n '1s/^versia (\([^)]*\)).*/\1/p' "$src/packaging/changelog")
[ "$top" = "$version" ] || fail "packaging/changelog's newest entry is $top, the project is $version"
release=$(grep -o '<release version="[^"]*"' "$src/packaging/it.scuola.versia.metainfo.xml" | head -n 1 | cut -d'"' -f2)
[ "$release" = "$version" ] || fail "the AppStream file's newest release is $release, the project is $version"
for page in VERSIA Vozorod versia-cli; do
  head -n 1 "$build/packaging/$page.1" | grep -qF "\"VERSIA $version\"" || fail "$page.1 does not say VERSIA $version"
done
# Without a display: --version opens no window.
for program in app/VERSIA app/Vozorod cli/versia-cli; do
  name=$(basename "$program")
  said=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$build/$program" --version) \
    || fail "$name --version failed"
  [ "$said" = "$name $version" ] || fail "$name --version says \"$said\", not \"$name $version\""
done
echo "version $version everywhere"
