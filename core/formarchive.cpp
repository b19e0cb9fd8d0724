/*
 * Reads, stores and deletes the forms of one table, with SQL put together from the names in
 * m_table. Lists go through the shared dataset m_list, which openList() and openAfter() fill and
 * listSummary() reads as it stands. Single forms go through a UnitOfWork per call, committed only
 * after its last statement. Stores are guarded by the row version: load() puts it on the form,
 * update() and remove() compare it in their WHERE clause, and insert() and update() give back the
 * new one.
 */
#include "formarchive.h"

#include "columnlengths.h"
#include "datamodule.h"
#include "emptytable.h"
#include "formats.h"
#include "sqlliterals.h"
#include "storedform.h"
#include "unitofwork.h"

#include <QMap>

FormArchive::FormArchive(DataModule &dm, const Table &table, FbDataset &list)
    : m_dm(dm), m_table(table), m_list(list)
{
}

// Table and generator names are the program's own, never typed text.

void FormArchive::openList()
{
    // This text is also how an open list is recognised below, so any change to it forces a full
    // reopening. The balance is selected beside the id because listSummary() takes it from the
    // keys.
    const QString keys = QStringLiteral("select id, %1 from %2 ORDER BY ID").arg(m_table.balance, m_table.name);
    // Open already: only the forms stored, changed or deleted since, here or elsewhere, are read.
    if (m_list.isOpen() && m_list.isKeyed() && m_list.selectText() == keys) {
        m_list.reopen();
        return;
    }
    m_list.close();
    m_list.setKeyedSelect(keys, QStringLiteral("select * from %1 WHERE id BETWEEN ? AND ? ORDER BY ID").arg(m_table.name),
                          QStringLiteral("id"));
    // The left join keeps a deleted form in the answer, with its number in l.id and a NULL t.id.
    // The transaction range is half open, so ranges that follow each other neither overlap nor
    // leave a gap.
    m_list.setChangeLog(QStringLiteral("select distinct l.id, t.id, t.%1 from elenco_modifiche l "
                                       "left join %2 t on t.id = l.id "
                                       "where l.tabella = '%3' and l.transazione >= ? and l.transazione < ?")
                            .arg(m_table.balance, m_table.name, m_table.name.toUpper()),
                        QStringLiteral("select mon$oldest_active, mon$next_transaction from mon$database"));
    m_list.open();
}

void FormArchive::openAfter(int id)
{
    m_list.close();
    // This text differs from the key query, so a later openList() does not take the filtered list
    // for the whole archive.
    m_list.setSelectText(QStringLiteral("select * from %1 WHERE ID>? ORDER BY ID").arg(m_table.name));
    m_list.open({id});
}

QString FormArchive::listSummary()
{
    int n = 0;
    Decimal sum(0, 2);
    // Whatever is not a Decimal adds nothing; SQL's sum over an empty table, for one, is NULL.
    const auto add = [&sum](const QVariant &v) {
        if (v.userType() == qMetaTypeId<Decimal>())
            sum = sum + v.value<Decimal>();
    };
    if (m_list.isOpen() && !m_list.isKeyed()) {
        // A filtered list is in memory: it says what it shows.
        n = m_list.recordCount();
        const int column = m_list.fieldIndex(m_table.balance);
        for (int r = 0; column >= 0 && r < n; ++r)
            add(m_list.value(r, column));
    } else if (m_list.isOpen()) {
        // The whole archive: its keys came with each form's balance.
        n = m_list.recordCount();
        // Column 0 of a key is the id and column 1 the balance, in the order of openList()'s
        // select, so no form's full row is needed here.
        for (int r = 0; r < n; ++r)
            add(m_list.keyValue(r, 1));
    } else {
        UnitOfWork work(m_dm.db);
        const QVariantMap r = work.rows(QStringLiteral("select count(*) as n, sum(%1) as total from %2")
                                            .arg(m_table.balance, m_table.name))
                                  .value(0);
        n = r.value(QStringLiteral("n")).toInt();
        add(r.value(QStringLiteral("total")));
    }
    if (n == 0)
        return QStringLiteral("Nessun modello %1 nell'elenco").arg(m_table.noun);
    return QStringLiteral("%1 %2 %3, saldo complessivo %4")
        .arg(n)
        .arg(n == 1 ? QStringLiteral("modello") : QStringLiteral("modelli"))
        .arg(m_table.noun)
        .arg(formats::formatAmount(sum, true));
}

