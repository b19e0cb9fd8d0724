#pragma once

#include "versiaerror.h"

#include <QString>

class DataModule;
class QTextStream;
class DbError;
struct Settings;

// Opening the database as both programs do: the workstation's settings, the connection
// file, the connection with the settings' account and timeout. The window and the
// command line differ only in what they do with a failure.
namespace session {

// A start that can't go on: the text the user is shown and, for the command line,
// the server's own words when they add something.
struct Failure : VersiaError {
    Failure(const QString &text, const QString &serverText = QString()) : VersiaError(text), detail(serverText) {}
    QString detail;
};

enum class ConnectionFile {
    WrittenWhenMissing, // the program's start: a missing file is written for this PC's database
    MustExist,          // the command line: a missing file is a mistake to say
};

// Settings, connection file, connection (throws Failure). dm.drive must be set. A
// restore killed half-way on this PC is mended first: gives what to tell the user
// about it, empty otherwise.
QString open(DataModule &dm, ConnectionFile file);
// A failure as the command line tells it: its text, then the server's words if any.
void report(const Failure &f, QTextStream &out);

// The connection alone, to connection with settings' account (throws Failure).
void connect(DataModule &dm, const QString &connection, const Settings &settings);

// "Connessione al database fallita!", and on a second line why, when it is one the
// user can act on: the file held by another program, a server that does not answer.
QString connectionFailedText(const DbError &e, const QString &connection, int timeoutSeconds);
// The database file itself is unusable (missing, empty, truncated, not a database) on this PC.
bool isUnusableFile(const DbError &e, const QString &connection);

} // namespace session
