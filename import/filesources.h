#pragma once

#include "paymentorderlist.h"
#include "sheetdatabase.h"

#include <QStringList>

#include <optional>

// The payment-order lists of the spreadsheet exports: the Axios file, the Argo file,
// SIDI and the Emilia-Romagna file. Each builds its SELECT text the way the spreadsheet
// drivers took it, and runs it on the workbook's SQL database.
namespace filesources {

// "AND ((C=12) OR (C=15)) " keeping only the listed orders; empty when none is listed.
// quoted: the numbers are texts (SIDI commitments).
QString exclusionClause(const QString &column, const QStringList &kept, bool quoted = false);
// "AND UPPER(C) LIKE '%$F24-%' ": only orders whose searched column carries a tag, in either case.
QString sourceFilter(const QString &column);

enum class Kind { Mandato, Impegno };

struct Range {
    int from;
    int to;
};

// Axios spreadsheet: the worksheet named like the file; orders or commitments of a year
// within a number range. dove_pag "2" searches the orders' notes.
QString axiosSql(const QString &sheet, Kind kind, const Range &range, int year, const QString &dovePag,
                 const QStringList &kept = {});

// Argo spreadsheet: the remittance lists of a year, highest first, and the orders of one
// list (an empty list number means every list of the year).
QString argoListsSql(const QString &sheet, int year);
QString argoSql(const QString &sheet, const QString &distinta, int year, const QString &dovePag,
                const QStringList &kept = {});

// SIDI: "Lista mandati", or a commitment worksheet ("Lista impegni", "Lista Impegni Non
// Esauriti") with an optional number range. Throws SpreadsheetError for another worksheet.
QString sidiSql(Kind kind, const QString &commitmentSheet, const std::optional<Range> &range,
                const QStringList &kept = {});
const QStringList &sidiCommitmentSheets();

// The regional accounting file: worksheet Sheet1.
QString emiliaRomagnaSql(const QStringList &kept = {});

// A query's rows as a payment-order list, typed: the number a whole number (a text where
// the source keeps it so), the amount exact with its decimals, the date a date (also
// when the cell holds eight digits yyyymmdd), the other columns as read.
PaymentOrderList typedList(const SheetDatabase::Result &result);

// The worksheet the Axios and Argo files are read from: the file's name without folders
// and extension.
QString worksheetOfFile(const QString &path);

} // namespace filesources
