/*
 * Runs SQL in a single transaction per connection, using the connection's openWork pointer to tell
 * whether one is already under way. With the pointer null, the constructor starts m_tr and
 * registers itself; otherwise its own m_tr stays unstarted and statements go through the outer
 * unit's transaction().
 */
#include "unitofwork.h"

#include "fb/fbstatement.h"

UnitOfWork::UnitOfWork(FbDatabase &db) : m_db(db), m_tr(db), m_outer(db.openWork)
{
    if (m_outer)
        return;
    m_tr.start();
    m_db.openWork = this;
}

UnitOfWork::~UnitOfWork()
{
    // openWork names the outermost unit, so a unit nested three deep marks that one directly.
    if (m_outer) {
        if (!m_committed)
            m_outer->m_spoiled = true;
        return;
    }
    m_db.openWork = nullptr;
    m_tr.rollback();
}

FbRow UnitOfWork::exec(const QString &sql, const QVariantList &params)
{
    std::unique_ptr<FbStatement> once;
    const QVector<FbRow> rows = m_db.kept(transaction(), sql, once).run(params);
    return rows.isEmpty() ? FbRow() : rows.first();
}

QList<QVariantMap> UnitOfWork::rows(const QString &select, const QVariantList &params)
{
    FbDataset d(transaction());
    d.setSelectText(select);
    d.open(params);
    QList<QVariantMap> out;
    for (int r = 0; r < d.recordCount(); ++r)
        out << d.rowMap(r);
    return out;
}

void UnitOfWork::each(const QString &select, const QVariantList &params,
                      const std::function<void(const FbRowView &row)> &row)
{
    FbStatement stmt(transaction());
    try {
        stmt.prepare(select);
        stmt.each(params, row);
    } catch (...) {
        // An exception from the row callback also passes here, so the statement is freed before
        // the caller sees it.
        stmt.free();
        throw;
    }
    stmt.free();
}

QList<QVector<FbRow>> UnitOfWork::runEach(const QString &select, const QList<QVariantList> &params,
                                          QVector<FbColumn> *columns)
{
    QList<QVector<FbRow>> out;
    out.reserve(params.size());
    FbStatement stmt(transaction());
    try {
        stmt.prepare(select);
        if (columns)
            *columns = stmt.columns();
        // With no parameter lists the select is still prepared, so columns is filled.
        for (const QVariantList &p : params)
            out << stmt.run(p);
    } catch (...) {
        stmt.free();
        throw;
    }
    stmt.free();
    return out;
}

void UnitOfWork::commit()
{
    if (m_outer) {
        m_committed = true;
        return;
    }
    if (m_spoiled) {
        // Cleared before the throw, so a unit opened while handling the error starts its own
        // transaction.
        m_db.openWork = nullptr;
        m_tr.rollback();
        throw DbError(QStringLiteral("Operazione annullata: una sua parte non è stata completata, nulla è stato "
                                     "memorizzato."));
    }
    m_tr.commit();
    m_db.openWork = nullptr;
}
