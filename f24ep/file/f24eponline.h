#pragma once

#include "f24online.h"

#include <QString>
#include <QVariantMap>
#include <functional>

// The F24 EP online file: records A, M, V, Z of 1,898 Windows-1252 characters,
// each closed by CR LF, written with f24online::writeFile.
namespace f24eponline {

// form: the editor's text of a column of table f24_ep, by lower-case column name.
// ente: the paying body's row, lower-case column name -> value (invalid = NULL).
f24online::Result build(const std::function<QString(const QString &column)> &form, const QVariantMap &ente);

// Records A and M as the writer fills them and the checker reads them.
const fixedrecord::RecordTable &headerRecord();
const fixedrecord::RecordTable &payerRecord();

// Where record V's amounts sit, for the writer and whoever reads a file back.
struct Places {
    static constexpr int firstLine = 123, lineLength = 71;
    static constexpr int debit = 41, credit = 56; // from the start of a line
    static constexpr int totalDebit = 1743, totalCredit = 1758, sign = 1773, balance = 1774;
};

// "F24EP-7.f24" for form 7.
QString proposedName(const QString &id);

} // namespace f24eponline
