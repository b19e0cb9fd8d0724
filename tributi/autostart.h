#pragma once

#include <QString>

// Starting the tray tool at logon. On Linux an XDG autostart entry: the system's
// (every user) when this user may write it, else the user's own; turning it off
// marks the entry Hidden. The folders follow XDG_CONFIG_DIRS and XDG_CONFIG_HOME.
// An installed program (the package's <prefix>/bin, with the menu's desktop entry in
// <prefix>/share/applications) starts from a copy of that entry, under its name; a
// program elsewhere (the build tree) from an entry of its own naming its path.
// On Windows the value "VERSIA" of the user's Run key, turned off by pointing it at a
// file that does not exist.
namespace autostart {

// The entry file this workstation uses now for program (system-wide when writable).
QString entryPath(const QString &program);
// The menu's desktop entry installed with program, or empty when there is none.
QString installedEntry(const QString &program);
// Writes the entry starting program; false with the reason.
bool enable(const QString &program, QString *error);
// Marks the entry hidden (the file stays); false with the reason.
bool disable(const QString &program, QString *error);

} // namespace autostart
