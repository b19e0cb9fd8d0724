#!/usr/bin/env bash
# Lays out the Windows program folder as the installer installs it:
#   the three programs, Help.pdf, the Qt DLLs and plugins with qt.conf, Qt's Italian texts,
#   fbclient.dll with the embedded engine (plugins/engine12.dll), firebird.msg and .conf,
#   ICU, sqlite, libsodium, libzip, the MinGW runtime, the icon.
# Usage: stage.sh STAGE BUILD_DIR FIREBIRD_PREFIX ICU_PREFIX   (after env.sh, in the same shell's
# environment: WIN_QT_PREFIX and the other prefixes, WIN_RUNTIME_DLLS)
set -euo pipefail
stage=$1 build=$2 fb=$3 icu=$4
cp "$build/app/VERSIA.exe" "$build/app/Vozorod.exe" "$build/cli/versia-cli.exe" "$build/app/Help.pdf" "$stage/"
cp "$build/app/versia.ico" "$stage/"
for m in Core Gui Widgets PrintSupport Sql Network; do
  cp "$WIN_QT_PREFIX/bin/Qt6$m.dll" "$stage/"
done
# Qt's plugins beside the programs (qt.conf): Firebird's engine shares the folder, as plugins/engine12.dll.
for d in platforms sqldrivers styles imageformats tls; do
  [ -d "$WIN_QT_PREFIX/plugins/$d" ] || continue
  mkdir -p "$stage/plugins/$d"
  find "$WIN_QT_PREFIX/plugins/$d" -maxdepth 1 -name '*.dll' ! -name '*d.dll' -exec cp {} "$stage/plugins/$d/" \;
done
printf '[Paths]\nPrefix=.\nPlugins=plugins\nTranslations=translations\n' >"$stage/qt.conf"
mkdir -p "$stage/translations"
cp /usr/share/qt6/translations/qtbase_it.qm "$stage/translations/"
cp -r "$fb/bin/." "$stage/"
cp "$icu"/bin/icu*.dll "$stage/"
for p in "$WIN_SQLITE_PREFIX" "$WIN_SODIUM_PREFIX" "$WIN_ZIP_PREFIX"; do
  find "$p/bin" -maxdepth 1 -name '*.dll' -exec cp {} "$stage/" \;
done
for dll in $WIN_RUNTIME_DLLS; do
  cp "$dll" "$stage/"
done
# Debian's MinGW runtime comes unstripped (libstdc++ 24 MB).
x86_64-w64-mingw32-strip --strip-unneeded "$stage"/*.exe "$stage"/*.dll "$stage"/plugins/*.dll "$stage"/plugins/*/*.dll
