#pragma once

#include <QString>
#include <QList>
#include <QPair>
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

// What the current schema holds, read from schema.sql (built at the latest version):
// its tables, its triggers, and the sequence that numbers each table's id.
struct Objects {
    QStringList tables;
    QStringList triggers;
    QList<QPair<QString, QString>> numbering; // table, sequence
};
Objects objects();

// One data file: header line of column names, then tab-separated rows (UTF-8).
struct DataFile {
    QStringList columns;
    QList<QStringList> rows;
};
DataFile readDataFile(const QString &resourcePath);

} // namespace deliveredschema
