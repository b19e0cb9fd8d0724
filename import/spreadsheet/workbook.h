#pragma once

#include "versiaerror.h"
#include <QList>
#include <QString>
#include <QVariant>
#include <QVector>

#include <stdexcept>

// A spreadsheet as its cells hold it: worksheets in the file's order, each a grid
// of rows from the first, every cell typed (QString, double, QDate, QDateTime,
// bool; invalid when empty). Formula cells give the value the file stores for them.
struct Worksheet {
    QString name;
    QVector<QVector<QVariant>> rows;
};

struct Workbook {
    QList<Worksheet> sheets;
    const Worksheet *sheet(const QString &name) const; // case-insensitive; null when absent
};

// What can't be read, in Italian for the user (the file's name is added by the caller).
struct SpreadsheetError : VersiaError {
    using VersiaError::VersiaError;
};

// Reads .xls (Excel 97-2003), .xlsx and .ods by their content, whatever the file is
// called. Throws SpreadsheetError for a file that is no spreadsheet, a damaged or
// truncated one, or one protected by a password.
Workbook readWorkbook(const QString &path);

namespace spreadsheet {
// The readers behind readWorkbook, one per format.
Workbook readXlsx(const QString &path);
Workbook readOds(const QString &path);
Workbook readXls(const QString &path);
// The cells a sheet's grid may hold, empty ones before filled ones in a row included:
// far beyond any export of payment orders, so a file made to fill memory (a cell in
// the last column on every row, rows repeated a million times) is refused early.
constexpr qsizetype kMaxCells = 2'000'000;
class CellBudget
{
public:
    // Counts cells about to be held; throws SpreadsheetError past kMaxCells.
    void take(qsizetype cells);

private:
    qsizetype m_used = 0;
};

// A spreadsheet date serial (days since 30/12/1899, or 1/1/1904) as a date, or a
// date and time when it has a fraction of a day.
QVariant dateFromSerial(double serial, bool base1904 = false);
} // namespace spreadsheet
