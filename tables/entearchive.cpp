/*
 * Reads and rewrites the paying body's row, and seals or opens passwords with the key from the
 * settings. save() does no sealing itself, so a password must go through protect() before it joins
 * the parameters, whose order enterules::updateSql() fixes.
 */
#include "entearchive.h"

#include "datamodule.h"
#include "enterules.h"
#include "passwordcipher.h"
#include "unitofwork.h"

QVariantMap EnteArchive::row()
{
    UnitOfWork work(m_dm.db);
    const QList<QVariantMap> rows = work.rows(QStringLiteral("select * from ente"));
    return rows.isEmpty() ? QVariantMap() : rows.first();
}

void EnteArchive::save(const QVariantList &params)
{
    UnitOfWork work(m_dm.db);
    work.exec(enterules::updateSql(), params);
    work.commit();
}

void EnteArchive::setCumulo(const QString &value)
{
    UnitOfWork work(m_dm.db);
    // No WHERE is needed, as the table holds one row.
    work.exec(QStringLiteral("UPDATE ente SET cumulo=?"), {value});
    work.commit();
}

QString EnteArchive::protect(const QString &password) const
{
    return passwordcipher::protect(password, m_dm.settings.passwordKey);
}

std::optional<QString> EnteArchive::reveal(const QString &stored) const
{
    return passwordcipher::reveal(stored, m_dm.settings.passwordKey);
}
