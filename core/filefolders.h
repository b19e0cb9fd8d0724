#pragma once

#include <QString>

// Where the file dialogs start: for each kind of file, the folder last used for it on
// this installation, else the installation's own folder for that kind (made when
// missing). Kept in Sys/cartelle.ini.
namespace filefolders {

enum class Kind {
    Pdf,            // reports saved as PDF: VERSIA/PDF
    Import,         // the accounting exports read: VERSIA/Importazioni
    OfficialTables, // the authority's tables of codes: VERSIA/Tabelle
    Telematic,      // the telematic files written: VERSIA/F24Online
};

QString start(const QString &drive, Kind kind);
// The folder of path, for the next dialog of the kind.
void remember(const QString &drive, Kind kind, const QString &path);

} // namespace filefolders
