#include "producedorders.h"

#include "datamodule.h"
#include "unitofwork.h"

#include <QSet>

namespace producedorders {

namespace {

constexpr int kBatch = 100;   // keys asked by one statement
constexpr int kKeyLength = 120; // CHIAVE's declared length, in characters

qsizetype characters(const QString &s)
{
    qsizetype n = 0;
    for (const QChar c : s)
        n += !c.isLowSurrogate();
    return n;
}

} // namespace

QHash<QString, int> formsOf(DataModule &dm, const QString &source, const QString &model, const QStringList &keys)
{
    // A longer key can't have been recorded, and as a parameter it would not fit the column.
    QStringList asked;
    QSet<QString> seen;
    for (const QString &k : keys)
        if (characters(k) <= kKeyLength && !seen.contains(k)) {
            seen.insert(k);
            asked << k;
        }
    QHash<QString, int> forms;
    if (asked.isEmpty())
        return forms;
    QString sql = QStringLiteral("select chiave, id_modello from mandati_prodotti where fonte = ? and modello = ? "
                                 "and chiave in (?");
    sql += QStringLiteral(", ?").repeated(kBatch - 1) + QLatin1Char(')');
    QList<QVariantList> batches;
    for (qsizetype from = 0; from < asked.size(); from += kBatch) {
        QVariantList params{source, model};
        for (qsizetype i = from; i < from + kBatch; ++i)
            params << asked.at(qMin(i, asked.size() - 1)); // the last batch repeats its last key
        batches << params;
    }
    UnitOfWork work(dm.db);
    const QList<QVector<FbRow>> found = work.runEach(sql, batches);
    work.commit();
    for (const QVector<FbRow> &rows : found)
        for (const FbRow &r : rows)
            forms.insert(r.value(0).toString(), r.value(1).toInt());
    return forms;
}

} // namespace producedorders
