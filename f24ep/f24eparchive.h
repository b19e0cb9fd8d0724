#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

#include "formarchive.h"

class DataModule;

// The archive filters: the two dates as typed in their masks, a text the notes
// contain, and a tax code one of the 22 lines holds. Empty means not filtered.
struct F24EpFilter {
    QString from, to, notes, code;
};

// A select and its parameters.
struct F24EpSelect {
    QString sql;
    QVariantList params;
};

namespace f24ep {

// Why the filter can't run, or an empty text: one date without the other, a date
// that does not exist, an end before the start.
QString filterProblem(const F24EpFilter &filter);
// The filtered forms ordered by date (and by number among forms of one date), or in no
// order when ordered is false; what reaches the database typed goes as parameters.
// columns is the select list.
F24EpSelect filterSelect(const F24EpFilter &filter, const QString &columns = QStringLiteral("*"), bool ordered = true);

} // namespace f24ep

// The stored F24 EP forms (table f24_ep); the lists go into dataset t_f24ep.
class F24EpArchive : public FormArchive
{
public:
    explicit F24EpArchive(DataModule &dm);

    // Every form in number order.
    static QString listSelect() { return QStringLiteral("select * from f24_ep ORDER BY ID"); }
    // The forms the filter selects, into t_f24ep; the filter must have passed filterProblem().
    void openFiltered(const F24EpFilter &filter);

    using FormArchive::goneMessage;
    static QString goneMessage(const QString &id);

    // The highest stored number, 0 when the archive is empty.
    int lastId();
    // The tax codes in the order "sez, sezione, codice", for the tax-code filter.
    QStringList taxCodes();
};
