#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

namespace wholefile {

// Writes bytes to path whole or not at all: beside it under another name, every write
// checked, flushed to disk, then renamed over it. On failure the earlier file is untouched
// and the temporary one removed; *why (when given) says the cause in Italian. What is not a
// regular file or a new name (a link, a folder, a device, a FIFO) is never written.
// permissions, when given, are the new file's before a byte of it is written.
bool write(const QString &path, const QByteArray &bytes, QString *why,
           QFileDevice::Permissions permissions = QFileDevice::Permissions());

// Why path is no file to read whole at a start (a FIFO would hold it for ever, a huge file
// fill the memory): "non è un file", "troppo grande", or empty when it is one.
QString notASmallFile(const QString &path, qint64 maxBytes);

} // namespace wholefile
