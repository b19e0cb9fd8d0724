#pragma once

#include "fb/fbdataset.h"

// One store, one transaction: every statement run through it stays only when
// commit() is called; leaving the scope otherwise (an error, an early return)
// rolls all of them back, so a failed store never leaves half a record.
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
    void commit();

    FbTransaction &transaction() { return m_tr; }

private:
    FbTransaction m_tr;
};
