#pragma once

#include "versiaerror.h"

#include <QString>

class FbDatabase;

// Empties a table and restarts its generator, so numbering begins again at 1:
// "DELETE FROM <table>", then "ALTER SEQUENCE <generator> RESTART WITH 0", each
// committed. Table and generator are the program's own names, never typed text.
// What a screen shows: "Eliminazione non effettuabile!", or the caption of a failed
// restart, then the server's text.
struct EmptyTableFailed : VersiaError {
    EmptyTableFailed(bool restartFailed, const QString &serverText, const QString &restartCaption);
    bool restarting; // the delete was committed, the restart failed
};
// Throws EmptyTableFailed. Each archive words a failed restart its own way.
void emptyTable(FbDatabase &db, const QString &table, const QString &generator,
                const QString &restartCaption = QStringLiteral("Risequenza errata!"));
