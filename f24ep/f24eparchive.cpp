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
    if (filter.notes.size() > 1200 || filter.code.size() > 1200)
        return QStringLiteral("Il testo da cercare è più lungo delle note stesse: accorciarlo.");
    const bool from = !emptyMask(filter.from);
    const bool to = !emptyMask(filter.to);
    if (from != to)
        return QStringLiteral("Le date devono esserci entrambe o nessuna!");
    if (!from)
        return QString();
    for (const QString &d : {filter.from, filter.to})
        if (!dateOf(d).isValid())
            return QStringLiteral("La data \"%1\" non esiste: correggere le date del filtro.").arg(d.trimmed());
    if (dateOf(filter.to) < dateOf(filter.from))
        return QStringLiteral("La data \"al\" (%1) è precedente alla data \"Dal\" (%2): correggere le date del filtro.")
            .arg(filter.to.trimmed(), filter.from.trimmed());
    return QString();
}

F24EpSelect filterSelect(const F24EpFilter &filter, const QString &columns)
{
    F24EpSelect s;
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
        for (int line = 1; line <= kLines; ++line) {
            // Cast: a typed code longer than the column matches nothing instead of failing.
            lines << QStringLiteral("(trib%1=CAST(? AS VARCHAR(1200)))").arg(line);
            s.params << filter.code;
        }
        s.sql += QStringLiteral("AND (") + lines.join(QStringLiteral(" OR ")) + QStringLiteral(") ");
    }
    s.sql += QStringLiteral("ORDER BY data, id");
    return s;
}

} // namespace f24ep

void F24EpArchive::openList()
{
    // Only the rows the grid shows are read, so years of forms open quickly.
    m_dm.t_f24ep.close();
    m_dm.t_f24ep.setKeyedSelect(QStringLiteral("select id from f24_ep ORDER BY ID"),
                                QStringLiteral("select * from f24_ep WHERE id BETWEEN ? AND ? ORDER BY ID"),
                                QStringLiteral("id"));
    m_dm.t_f24ep.open();
}

void F24EpArchive::openFiltered(const F24EpFilter &filter)
{
    const F24EpSelect s = f24ep::filterSelect(filter);
    m_dm.t_f24ep.close();
    m_dm.t_f24ep.setSelectText(s.sql);
    m_dm.t_f24ep.open(s.params);
}

void F24EpArchive::openAfter(int id)
{
    m_dm.t_f24ep.close();
    m_dm.t_f24ep.setSelectText(QStringLiteral("select * from f24_ep WHERE ID>? ORDER BY ID"));
    m_dm.t_f24ep.open({id});
}

std::optional<QVariantMap> F24EpArchive::row(int id)
{
    UnitOfWork work(m_dm.db);
    const QList<QVariantMap> rows = work.rows(QStringLiteral("select * from f24_ep WHERE ID=?"), {id});
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

bool F24EpArchive::load(int id, F24EpForm &form)
{
    const std::optional<QVariantMap> r = row(id);
    if (!r)
        return false;
    form.load(*r);
    return true;
}

QString F24EpArchive::storeProblem(const F24EpForm &form)
{
    const QHash<QString, int> lengths = textColumnLengths(m_dm.db, QStringLiteral("f24_ep"));
    return form.storeProblem([&](const QString &column) { return lengths.value(column.toLower()); });
}

int F24EpArchive::insert(const F24EpForm &form)
{
    if (const QString problem = storeProblem(form); !problem.isEmpty())
        throw StoreRefused(problem);
    UnitOfWork work(m_dm.db);
    const int id = work.exec(QStringLiteral("INSERT INTO f24_ep(data) VALUES(?) RETURNING id"),
                             {sqllit::dateParameter(form.text(QStringLiteral("data")))})
                       .value(0)
                       .toInt();
    QVariantList params = form.updateParameters();
    params.last() = id;
    work.exec(F24EpForm::updateSql(), params);
    work.commit();
    return id;
}

void F24EpArchive::update(const F24EpForm &form)
{
    if (const QString problem = storeProblem(form); !problem.isEmpty())
        throw StoreRefused(problem);
    UnitOfWork work(m_dm.db);
    const FbRow stored = work.exec(F24EpForm::updateSql() + QStringLiteral(" RETURNING id"), form.updateParameters());
    if (stored.isEmpty() || !stored.value(0).isValid())
        throw StoreRefused(goneMessage(QString::number(form.id())));
    work.commit();
}

QString F24EpArchive::goneMessage(const QString &id)
{
    return QStringLiteral("Il modello F24 EP numero %1 non è più nell'archivio (eliminato da un'altra postazione?): "
                          "non memorizzato. I dati sullo schermo restano: \"Inserisci\" li memorizza "
                          "come nuovo modello.")
        .arg(id);
}

void F24EpArchive::remove(const QString &id)
{
    UnitOfWork work(m_dm.db);
    work.exec(QStringLiteral("DELETE FROM f24_ep WHERE id=?"), {id});
    work.commit();
}

void F24EpArchive::removeAll()
{
    emptyTable(m_dm.db, QStringLiteral("f24_ep"), QStringLiteral("GEN_F24_EP_ID"), QStringLiteral("Errata risequenza!"));
}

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
