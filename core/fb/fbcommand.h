#pragma once

#include "fbstatement.h"

// An SQL command run inside its own transaction (the caller starts and ends it).
class FbCommand
{
public:
    explicit FbCommand(FbTransaction &tr) : m_tr(tr), m_stmt(tr) {}

    void setText(const QString &sql) { m_sql = sql; }
    QString text() const { return m_sql; }
    FbTransaction &transaction() const { return m_tr; }

    // Prepares and runs the text; gives the RETURNING row, if the statement has one.
    FbRow execute(const QVariantList &params = {});
    void close() { m_stmt.free(); }

private:
    FbTransaction &m_tr;
    FbStatement m_stmt;
    QString m_sql;
};
