#include "emptytable.h"

#include "datamodule.h"
#include "dialogs.h"

bool emptyTable(DataModule &dm, Dialogs &dialogs, const QString &table, const QString &generator)
{
    try {
        dm.runCommand(QStringLiteral("DELETE FROM ") + table);
    } catch (const DbError &e) {
        dialogs.information(QStringLiteral("Eliminazione non effettuabile!\n") + e.text());
        return false;
    }
    try {
        dm.runCommand(QStringLiteral("ALTER SEQUENCE ") + generator + QStringLiteral(" RESTART WITH 0"));
    } catch (const DbError &e) {
        dialogs.information(QStringLiteral("Risequenza errata!\n") + e.text());
        return false;
    }
    return true;
}
