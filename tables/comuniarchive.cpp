/*
 * Builds the queries that list and search the municipalities, and reads, locks and writes single
 * rows. The select functions only return SQL text for the caller to run. Writes pass through
 * values(), which checks the fields against their columns, before a unit of work is opened and
 * committed; remove() needs only the id. Locking is separate: no write here takes or tests the
 * lock.
 */
#include "comuniarchive.h"

#include "columnlengths.h"
#include "datamodule.h"
#include "unitofwork.h"

const QStringList &ComuniArchive::orderings()
{
    // These texts go into ORDER BY as they stand, so each must be a valid column list.
    static const QStringList o = {"id", "comune", "pr,comune", "reg,pr,comune", "zona"};
    return o;
}

namespace {

QString ordering(const QString &chosen)
{
    // The match is exact: "pr,comune" is accepted, while "comune,pr" falls back to "id".
    return ComuniArchive::orderings().contains(chosen) ? chosen : ComuniArchive::orderings().first();
}

} // namespace

QString ComuniArchive::listSelect(const QString &chosen)
{
    return QStringLiteral("select * from comuni WHERE id<>'0' ORDER BY ") + ordering(chosen);
}

QString ComuniArchive::searchSelect(const QString &chosen)
{
    // The column is lowered here and the typed text by searchParameter(), so "Rom" finds "ROMA";
    // both sides are needed.
    return QStringLiteral("select * from comuni WHERE id<>'0' AND LOWER(comune) LIKE '%' || ? || '%' ORDER BY ")
           + ordering(chosen);
}

QString ComuniArchive::lookupSelect()
{
    return QStringLiteral("select ID, Reg, Comune, Coreg from comuni WHERE Reg<>'' AND id<>'0' order by Reg,Comune");
}

QString ComuniArchive::lookupSearchSelect()
{
    return QStringLiteral("select ID, Reg, Comune, Coreg from comuni WHERE Reg<>'' AND id<>'0' AND "
                          "LOWER(comune) LIKE '%' || ? || '%' ORDER BY Reg,Comune");
}

QVariantMap ComuniArchive::byId(const QString &id)
{
    UnitOfWork work(m_dm.db);
    const QList<QVariantMap> rows = work.rows(QStringLiteral("select * from comuni where id = ?"), {id});
    return rows.isEmpty() ? QVariantMap() : rows.first();
}

bool ComuniArchive::lock(const QString &id)
{
    return m_dm.blocca(QStringLiteral("comuni"), id);
}

void ComuniArchive::unlock()
{
    m_dm.sblocca();
}

QVariantList ComuniArchive::values(const Row &r)
{
    // The order must follow the column lists of the INSERT and UPDATE below, which bind by
    // position.
    return checkedValues(m_dm.db, QStringLiteral("comuni"),
                         {{"id", r.id}, {"comune", r.comune}, {"pr", r.pr}, {"cap", r.cap},
                          {"prefisso", r.prefisso}, {"reg", r.reg}, {"coreg", r.coreg}, {"zona", r.zona}});
}

void ComuniArchive::insert(const Row &r)
{
    const QVariantList v = values(r);
    UnitOfWork work(m_dm.db);
    work.exec(QStringLiteral("INSERT INTO comuni(id,comune,pr,cap,prefisso,reg,coreg,zona) VALUES(?,?,?,?,?,?,?,?)"), v);
    work.commit();
}

void ComuniArchive::update(const QString &loadedId, const Row &r)
{
    QVariantList v = values(r);
    // Ninth parameter, for the WHERE: the first one sets the new id, so a row loaded as A1 can be
    // saved as B2.
    v << loadedId;
    UnitOfWork work(m_dm.db);
    work.exec(QStringLiteral("UPDATE comuni SET id=?, comune=?, pr=?, cap=?, prefisso=?, reg=?, coreg=?, zona=? "
                             "WHERE id=?"),
              v);
    work.commit();
}

void ComuniArchive::remove(const QString &id)
{
    UnitOfWork work(m_dm.db);
    work.exec(QStringLiteral("DELETE FROM comuni WHERE id=?"), {id});
    work.commit();
}
