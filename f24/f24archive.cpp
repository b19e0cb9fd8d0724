#include "f24archive.h"

#include "columnlengths.h"
#include "datamodule.h"
#include "emptytable.h"
#include "f24form.h"
#include "sqlliterals.h"
#include "unitofwork.h"

void F24Archive::openList()
{
    // Every column in table order, as listSelect() gives them; only the rows the grid
    // shows are read, so reopening after a store stays quick with years of forms.
    m_dm.t_f24.close();
    m_dm.t_f24.setKeyedSelect(QStringLiteral("select id from f24 ORDER BY ID"),
                              QStringLiteral("select * from f24 WHERE id BETWEEN ? AND ? ORDER BY ID"),
                              QStringLiteral("id"));
    m_dm.t_f24.open();
}

void F24Archive::openAfter(int id)
{
    m_dm.t_f24.close();
    m_dm.t_f24.setSelectText(QStringLiteral("select * from f24 WHERE ID>? ORDER BY ID"));
    m_dm.t_f24.open({id});
}

std::optional<QVariantMap> F24Archive::row(int id)
{
    UnitOfWork work(m_dm.db);
    const QList<QVariantMap> rows = work.rows(QStringLiteral("select * from f24 WHERE ID=?"), {id});
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

bool F24Archive::load(int id, F24Form &form)
{
    const std::optional<QVariantMap> r = row(id);
    if (!r)
        return false;
    form.load(*r);
    form.clearLineKeys();
    return true;
}

QString F24Archive::storeProblem(const F24Form &form)
{
    const QHash<QString, int> lengths = textColumnLengths(m_dm.db, QStringLiteral("f24"));
    return form.storeProblem([&](const QString &column) { return lengths.value(column.toLower()); });
}

int F24Archive::insert(const F24Form &form)
{
    if (const QString problem = storeProblem(form); !problem.isEmpty())
        throw StoreRefused(problem);
    UnitOfWork work(m_dm.db);
    // The number the database gave this very insert, whoever else inserts meanwhile.
    const int id = work.exec(QStringLiteral("INSERT INTO f24(data) VALUES(?) RETURNING id"),
                             {sqllit::dateParameter(form.text(QStringLiteral("data")))})
                       .value(0)
                       .toInt();
    QVariantList params = form.updateParameters();
    params.last() = id;
    work.exec(F24Form::updateSql(), params);
    work.commit();
    return id;
}

void F24Archive::update(const F24Form &form)
{
    if (const QString problem = storeProblem(form); !problem.isEmpty())
        throw StoreRefused(problem);
    UnitOfWork work(m_dm.db);
    const FbRow stored = work.exec(F24Form::updateSql() + QStringLiteral(" RETURNING id"), form.updateParameters());
    if (stored.isEmpty() || !stored.value(0).isValid())
        throw StoreRefused(goneMessage(QString::number(form.id())));
    work.commit();
}

QString F24Archive::goneMessage(const QString &id)
{
    return QStringLiteral("Il modello F24 numero %1 non è più nell'archivio (eliminato da un'altra postazione?): "
                          "non memorizzato. I dati sullo schermo restano: \"Inserisci\" li memorizza "
                          "come nuovo modello.")
        .arg(id);
}

void F24Archive::remove(const QString &id)
{
    UnitOfWork work(m_dm.db);
    work.exec(QStringLiteral("DELETE FROM f24 WHERE id=?"), {id});
    work.commit();
}

void F24Archive::removeAll()
{
    emptyTable(m_dm.db, QStringLiteral("f24"), QStringLiteral("GEN_F24_ID"));
}
