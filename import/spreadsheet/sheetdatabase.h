#pragma once

#include "workbook.h"

#include <QStringList>
#include <QVariantList>
#include <QHash>
#include <QVector>

struct sqlite3;

// A workbook as an in-memory SQL database, so the sources' SELECT texts written for
// the spreadsheet drivers run as written: one table "<sheet>$" per worksheet, the
// first row giving the column names (an empty one is F1, F2, ... by position), text
// compared without regard to case, int() and a round() that rounds half to even.
class SheetDatabase
{
public:
    explicit SheetDatabase(const Workbook &workbook); // throws SpreadsheetError
    // The text the tables may hold, as UTF-8, a repeated cell counted each time: far above a
    // list of 200,000 orders, far below a few repeated long cells of a small file made to
    // fill memory (a cell repeated is one string in the workbook, but a copy per row here).
    static constexpr qsizetype kMaxTextBytes = 256 * 1024 * 1024;
    ~SheetDatabase();
    SheetDatabase(const SheetDatabase &) = delete;
    SheetDatabase &operator=(const SheetDatabase &) = delete;

    // The table of a worksheet, quoted so that no character of the name (a "]", a
    // quote) can change the statement it is placed in.
    static QString table(const QString &sheet);
    bool hasTable(const QString &sheet) const;
    // The column names of a worksheet's table, as the first row gave them.
    QStringList columns(const QString &sheet) const;

    struct Result {
        QStringList columns; // as the select names them
        QVector<QVariantList> rows;
    };
    // Values come back as stored: numbers as double or qint64, dates as "yyyy-MM-dd",
    // texts as QString, NULL invalid. Throws SpreadsheetError with the reason.
    Result query(const QString &sql, const QVariantList &params = {}) const;

private:
    // The workbook's sheets into tables, in one transaction.
    void fill(const Workbook &workbook);
    void exec(const QString &sql);
    sqlite3 *m_db = nullptr;
    QHash<QString, QStringList> m_columns; // by lower-case sheet name
};
