#pragma once

#include "f24rules.h"
#include "officialcodes.h"
#include "taxcodetag.h"
#include "versiaerror.h"

#include <QStringList>

class DataModule;

// The authority's tables of F24 codes as files: read with the program's own spreadsheet
// readers, the copy the program ships, and the update an office makes with a newer copy
// it downloaded.
namespace officialtables {

// A file that is not one of the tables, or not newer than the one in use: nothing changed.
struct Refused : VersiaError {
    using VersiaError::VersiaError;
};

// One table read from a file: which one, where from, its rows.
struct Read {
    officialcodes::Kind kind = officialcodes::Kind::Codes;
    officialcodes::Source source;
    QVector<officialcodes::TaxCode> codes;
    QVector<officialcodes::InpsReason> reasons;
};

// Recognised by its headings, whatever its name; the update's date from the name.
// Throws Refused.
Read readFile(const QString &path);

// The tables this release ships.
officialcodes::Tables shipped();

// The tables in the database, after putting there a shipped table the database lacks or
// has in an older update. Throws DbError.
officialcodes::Tables current(DataModule &dm);

// The tables a workstation judges by, read again only when another workstation (or
// this one) loaded a different update meanwhile.
class Cache
{
public:
    const officialcodes::Tables &get(DataModule &dm);
    // The territorial tables, read once.
    const f24rules::Territory &territory(DataModule &dm);
    // A form's findings by these tables.
    QVector<f24rules::Finding> judge(DataModule &dm, const std::function<QString(const QString &column)> &column);

private:
    officialcodes::Tables m_tables;
    bool m_read = false;
    f24rules::Territory m_territory;
    bool m_territoryRead = false;
};

// The program's tax codes as the ordinary F24 may use them: a code the authority's
// tables refuse for its section (an F24 EP code in ERARIO, say) is left out, so the tag
// check and production take it for an unknown code.
TaxCodeTable forOrdinaryF24(const TaxCodeTable &codes, const officialcodes::Tables &tables);

// Loads a file into the database in place of the table of its kind: "Letti 1488 codici
// tributo da TABELLA_EREL_11_11_2025.xlsx (aggiornamento: 11/11/2025)." Refuses (Refused)
// a file that is not one of the tables or is older than the one in use; DbError when the
// database fails, nothing changed.
QString update(DataModule &dm, const QString &path);

} // namespace officialtables
