#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

#include "storerefused.h"

class DataModule;
class F24EpForm;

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
// The filtered forms ordered by date (and by number among forms of one date); what
// reaches the database typed goes as parameters. columns is the select list.
F24EpSelect filterSelect(const F24EpFilter &filter, const QString &columns = QStringLiteral("*"));

} // namespace f24ep

// The stored F24 EP forms, for the editor, production and the command line alike.
// Each store is one unit of work; database errors come as DbError, a form the
// fields can't store as StoreRefused.
class F24EpArchive
{
public:
    explicit F24EpArchive(DataModule &dm) : m_dm(dm) {}

    // Every form in number order, into the archive dataset t_f24ep.
    static QString listSelect() { return QStringLiteral("select * from f24_ep ORDER BY ID"); }
    void openList();
    // The forms the filter selects, into t_f24ep; the filter must have passed filterProblem().
    void openFiltered(const F24EpFilter &filter);
    // The forms numbered above id (those of a production run), into t_f24ep.
    void openAfter(int id);

    std::optional<QVariantMap> row(int id);
    // The stored form into the working copy, as the editor loads it.
    bool load(int id, F24EpForm &form);

    // Inserts the date and writes every field in one transaction; gives the number
    // the database drew for this very form.
    int insert(const F24EpForm &form);
    // Writes every field of the stored form form.id().
    void update(const F24EpForm &form);
    void remove(const QString &id);
    // Empties the archive and restarts the numbering (throws EmptyTableFailed).
    void removeAll();

    QString storeProblem(const F24EpForm &form);
    static QString goneMessage(const QString &id);

    // The highest stored number, 0 when the archive is empty.
    int lastId();
    // The tax codes in the order "sez, sezione, codice", for the tax-code filter.
    QStringList taxCodes();

private:
    DataModule &m_dm;
};
