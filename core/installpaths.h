#pragma once

#include <QString>

// Every file of the program lives under drive + "VERSIA/". drive is the folder named
// by VERSIA_ROOT when it is set; otherwise, on Windows, the first three characters of
// the executable's folder (C:\), elsewhere the user's home folder.
namespace installpaths {

QString computeDrive(const QString &executableDir);

QString installDir(const QString &drive);     // drive + "VERSIA/"
QString sysDir(const QString &drive);         // .../Sys/
QString databaseDir(const QString &drive);
QString backupDir(const QString &drive);
QString f24OnlineDir(const QString &drive);
QString databaseFile(const QString &drive);   // .../Database/F24.FDB
QString databaseBuildFile(const QString &drive); // .../Database/F24.FDB.tmp: a database being built
QString connectionFile(const QString &drive); // .../Sys/F24.cnt
QString settingsFile(const QString &drive);   // .../Sys/versia.ini
QString bilFile(const QString &drive);        // .../Sys/Bil.txt
QString vozorodList(const QString &drive);    // .../Sys/Vozorod.txt: the tax codes with their tags

// A file the program ships (the user guide, Help.pdf): beside the programs in the build
// tree, or in the data folder of an installed package (<prefix>/share/versia beside
// <prefix>/bin). Where neither holds it, the path beside the programs, for the message.
QString programFile(const QString &executableDir, const QString &name);

} // namespace installpaths
