#pragma once

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariantList>

class FbDatabase;

// The declared length in characters of every text column of a table, by
// lower-case column name, read from the statement's metadata alone. Stores
// check values against it, so an overlong value is refused with a message that
// names the field instead of the server's truncation error.
QHash<QString, int> textColumnLengths(FbDatabase &db, const QString &table);

// The values of a row to store, by column, in the statement's order.
using ColumnValues = QList<QPair<QString, QString>>;
// The values as statement parameters, once each has been checked against its
// column: an overlong one throws StoreRefused ("Il campo comune (...) supera i 40
// caratteri ammessi: dati non memorizzati.").
QVariantList checkedValues(FbDatabase &db, const QString &table, const ColumnValues &values);
