#pragma once

#include "fbstatement.h"

#include <QSet>
#include <QStringList>
#include <QVariantMap>

#include <optional>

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

    void setSelectText(const QString &sql)
    {
        m_sql = sql;
        m_rowsSql.clear();
        m_changesSql.clear();
    }
    QString selectText() const { return m_sql; }

    void open(const QVariantList &params = {}); // throws DbError; positions on the first row
    // For long archive lists: open() reads only the keys, in the list's order, with
    // keysSelect; a row's columns are read when first asked for, a block of rows at
    // a time, with rowsSelect, which takes the first and the last key of the block and
    // gives their whole rows (the key column among them) in the same order. Every
    // column stays available; the cost of opening no longer grows with the width.
    void setKeyedSelect(const QString &keysSelect, const QString &rowsSelect, const QString &keyColumn);
    bool isKeyed() const { return !m_rowsSql.isEmpty(); }
    // A keyed list whose table logs the keys its transactions change: once open, reopen()
    // reads only the keys changed since the list last read, so its cost follows what
    // changed, not the table's size. horizonSelect gives two transaction numbers: one no
    // transaction still running is below (read before the keys, the next reopen counts
    // changes from it) and one no committed transaction reaches. changesSelect takes the
    // first as read last time and the second as read now (entries numbered beyond it come
    // from before a restore, which numbers transactions again) and gives each key changed,
    // then the keys select's columns as they are now (all NULL for a row gone). The keys
    // select must give integer keys in ascending order; its further columns are kept
    // per key (keyValue()).
    void setChangeLog(const QString &changesSelect, const QString &horizonSelect)
    {
        m_changesSql = changesSelect;
        m_horizonSql = horizonSelect;
    }
    // Column column of the keys select for row, read with the keys.
    QVariant keyValue(int row, int column) const { return m_keyRows.value(row).value(column); }
    // Runs the same select with the same parameters again, to see what changed.
    void reopen();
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
    QVariant value(int row, int column) const;
    // A row as lower-case column name -> value (the shape form models and printouts take).
    QVariantMap rowMap(int row) const;

    // Orders the rows by a column (nulls first, then numbers, amounts and dates by
    // value, texts ignoring case), equal rows kept in their order; the current row
    // stays on its record. A keyed list reads every row first. Gives where each row
    // went (old row -> new row), or nothing when a row could not be read.
    std::optional<QVector<int>> sortBy(int column, bool descending);

    // Moves to the first row whose column equals value; texts compare case-insensitively on request.
    bool locate(const QString &name, const QVariant &value, bool caseInsensitive = false);

private:
    void openKeyed();
    // The keys changed since the last read applied to the keys held; false when the list
    // must be read whole instead.
    bool followChanges();
    // One statement's rows (and columns, when asked), in the dataset's transaction.
    QVector<FbRow> fetch(const QString &sql, const QVariantList &params, QVector<FbColumn> *columns, bool run) const;
    // The row's columns, read with their block when not read yet; false when they can't be.
    bool ensureRow(int row) const;

    FbTransaction &m_tr;
    QString m_sql;
    QString m_rowsSql;
    QString m_keyColumn;
    QVector<QVariant> m_keys;
    QVector<FbRow> m_keyRows; // the keys select's rows, the key first
    QString m_changesSql, m_horizonSql;
    QVariant m_horizon;       // where the changes not yet read begin
    bool m_sorted = false;    // rows reordered by sortBy: keys no longer ascending
    mutable QSet<int> m_unreadable; // first rows of the blocks whose read failed
    QVariantList m_params;
    bool m_open = false;
    QVector<FbColumn> m_columns;
    mutable QVector<FbRow> m_rows; // a keyed list's unread rows are empty
    int m_cur = -1;
};
