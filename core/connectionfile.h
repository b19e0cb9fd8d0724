#pragma once

#include <QString>
#include <stdexcept>

// The workstation's connection file: its first line is the Firebird connection
// string. Written once, in the embedded form, when missing; never rewritten.
namespace connectionfile {

struct FileError : std::runtime_error {
    explicit FileError(const QString &text) : std::runtime_error(text.toStdString()), text(text) {}
    QString text;
};

// Writes defaultLine + CRLF when the file is missing (writable by its owner only),
// then gives its first line.
// Throws FileError with the system's text when it can't be written or read.
QString readOrCreate(const QString &path, const QString &defaultLine, bool *created = nullptr);

// The first line of an existing file; an empty string when the file is missing.
// Throws FileError when it can't be read.
QString readExisting(const QString &path);

} // namespace connectionfile
