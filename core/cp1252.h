#pragma once

#include <QByteArray>
#include <QString>

// Windows-1252 by hand. The telematic files and, on Windows, the tray tool's list are in this
// code page, and Qt has no named converter for it where it is built without ICU (on Windows);
// the records are also written a field at a time, where a converter per field costs more
// than the rest of the file.
namespace cp1252 {

// The byte of a character, or -1 when the code page lacks it (the five bytes it leaves
// undefined included).
int byteOf(QChar c);

// The character of a byte; the five undefined bytes give the control of the same number, as
// Windows reads them.
QChar charOf(unsigned char b);

QString decode(const QByteArray &bytes);

// The bytes of a text; false, with the index of the first character the code page lacks,
// when there is one.
bool encode(const QString &text, QByteArray *bytes, qsizetype *badIndex = nullptr);

} // namespace cp1252
