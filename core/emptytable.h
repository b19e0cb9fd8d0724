#pragma once

#include <QString>

class FbDatabase;

// Empties a table and restarts its generator, so numbering begins again at 1:
// "DELETE FROM <table>", then "ALTER SEQUENCE <generator> RESTART WITH 0", each
// committed. Table and generator are the program's own names, never typed text.
struct EmptyTableFailed {
    bool restarting;   // the delete was committed, the restart failed
    QString text;      // the server's
    QString restartCaption; // the first line of a failed restart's message
    // What a screen shows: "Eliminazione non effettuabile!" or the restart caption, then the server's text.
    QString message() const;
};
// Throws EmptyTableFailed. Each archive words a failed restart its own way.
void emptyTable(FbDatabase &db, const QString &table, const QString &generator,
                const QString &restartCaption = QStringLiteral("Risequenza errata!"));
