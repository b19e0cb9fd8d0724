/*
 * Turns the archive filter, as typed, into a select on f24_ep and loads the result into the
 * dataset t_f24ep. filterProblem checks the typed texts and must pass first, because filterSelect
 * converts the dates without checking them. filterSelect adds each condition together with its
 * parameters, so markers and values stay in step. The highest number and the tax codes are read
 * apart from the dataset, each in its own unit of work.
 */
#include "f24eparchive.h"

#include "columnlengths.h"
#include "datamodule.h"
#include "emptytable.h"
#include "f24epform.h"
#include "sqlliterals.h"
#include "unitofwork.h"

#include <QDate>

namespace f24ep {

namespace {

// A mask left blank keeps its slashes: "  /  /    " trims to "/  /", which counts as no date.
bool emptyMask(const QString &t)
{
    return t.trimmed().isEmpty() || t.trimmed() == QLatin1String("/  /");
}

QDate dateOf(const QString &t)
{
    return QDate::fromString(t.trimmed(), QStringLiteral("dd/MM/yyyy"));
}

} // namespace

QString filterProblem(const F24EpFilter &filter)
{
    // 1200 is also the length of the casts in filterSelect, so longer texts stop here.
    if (filter.notes.size() > 1200 || filter.code.size() > 1200)
        return QStringLiteral("Il testo da cercare è più lungo delle note stesse: accorciarlo.");
    const bool from = !emptyMask(filter.from);
    const bool to = !emptyMask(filter.to);
    // Past this check the dates are both filled or both empty, so testing one is enough.
    if (from != to)
        return QStringLiteral("Le date devono esserci entrambe o nessuna!");
    if (!from)
        return QString();
    for (const QString &d : {filter.from, filter.to})
        if (!dateOf(d).isValid())
            return QStringLiteral("La data \"%1\" non esiste: correggere le date del filtro.").arg(d.trimmed());
    // Equal dates pass and select that single day, since filterSelect includes both ends.
    if (dateOf(filter.to) < dateOf(filter.from))
        return QStringLiteral("La data \"al\" (%1) è precedente alla data \"Dal\" (%2): correggere le date del filtro.")
            .arg(filter.to.trimmed(), filter.from.trimmed());
    return QString();
}

F24EpSelect filterSelect(const F24EpFilter &filter, const QString &columns, bool ordered)
{
    F24EpSelect s;
    // The always true condition lets every filter below start with AND, whichever come first.
    s.sql = QStringLiteral("select ") + columns + QStringLiteral(" from f24_ep where 1=1 ");
    if (!emptyMask(filter.from) && !emptyMask(filter.to)) {
        s.sql += QStringLiteral("AND data>=? and data<=? ");
        s.params << dateOf(filter.from) << dateOf(filter.to);
    }
    if (!filter.notes.isEmpty()) {
        s.sql += QStringLiteral("AND lower(note) LIKE '%' || CAST(? AS VARCHAR(1200)) || '%' ");
        s.params << filter.notes.toLower();
    }
    if (!filter.code.isEmpty()) {
        QStringList lines;
        // The code is bound 22 times, once per marker; a form holding it on several lines still
        // comes back once.
        for (int line = 1; line <= kLines; ++line) {
            // Cast: a typed code longer than the column matches nothing instead of failing.
            lines << QStringLiteral("(trib%1=CAST(? AS VARCHAR(1200)))").arg(line);
            s.params << filter.code;
        }
        s.sql += QStringLiteral("AND (") + lines.join(QStringLiteral(" OR ")) + QStringLiteral(") ");
    }
    if (ordered)
        s.sql += QStringLiteral("ORDER BY data, id");
    return s;
}

} // namespace f24ep

namespace {

const FormArchive::Table kTable{QStringLiteral("f24_ep"), QStringLiteral("GEN_F24_EP_ID"), QStringLiteral("F24 EP"),
                                QStringLiteral("Errata risequenza!"), QStringLiteral("EP"), QStringLiteral("tot_imp")};

} // namespace

F24EpArchive::F24EpArchive(DataModule &dm) : FormArchive(dm, kTable, dm.t_f24ep)
{
}

QString F24EpArchive::goneMessage(const QString &id)
{
    return FormArchive::goneMessage(kTable.noun, id);
}

void F24EpArchive::openFiltered(const F24EpFilter &filter)
{
    const F24EpSelect s = f24ep::filterSelect(filter);
    // Closed first, so the new select and its parameters take effect together at open.
    m_dm.t_f24ep.close();
    m_dm.t_f24ep.setSelectText(s.sql);
    m_dm.t_f24ep.open(s.params);
}

// On an empty table max(id) is null, which toInt() turns into 0.
int F24EpArchive::lastId()
{
    UnitOfWork work(m_dm.db);
    const QList<QVariantMap> rows = work.rows(QStringLiteral("select max(id) as last_id from f24_ep"));
    return rows.isEmpty() ? 0 : rows.first().value(QStringLiteral("last_id")).toInt();
}

QStringList F24EpArchive::taxCodes()
{
    UnitOfWork work(m_dm.db);
    QStringList codes;
    for (const QVariantMap &r : work.rows(QStringLiteral("select codice from modalita ORDER BY sez, sezione, codice")))
        codes << r.value(QStringLiteral("codice")).toString();
    return codes;
}
