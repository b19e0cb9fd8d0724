#pragma once

#include "fb/fbdataset.h"

// One store, one transaction: every statement run through it stays only when
// commit() is called; leaving the scope otherwise (an error, an early return)
// rolls all of them back, so a failed store never leaves half a record.
//
// Units of work nest: one opened while another is open on the same connection joins
// it, so several archive calls can make one store. A joined unit's commit() only says
// its part is whole; the outermost decides. A joined unit left without commit()
// spoils the whole: the outer commit() then rolls everything back and throws.
class UnitOfWork
{
public:
    explicit UnitOfWork(FbDatabase &db); // throws DbError when the transaction can't start
    ~UnitOfWork();
    UnitOfWork(const UnitOfWork &) = delete;
    UnitOfWork &operator=(const UnitOfWork &) = delete;

    // Runs one statement; gives its RETURNING row, if any. Throws DbError.
    FbRow exec(const QString &sql, const QVariantList &params = {});
    // Every row of a select, lower-case column name -> value.
    QList<QVariantMap> rows(const QString &select, const QVariantList &params = {});
    // A select's rows one at a time, by column position, read in place, none kept. Throws DbError.
    void each(const QString &select, const QVariantList &params, const std::function<void(const FbRowView &row)> &row);
    // One select prepared once and run with each list of params in turn: the rows of each
    // run, in order; columns, when given, gets the select's columns. Throws DbError.
    QList<QVector<FbRow>> runEach(const QString &select, const QList<QVariantList> &params,
                                  QVector<FbColumn> *columns = nullptr);
    void commit();

    FbTransaction &transaction() { return m_outer ? m_outer->transaction() : m_tr; }

private:
    FbDatabase &m_db;
    FbTransaction m_tr;
    UnitOfWork *m_outer = nullptr; // the unit this one joined
    bool m_committed = false;
    bool m_spoiled = false;        // a joined part was left unfinished
};
