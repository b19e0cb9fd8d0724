#include "unitofwork.h"

#include "fb/fbcommand.h"

UnitOfWork::UnitOfWork(FbDatabase &db) : m_tr(db)
{
    m_tr.start();
}

UnitOfWork::~UnitOfWork()
{
    m_tr.rollback();
}

FbRow UnitOfWork::exec(const QString &sql, const QVariantList &params)
{
    FbCommand c(m_tr);
    c.setText(sql);
    const FbRow row = c.execute(params);
    c.close();
    return row;
}

QList<QVariantMap> UnitOfWork::rows(const QString &select, const QVariantList &params)
{
    FbDataset d(m_tr);
    d.setSelectText(select);
    d.open(params);
    QList<QVariantMap> out;
    for (int r = 0; r < d.recordCount(); ++r)
        out << d.rowMap(r);
    return out;
}

void UnitOfWork::commit()
{
    m_tr.commit();
}
