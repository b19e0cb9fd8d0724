#include "emptytable.h"

#include "unitofwork.h"

QString EmptyTableFailed::message() const
{
    return (restarting ? QStringLiteral("Risequenza errata!\n") : QStringLiteral("Eliminazione non effettuabile!\n"))
           + text;
}

void emptyTable(FbDatabase &db, const QString &table, const QString &generator)
{
    try {
        UnitOfWork work(db);
        work.exec(QStringLiteral("DELETE FROM ") + table);
        work.commit();
    } catch (const DbError &e) {
        throw EmptyTableFailed{false, e.text()};
    }
    try {
        UnitOfWork work(db);
        work.exec(QStringLiteral("ALTER SEQUENCE ") + generator + QStringLiteral(" RESTART WITH 0"));
        work.commit();
    } catch (const DbError &e) {
        throw EmptyTableFailed{true, e.text()};
    }
}
