#pragma once

#include <QString>
#include <QStringList>

// Firebird's backup and restore services, on the engine of this process for a bare
// path, on the server for "host:path". Backups are ordinary Firebird backups (gbak
// reads and restores them). Each call reads the service's verbose output to its end
// and gives it back; a failure throws DbError with the server's text.
namespace fbservice {

struct Account {
    QString user, password;
};

// The database (a connection string) into backupFile (a path where the engine, or the
// server, writes).
QStringList backup(const QString &database, const QString &backupFile, const Account &account);
// backupFile into the database (a connection string): a new database, or, with replace,
// over an existing one that nobody is attached to.
QStringList restore(const QString &backupFile, const QString &database, bool replace, const Account &account);

// The database in "single" shutdown: one attachment of the owner at a time, which each
// following service call takes in turn. Refused (DbError) while others are attached.
void shutdownSingle(const QString &database, const Account &account);
// From "single" to "full" shutdown: no attachment at all, as a restore over it wants.
void shutdownFull(const QString &database, const Account &account);
// The database back online, for everybody.
void bringOnline(const QString &database, const Account &account);

// The header page's "Next transaction": read from the file, so also in "full" shutdown,
// and without an attachment of its own. Throws DbError when it can't be read.
qint64 nextTransaction(const QString &database, const Account &account);

// Firebird's online validation of the database: every page of every table and index
// read; gives the service's report ("Relation 128 (F24) is ok", or the errors found).
QStringList validate(const QString &database, const Account &account);

} // namespace fbservice
