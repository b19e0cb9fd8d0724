#include "datamodule.h"

#include <QRegularExpression>

DataModule::DataModule()
    : tr(db), tr_query(db), tr_blocca(db), tr_blocca2(db), tr_blocca3(db),
      t_com(tr), t_ente(tr), t_mod(tr), t_f24(tr), t_f24ep(tr), t_reg(tr),
      query(tr_query), q_blocca(tr_blocca), q_blocca2(tr_blocca2), q_blocca3(tr_blocca3),
      m_channels{{&q_blocca, &tr_blocca}, {&q_blocca2, &tr_blocca2}, {&q_blocca3, &tr_blocca3}}
{
}

DataModule::~DataModule()
{
    disconnect();
}

FbRow DataModule::runCommand(const QString &sql, const QVariantList &params)
{
    query.close();
    tr_query.start();
    query.setText(sql);
    try {
        FbRow row = query.execute(params);
        query.close();
        tr_query.commit();
        return row;
    } catch (const DbError &) {
        query.close();
        tr_query.rollback();
        throw;
    }
}

DataModule::Channel *DataModule::channel(const QString &name)
{
    if (name == QLatin1String("1"))
        return &m_channels[0];
    if (name == QLatin1String("2"))
        return &m_channels[1];
    if (name == QLatin1String("3"))
        return &m_channels[2];
    return nullptr;
}

bool DataModule::blocca(const QString &channelName, const QString &table, const QVariant &id)
{
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    Channel *c = channel(channelName);
    if (!c || !identifier.match(table).hasMatch())
        return false;
    c->command->setText(QStringLiteral("UPDATE %1 SET id=id WHERE ID=?").arg(table));
    try {
        c->transaction->start();
        c->command->execute({id});
        return true;
    } catch (const DbError &) {
        c->command->close();
        c->transaction->rollback();
        return false;
    }
}

void DataModule::sblocca(const QString &channelName)
{
    Channel *c = channel(channelName);
    if (!c || !c->transaction->isActive())
        return;
    c->command->close();
    c->transaction->rollback();
}

void DataModule::disconnect()
{
    for (FbDataset *d : {&t_com, &t_ente, &t_mod, &t_f24, &t_f24ep, &t_reg})
        d->close();
    for (FbCommand *c : {&query, &q_blocca, &q_blocca2, &q_blocca3})
        c->close();
    for (FbTransaction *t : {&tr, &tr_query, &tr_blocca, &tr_blocca2, &tr_blocca3})
        t->rollback();
    db.disconnect();
}
