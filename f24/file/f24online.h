#pragma once

#include "fixedrecord.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>

// The F24 online file: four fixed-width records (A, M, V, Z) of 1,898
// Windows-1252 characters each, every one closed by CR LF.
namespace f24online {

struct Result {
    QByteArray bytes;
    QString error; // Italian, for the user; set means no bytes
    bool ok() const { return error.isEmpty(); }
};

// The layout of the form in record V. "A" is the one the tax authority reads today;
// "3" is the older one, kept for whoever still needs it.
enum class Layout { A, Type3 };

// "A" or "3" (either case); nothing for any other text.
std::optional<Layout> layoutNamed(const QString &name);
QString layoutName(Layout layout);

// form: the editor's text of a column of table f24, by column name.
// ente: the paying body's row, lower-case column name -> value (invalid = NULL).
// The tax codes and the IBAN the file carries must pass their check digits.
Result build(const std::function<QString(const QString &column)> &form, const QVariantMap &ente, Layout layout);

// Where a section's amounts sit in record V, for whoever reads a file back.
// Offsets are from the start of a line; deduction is -1 where there is none.
struct SectionPlaces {
    int first, stride, lines;
    int debit, credit, deduction;
    int totals; // debit total, credit total, sign, balance: 15 + 15 + 1 + 15
};
// The six sections in form order.
QList<SectionPlaces> sectionPlaces(Layout layout);

// The columns of table f24 that record V of a layout holds, read back as the editor
// shows them: texts trimmed, zero-filled numbers as written, amounts "12,50". For the
// checker, which judges a file's lines by the same rules as a form's.
QHash<QString, QString> readForm(const QByteArray &recordV, Layout layout);

// Where record V of a layout holds a number: zero-filled digits, or (blankable) all
// blanks when the form leaves it empty. For the checker, which finds letters, blanks and
// left-aligned figures there.
struct NumberPlace {
    QString column;
    int pos, width;
    bool blankable;
};
QList<NumberPlace> numberPlaces(Layout layout);

// Records A and M as the writer fills them and the checker reads them. M differs by
// layout: the co-obligated tax code's alignment, and the debit IBAN of "A".
const fixedrecord::RecordTable &headerRecord();
const fixedrecord::RecordTable &payerRecord(Layout layout);

// Writes atomically (QSaveFile): never a partial file. False with the system's text in *error.
bool writeFile(const QString &path, const QByteArray &bytes, QString *error);

} // namespace f24online
