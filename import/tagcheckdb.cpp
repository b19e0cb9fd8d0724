/*
 * Reads what the tag check needs from the local database, as lookup tables loaded in one go, and
 * searches the stored F24 EP notes for an order's mark.
 */
#include "tagcheck.h"

#include "datamodule.h"
#include "unitofwork.h"

// What the check reads of the local database, apart from the check itself.

TagCheckTables TagCheckTables::load(DataModule &dm)
{
    TagCheckTables t;
    UnitOfWork work(dm.db);
    // Keys go in lower case because parseTaxCodeTag lowers a code before looking it up. A code
    // that comes twice keeps the row read last.
    for (const QVariantMap &r : work.rows(QStringLiteral("select codice, sez, sezione from modalita")))
        t.codes.insert(r.value(QStringLiteral("codice")).toString().toLower(),
                       {r.value(QStringLiteral("sez")).toString(), r.value(QStringLiteral("sezione")).toString()});
    for (const QVariantMap &r : work.rows(QStringLiteral("select reg, comune from comuni"))) {
        t.comuniRegions.insert(r.value(QStringLiteral("reg")).toString().toLower());
        t.comuniNames.insert(r.value(QStringLiteral("comune")).toString().toLower());
    }
    for (const QVariantMap &r : work.rows(QStringLiteral("select regione from regioni")))
        t.regions.insert(r.value(QStringLiteral("regione")).toString().toLower());
    return t;
}

bool noteHoldsMark(DataModule &dm, const QString &mark)
{
    UnitOfWork work(dm.db);
    return !work.rows(QStringLiteral("select note from f24_ep WHERE note like '%' || ? || '%'"), {mark}).isEmpty();
}

