/*
 * Empties a table and restarts its sequence in two successive units of work, turning a DbError
 * from either into an EmptyTableFailed that tells which step failed.
 */
#include "emptytable.h"

#include "unitofwork.h"

// When the delete failed, restartCaption is ignored and the fixed sentence opens the message.
EmptyTableFailed::EmptyTableFailed(bool restartFailed, const QString &serverText, const QString &restartCaption)
    : VersiaError((restartFailed ? restartCaption : QStringLiteral("Eliminazione non effettuabile!")) + QLatin1Char('\n')
                  + serverText),
      restarting(restartFailed)
{
}

void emptyTable(FbDatabase &db, const QString &table, const QString &generator, const QString &restartCaption)
{
    try {
        UnitOfWork work(db);
        work.exec(QStringLiteral("DELETE FROM ") + table);
        work.commit();
    } catch (const DbError &e) {
        throw EmptyTableFailed(false, e.text(), restartCaption);
    }
    try {
        UnitOfWork work(db);
        work.exec(QStringLiteral("ALTER SEQUENCE ") + generator + QStringLiteral(" RESTART WITH 0"));
        work.commit();
    } catch (const DbError &e) {
        throw EmptyTableFailed(true, e.text(), restartCaption);
    }
}
