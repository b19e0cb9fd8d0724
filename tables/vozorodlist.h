#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The tax-code list the tray tool offers: one line per tax code, its description,
// two blanks and the tag to paste in brackets. Lines ended by CR LF, rewritten whole,
// in the one encoding both programs use: the Windows code page on Windows, UTF-8 elsewhere.
namespace vozorodlist {

struct Row {
    QString codice, tributo, sezione;
};

// The tag of a code: "$F24-code$"; regional codes name the region (or REGIONE),
// local ones COMUNE, VMCF CODICE: when several apply, the later one wins.
QString tag(const Row &row, const QString &region);
// The lines of the list, in the rows' order.
QStringList lines(const QList<Row> &rows, const QString &region);
// Writes the lines to path whole or not at all; false with the reason.
bool write(const QString &path, const QStringList &lines, QString *error);
// The lines of the file; false with the reason when it can't be read.
bool read(const QString &path, QStringList *lines, QString *error);

} // namespace vozorodlist
