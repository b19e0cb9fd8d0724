#pragma once

#include <QHash>
#include <QString>

class FbDatabase;

// The declared length in characters of every text column of a table, by
// lower-case column name, read from the statement's metadata alone. Stores
// check values against it, so an overlong value is refused with a message that
// names the field instead of the server's truncation error.
QHash<QString, int> textColumnLengths(FbDatabase &db, const QString &table);

// "Il campo comune (...) supera i 40 caratteri ammessi." when value is longer than
// the column holds, else an empty text.
QString overlongValue(const QHash<QString, int> &lengths, const QString &column, const QString &value);
