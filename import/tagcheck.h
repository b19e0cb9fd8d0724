#pragma once

#include "taxcodetag.h"

#include <QDate>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

class DataModule;
class PaymentOrderList;

// What the tag check needs of the local database, read once per check.
struct TagCheckTables {
    TaxCodeTable codes;
    QSet<QString> comuniRegions; // `reg` of the municipalities, lower case
    QSet<QString> comuniNames;   // `comune`, lower case
    QSet<QString> regions;       // `regione` of `regioni`, lower case

    static TagCheckTables load(DataModule &dm); // throws DbError
};

// Which field of an order carries the tag. dove_pag "2" means the notes, when the list
// has them (SIDI, the Axios commitments and the regional file have none: their
// description then, which is also what their source filter searched).
QString tagField(const PaymentOrderList &list, int row, const QString &dovePag, bool notesAllowed = true);

// The entry F24 EP production writes in a form's note for an order, and the part of it
// the already-sent search matches: "[" + number + " del " + dd/mm/yyyy + "]".
QString alreadySentMark(const QString &orderNumber, const QDate &date);
// The marks the F24 EP check asks about for a list: one for each order with a date.
QStringList alreadySentMarks(const PaymentOrderList &list);

// The outcome of a check over a loaded list, kept by the window until the next load.
struct TagCheckResult {
    QString missingRegions;
    QString missingMunicipalities;
    QString missingCodes;
    QString missingVmcfCodes;
    bool alreadySent = false;

    // A box to show, in order: its kind and exact text.
    struct Message {
        enum class Kind { Information, Error, Warning } kind;
        QString text;
    };
    QList<Message> messages;

    // "<< VERIFICHE >>" and the four lists; empty when the check found nothing.
    QString report() const;
    // Ordinary F24 production refuses to start while codes are unknown.
    bool blocksProduction() const
    {
        return !missingCodes.isEmpty() && missingCodes != QLatin1String("NESSUNO");
    }
};

struct TagCheckContext {
    bool ep = false;            // the window's model is "EP"
    QString dovePag;            // ente.dove_pag
    TagCheckTables tables;
    // EP: whether a stored F24 EP note holds the mark of an order (alreadySentMark).
    std::function<bool(const QString &mark)> alreadySent;
    // EP: whether the order of a row is recorded as produced on an F24 EP.
    std::function<bool(int row)> producedBefore;
};

// Walks the whole list, fills the four lists and the flag, and collects the messages.
TagCheckResult checkPaymentOrderTags(const PaymentOrderList &list, const TagCheckContext &context);

// The already-sent search of the local database: a parameter, never part of the text.
bool noteHoldsMark(DataModule &dm, const QString &mark); // throws DbError

// noteHoldsMark for a whole list, asked (alreadySentMarks): the notes are read once, at the
// first question, and only the asked marks they hold kept, so a list of thousands of
// orders does not scan the archive once for each. A mark not asked, or whose order number
// holds a bracket or one of LIKE's wildcards, is asked of the database as before. The
// lookup uses dm; it throws DbError.
std::function<bool(const QString &mark)> sentMarkLookup(DataModule &dm, const QStringList &asked);