std::optional<QVariantMap> FormArchive::row(int id)
{
    return rows({id}).first();
}

QList<std::optional<QVariantMap>> FormArchive::rows(const QList<int> &ids)
{
    QList<QVariantList> params;
    params.reserve(ids.size());
    for (int id : ids)
        params << QVariantList{id};
    QVector<FbColumn> columns;
    UnitOfWork work(m_dm.db);
    // The version is named explicitly because t.* leaves out Firebird's pseudo-columns.
    const QList<QVector<FbRow>> found =
        work.runEach(QStringLiteral("select t.*, t.rdb$record_version from %1 t WHERE t.ID=?").arg(m_table.name), params,
                     &columns);
    work.commit();
    QList<std::optional<QVariantMap>> out;
    out.reserve(found.size());
    for (const QVector<FbRow> &rows : found) {
        // An id without a row keeps its place as an empty entry, so the later results do not shift
        // onto the wrong ids.
        if (rows.isEmpty()) {
            out << std::nullopt;
            continue;
        }
        QVariantMap map;
        // Firebird gives unquoted names in upper case; they are lowered here, and kRowVersion is
        // written in lower case to match.
        for (int c = 0; c < columns.size(); ++c)
            map.insert(columns.at(c).name.toLower(), rows.first().value(c));
        out << map;
    }
    return out;
}

const char *const FormArchive::kRowVersion = "rdb$record_version";

bool FormArchive::load(int id, StoredForm &form)
{
    const std::optional<QVariantMap> r = row(id);
    if (!r)
        return false;
    form.load(*r);
    form.setRowVersion(r->value(QLatin1String(kRowVersion)).toLongLong());
    return true;
}

QString FormArchive::producedOrders(int id)
{
    UnitOfWork work(m_dm.db);
    // Numbers are text, so the query sorts them by length first: 9, 10, 21 rather than 10, 21, 9.
    // Appending keeps that order within a source, giving "N. 9, 10, 21 (sidi)", and the map keeps
    // the sources sorted.
    QMap<QString, QStringList> bySource;
    for (const QVariantMap &r : work.rows(QStringLiteral("select fonte, numero from mandati_prodotti where modello = ? "
                                                         "and id_modello = ? order by fonte, char_length(numero), numero"),
                                          {m_table.producedModel, id}))
        bySource[r.value(QStringLiteral("fonte")).toString()] << r.value(QStringLiteral("numero")).toString();
    work.commit();
    QStringList parts;
    for (auto it = bySource.cbegin(); it != bySource.cend(); ++it)
        parts << QStringLiteral("N. %1 (%2)").arg(it.value().join(QStringLiteral(", ")), it.key());
    return parts.join(QStringLiteral("; "));
}

QString FormArchive::storeProblem(const StoredForm &form)
{
    Q_ASSERT(form.table() == m_table.name);
    const QHash<QString, int> lengths = textColumnLengths(m_dm.db, m_table.name);
    // A column with no entry in the hash gives length 0.
    return form.storeProblem([&](const QString &column) { return lengths.value(column.toLower()); });
}

