#pragma once

#include "versiaerror.h"
#include <QString>
#include <stdexcept>

// The workstation's connection file: its first line is the Firebird connection
// string. Written once, in the embedded form, when missing; rewritten only when the
// user points the workstation at a server.
namespace connectionfile {

struct FileError : VersiaError {
    using VersiaError::VersiaError;
};

// Writes defaultLine + CRLF when the file is missing (writable by its owner only),
// then gives its first line.
// Throws FileError with the system's text when it can't be written or read.
QString readOrCreate(const QString &path, const QString &defaultLine, bool *created = nullptr);

// Replaces the file whole with line + CRLF (never half written). Throws FileError.
void rewrite(const QString &path, const QString &line);

// The line that points this workstation at the server the user typed: host + ":" +
// the database path of this installation, as the server is assumed to have the same
// layout; a text already holding "host:path" is taken as it is, and a path alone
// (back to this PC's own database) too. Empty when the text is neither.
QString serverLine(const QString &typed, const QString &databasePath);

// The first line of an existing file; an empty string when the file is missing.
// Throws FileError when it can't be read.
QString readExisting(const QString &path);

} // namespace connectionfile
