#pragma once

#include <QString>
#include <QStringList>

// Where an output the user names (a telematic file, a PDF) must never go.
namespace outputguard {

// Why path must not be written, or an empty text. Refused: the live database of connection
// (also through another name; a server's is not on this PC), anything in the installation's
// Sys or Database folder, one of the inputs being read, and whatever is not a regular file or
// a new name: a folder, a device, a FIFO, a symbolic link (the writer would replace what it
// points at).
QString refusal(const QString &path, const QString &drive, const QString &connection,
                const QStringList &inputs = QStringList());

} // namespace outputguard