int FormArchive::insert(const StoredForm &form, qint64 *rowVersion)
{
    if (const QString problem = storeProblem(form); !problem.isEmpty())
        throw StoreRefused(problem);
    UnitOfWork work(m_dm.db);
    // The row is first made with its date alone. RETURNING takes the id from this very statement,
    // so another workstation's insert cannot be mistaken for it.
    const int id = work.exec(QStringLiteral("INSERT INTO %1(data) VALUES(?) RETURNING id").arg(m_table.name),
                             {sqllit::dateParameter(form.text(QStringLiteral("data")))})
                       .value(0)
                       .toInt();
    QVariantList params = form.updateParameters();
    // The last parameter is the id in the update's WHERE clause; the form still carries its old
    // number, so the new row's id takes its place.
    params.last() = id;
    // Firebird's record version is the number of the transaction that wrote the row, so
    // current_transaction gives the new version without reading the row again.
    const FbRow written = work.exec(form.updateStatement() + QStringLiteral(" RETURNING current_transaction"), params);
    work.commit();
    if (rowVersion)
        *rowVersion = written.value(0).toLongLong();
    return id;
}

qint64 FormArchive::update(const StoredForm &form)
{
    if (const QString problem = storeProblem(form); !problem.isEmpty())
        throw StoreRefused(problem);
    UnitOfWork work(m_dm.db);
    // One comparison against the version read: the last store never silently wins.
    QString sql = form.updateStatement();
    QVariantList params = form.updateParameters();
    // Version 0 means none is known, and the update then goes by id alone. The version must be the
    // last parameter, as its placeholder is the last in the statement.
    if (form.rowVersion()) {
        sql += QStringLiteral(" AND rdb$record_version=?");
        params << form.rowVersion();
    }
    const FbRow stored = work.exec(sql + QStringLiteral(" RETURNING id, current_transaction"), params);
    // No match may come back as an empty row or as one without a valid id, so both are tested. The
    // second query only chooses the message: a row still there was changed, otherwise it was
    // deleted. The throw skips the commit.
    if (stored.isEmpty() || !stored.value(0).isValid()) {
        const bool there = !work.rows(QStringLiteral("select id from %1 where id=?").arg(m_table.name), {form.id()})
                                .isEmpty();
        throw StoreRefused(there ? changedMessage(form.id(), false) : goneMessage(form.id()));
    }
    work.commit();
    return stored.value(1).toLongLong();
}

QString FormArchive::changedMessage(int id, bool removing)
{
    return QStringLiteral("Il modello n. %1 è stato modificato da un'altra postazione dopo che è stato caricato: "
                          "ricaricarlo prima di %2.")
        .arg(id)
        .arg(removing ? QStringLiteral("eliminarlo") : QStringLiteral("modificarlo"));
}

QString FormArchive::goneMessage(int id) const
{
    return goneMessage(m_table.noun, QString::number(id));
}

QString FormArchive::goneMessage(const QString &noun, const QString &id)
{
    return QStringLiteral("Il modello %1 numero %2 non è più nell'archivio (eliminato da un'altra postazione?): "
                          "non memorizzato. I dati sullo schermo restano: \"Inserisci\" li memorizza "
                          "come nuovo modello.")
        .arg(noun, id);
}

void FormArchive::remove(int id, qint64 rowVersion)
{
    UnitOfWork work(m_dm.db);
    // Without a version the delete is unconditional, and a form already gone is no error.
    if (!rowVersion) {
        work.exec(QStringLiteral("DELETE FROM %1 WHERE id=?").arg(m_table.name), {id});
        work.commit();
        return;
    }
    const FbRow removed = work.exec(
        QStringLiteral("DELETE FROM %1 WHERE id=? AND rdb$record_version=? RETURNING id").arg(m_table.name),
        {id, rowVersion});
    if (removed.isEmpty() || !removed.value(0).isValid()) {
        const bool there = !work.rows(QStringLiteral("select id from %1 where id=?").arg(m_table.name), {id}).isEmpty();
        throw StoreRefused(there ? changedMessage(id, true)
                                 : QStringLiteral("Il modello %1 numero %2 non è più nell'archivio: è stato eliminato "
                                                  "da un'altra postazione.")
                                       .arg(m_table.noun)
                                       .arg(id));
    }
    work.commit();
}

void FormArchive::removeAll()
{
    // No unit of work is opened here: emptyTable() is given the database itself.
    emptyTable(m_dm.db, m_table.name, m_table.generator, m_table.restartCaption);
}
