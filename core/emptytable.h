#pragma once

#include <QString>

class DataModule;
class Dialogs;

// Empties a table and restarts its generator, so numbering begins again at 1:
// "DELETE FROM <table>", then "ALTER SEQUENCE <generator> RESTART WITH 0", each
// committed. A failure shows "Eliminazione non effettuabile!" or "Risequenza
// errata!" with the server's text and answers false. Table and generator are
// the program's own names, never typed text.
bool emptyTable(DataModule &dm, Dialogs &dialogs, const QString &table, const QString &generator);
