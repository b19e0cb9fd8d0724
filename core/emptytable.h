#pragma once

#include <QString>

class FbDatabase;

// Empties a table and restarts its generator, so numbering begins again at 1:
// "DELETE FROM <table>", then "ALTER SEQUENCE <generator> RESTART WITH 0", each
// committed. Table and generator are the program's own names, never typed text.
struct EmptyTableFailed {
    bool restarting;   // the delete was committed, the restart failed
    QString text;      // the server's
    // What a screen shows: "Eliminazione non effettuabile!" or "Risequenza errata!", then the server's text.
    QString message() const;
};
void emptyTable(FbDatabase &db, const QString &table, const QString &generator); // throws EmptyTableFailed
