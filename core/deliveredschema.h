#pragma once

#include <QString>
#include <QStringList>

// The delivered database, built from the versioned schema and data files that
// travel inside the program (schema.sql, regioni.tsv, modalita.tsv, comuni.tsv).
namespace deliveredschema {

// Splits an isql-style script: statements end with the terminator, which
// "SET TERM x y" changes; whole-line "--" comments are dropped.
QStringList splitScript(const QString &script);

// Creates the database file at path and fills it. Refuses an existing file;
// on any failure removes what it created. Throws DbError or std::runtime_error.
void build(const QString &path, const QString &user, const QString &password);

// One data file: header line of column names, then tab-separated rows (UTF-8).
struct DataFile {
    QStringList columns;
    QList<QStringList> rows;
};
DataFile readDataFile(const QString &resourcePath);

} // namespace deliveredschema
