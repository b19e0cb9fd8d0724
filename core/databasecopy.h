#pragma once

#include "versiaerror.h"
#include "fb/fbservice.h"

#include <QDate>
#include <QString>

#include <functional>

class FbDatabase;

// "Copia" and "Ripristino": dated backups of the database the connection file names,
// and a restore that can't lose the live data. The restore first rebuilds the chosen
// file into a new database beside the live one (a file that isn't a good backup stops
// there), then backs up the live database, and only then puts the restored one in its
// place: by renaming files on this PC, by a restore over it on a server (refused while
// other workstations are attached).
namespace databasecopy {

// For the user; the live database is as it was.
struct Failed : VersiaError {
    using VersiaError::VersiaError;
};

// The database's own path (a server's path for "host:path") and where its backups go:
// the folder Backup beside its folder Database.
QString databasePath(const QString &connection);
QString backupDir(const QString &connection);
// Writes a copy while the database stays in use; gives its path. Throws Failed. Each copy
// has a name of its own, backupDir + "dd-mm-yyyy-hhmmss.copia" (the day given, the time
// now). On this PC it is written whole or not at all, readable by its owner only, and then
// the folder keeps every copy of the last keepDays days and, of the months before, the
// last copy of each (pruneCopies).
QString copy(const QString &connection, const fbservice::Account &account, const QDate &day, int keepDays = 30);
// In folder, the program's own day copies ("dd-mm-yyyy[-hhmmss[-n]].copia") older than
// keepDays before today, except the last of each month, are removed, and what copies killed
// half-way left of them (".parziale"); nothing else is. Only for the process holding the database.
void pruneCopies(const QString &folder, const QDate &today, int keepDays);
// The copies in folder readable by their owner only (those of older releases were not).
void tightenCopies(const QString &folder);
// A copy into target, the same way; refuses the live database itself (under any name)
// and the program's folders Sys and Database. Gives the path written. Throws Failed.
QString copyTo(const QString &connection, const QString &target, const fbservice::Account &account);

// A proven copy put in place of a database file this PC can't open at all (missing, empty,
// truncated, not a database), where restore() has no live database to work with. The
// unusable file is kept beside it ("F24.FDB.inutilizzabile-<time>"): gives that name, empty
// when there was no file. Throws Failed, the file as it was.
QString restoreOverUnusable(const QString &backup, const QString &livePath, const fbservice::Account &account);

// A restore killed between its renames leaves this PC's database missing beside the
// copy it set aside: that copy goes back in place. Gives what to tell the user, empty
// when there was nothing to do. Throws Failed when it can't be put back.
QString recoverInterruptedRestore(const QString &livePath);

// Restores backup over the live database. db is the program's own connection; close
// ends it (with every transaction of the program) before the live file is replaced, and
// it stays closed (the program ends after). Gives the path of the copy of the live
// database taken just before. Throws Failed.
QString restore(const QString &backup, FbDatabase &db, const fbservice::Account &account,
                const std::function<void()> &close);

} // namespace databasecopy
