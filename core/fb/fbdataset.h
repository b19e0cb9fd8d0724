#pragma once

#include "fbstatement.h"

#include <QStringList>
#include <QVariantMap>

// A read-only result held in memory: the select text is set by the screen, open()
// fetches every row (CHAR values without trailing blanks, NULL kept apart from
// empty) and frees the statement, so an open dataset holds no lock on metadata
// and no transaction open.
// Columns are found by name without regard to case.
class FbDataset
{
public:
    explicit FbDataset(FbTransaction &tr) : m_tr(tr) {}
    ~FbDataset();
    FbDataset(const FbDataset &) = delete;
    FbDataset &operator=(const FbDataset &) = delete;

    void setSelectText(const QString &sql) { m_sql = sql; }
    QString selectText() const { return m_sql; }

    void open(const QVariantList &params = {}); // throws DbError; positions on the first row
    // Runs the same select with the same parameters again, to see what changed.
    void reopen() { open(QVariantList(m_params)); }
    void close();
    bool isOpen() const { return m_open; }

    const QVector<FbColumn> &columns() const { return m_columns; }
    QStringList fieldNames() const;
    int fieldIndex(const QString &name) const; // -1 when absent
    bool hasField(const QString &name) const { return fieldIndex(name) >= 0; }

    int recordCount() const { return m_rows.size(); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    int recNo() const { return m_cur; } // -1 when there are no rows
    void setRecNo(int row);
    void first() { setRecNo(0); }
    void last() { setRecNo(m_rows.size() - 1); }
    bool next();  // false at the last row
    bool prior(); // false at the first row

    // Current row; an unknown column throws DbError like any database read.
    QVariant value(const QString &name) const;
    bool isNull(const QString &name) const { return !value(name).isValid(); }
    QVariant value(int row, int column) const { return m_rows.at(row).at(column); }
    // A row as lower-case column name -> value (the shape form models and printouts take).
    QVariantMap rowMap(int row) const;

    // Moves to the first row whose column equals value; texts compare case-insensitively on request.
    bool locate(const QString &name, const QVariant &value, bool caseInsensitive = false);

private:
    FbTransaction &m_tr;
    QString m_sql;
    QVariantList m_params;
    bool m_open = false;
    QVector<FbColumn> m_columns;
    QVector<FbRow> m_rows;
    int m_cur = -1;
};
