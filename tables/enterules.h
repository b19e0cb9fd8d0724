#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

// The paying body's record as data: the columns of `ente` the page edits, with their
// labels, limits and marks, and the rules of "Salva" that need no window.
namespace enterules {

enum class Kind { Text, Pick, Date, Password };

struct Field {
    const char *column;  // column of `ente`
    const char *label;
    int limit;           // 0: a pick list
    bool upper;          // typed letters become upper case
    bool yellow;         // drawn as required
    bool required;       // checked by "Salva"
    Kind kind;
};

// Every field of the three working pages, in page order.
const QList<Field> &fields();
const Field *field(const QString &column);

// Columns of the UPDATE, in the order the statement sets them.
const QStringList &updateColumns();
// "UPDATE ente SET denom=?, indir=?, ..." with one parameter per column.
QString updateSql();

// "Dati essenziali mancanti (quelli evidenziati in giallo):" and a line per tab naming
// the missing fields of these columns.
QString missingDataMessage(const QStringList &columns);
const QString kMissingAccess = QStringLiteral("Indicare User e Password di connessione interfaccia!");
const QString kUserNeedsBraces = QStringLiteral(
    "Il nome utente dell'interfaccia non può contenere \";\", \"{\", \"}\" né iniziare o finire con uno "
    "spazio: il collegamento ODBC non lo accetterebbe. Correggerlo come è registrato nel programma di "
    "contabilità.");
const QString kShortIban =
    QStringLiteral("Il codice bancario IBAN è inferiore al formato standard di 27 caratteri...verificare!");
const QString kBadTaxCode = QStringLiteral(
    "Il codice fiscale della persona giuridica è diverso dallo standard di 11 caratteri...verificare!");
const QString kConfirm = QStringLiteral("Confermi operazione?");
const QString kEmptyDateMask = QStringLiteral("  /  /    ");

// The first refusal of "Salva" for these texts (by column), or an empty text when
// the values may be saved. Only the access pair of the chosen
// source is required: the others' groups are hidden and can't be filled.
QString validate(const QMap<QString, QString> &texts);

// What the telematic files would refuse in these texts (by column): the body's tax code,
// the head's (when typed) and the IBAN, each with its check digits. One line each.
QStringList checkDigitFindings(const QMap<QString, QString> &texts);
// The warning "Salva" shows for those findings; the save goes on.
QString checkDigitWarning(const QStringList &findings);

// Defaults applied after the confirmation: INAIL office ".", where to paste "1"
// (always for Sidi), no identification code, spreadsheet kind "2".
void applyDefaults(QMap<QString, QString> *texts);

// Regions offered for the recurring region, in order.
const QStringList &regions();

} // namespace enterules
