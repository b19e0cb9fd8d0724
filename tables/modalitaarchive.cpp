/*
 * Reads and writes the modalita table, giving each write its own unit of work. Values are checked
 * against their columns before the unit opens, so a refused value never reaches the database. The
 * reset replaces the whole table in a single unit.
 */
#include "modalitaarchive.h"

#include "columnlengths.h"
#include "datamodule.h"
#include "emptytable.h"
#include "taxcodes.h"
#include "unitofwork.h"

#include <QSet>

QString ModalitaArchive::listSelect()
{
    return QStringLiteral("select sez, sezione, codice, tributo, id from modalita ORDER BY sez,sezione,codice");
}

QString ModalitaArchive::searchSelect()
{
    // The column is lowered but the parameter is not, so the caller must pass lower case. A "%" or
    // "_" in the text acts as a wildcard.
    return QStringLiteral("select sez, sezione, codice, tributo, id from modalita WHERE LOWER(tributo) LIKE '%' || ? "
                          "|| '%' ORDER BY sez,sezione,codice");
}

bool ModalitaArchive::lock(const QVariant &id)
{
    return m_dm.blocca(QStringLiteral("modalita"), id);
}

void ModalitaArchive::unlock()
{
    m_dm.sblocca();
}

// The order tributo, codice, sezione, sez must match the placeholders in both insert and update.
QVariantList ModalitaArchive::values(const Row &r)
{
    return checkedValues(m_dm.db, QStringLiteral("modalita"),
                         {{"tributo", r.tributo}, {"codice", r.codice}, {"sezione", r.sezione}, {"sez", r.sez}});
}

void ModalitaArchive::insert(const Row &r)
{
    const QVariantList v = values(r);
    UnitOfWork work(m_dm.db);
    work.exec(QStringLiteral("INSERT INTO modalita(tributo,codice,sezione,sez) VALUES(?,?,?,?)"), v);
    work.commit();
}

void ModalitaArchive::update(const QString &id, const Row &r)
{
    QVariantList v = values(r);
    // The id goes last, for the WHERE placeholder after the four columns.
    v << id;
    UnitOfWork work(m_dm.db);
    work.exec(QStringLiteral("UPDATE modalita SET tributo=?, codice=?, sezione=?, sez=? WHERE id=?"), v);
    work.commit();
}

void ModalitaArchive::remove(const QString &id)
{
    UnitOfWork work(m_dm.db);
    work.exec(QStringLiteral("DELETE FROM modalita WHERE id=?"), {id});
    work.commit();
}

void ModalitaArchive::resetToF24EpDefaults()
{
    // All or nothing: the old codes stay unless every default is stored.
    UnitOfWork work(m_dm.db);
    try {
        work.exec(QStringLiteral("DELETE FROM modalita"));
    } catch (const DbError &e) {
        // The flag tells the two failures apart: false when the delete failed, true when the
        // renumbering did.
        throw EmptyTableFailed(false, e.text(), QStringLiteral("Risequenza errata!"));
    }
    QSet<QString> stored;
    int id = 0;
    for (const taxcodes::TaxCode &c : taxcodes::f24epDefaults()) {
        // A code already stored is not stored twice, whatever its case.
        if (stored.contains(c.codice.toLower()))
            continue;
        stored.insert(c.codice.toLower());
        // Numbered from 1, as after a restart of the generator.
        work.exec(QStringLiteral("INSERT INTO MODALITA (ID, CODICE, TRIBUTO, SEZIONE, SEZ) VALUES (?, ?, ?, ?, ?)"),
                  {++id, c.codice, c.tributo, c.sezione, c.sez});
    }
    try {
        // The number is written into the text because this statement takes no parameters; id is
        // then the last one used.
        work.exec(QStringLiteral("ALTER SEQUENCE GEN_MODALITA_ID RESTART WITH %1").arg(id));
    } catch (const DbError &e) {
        throw EmptyTableFailed(true, e.text(), QStringLiteral("Risequenza errata!"));
    }
    work.commit();
}
