/*
 * Three transactions share one connection: the datasets read in tr, while commands and the row
 * lock each have their own, so a command's commit or rollback leaves open grids and a held lock
 * alone. The lock lasts as long as its transaction stays open. disconnect unwinds from the inside
 * out: datasets and commands, then transactions, then the connection.
 */
#include "datamodule.h"

#include <QRegularExpression>

DataModule::DataModule()
    : tr(db), t_com(tr), t_ente(tr), t_mod(tr), t_f24(tr), t_f24ep(tr), t_reg(tr), m_commandTransaction(db),
      m_command(m_commandTransaction), m_lockTransaction(db), m_lock(m_lockTransaction)
{
}

DataModule::~DataModule()
{
    disconnect();
}

FbRow DataModule::runCommand(const QString &sql, const QVariantList &params)
{
    m_command.close();
    m_commandTransaction.start();
    m_command.setText(sql);
    try {
        FbRow row = m_command.execute(params);
        m_command.close();
        m_commandTransaction.commit();
        return row;
    } catch (const DbError &) {
        m_command.close();
        m_commandTransaction.rollback();
        throw;
    }
}

bool DataModule::blocca(const QString &table, const QVariant &id)
{
    // A table name can't be a parameter, so it is checked before joining the text; a bad one
    // leaves the current lock held.
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!identifier.match(table).hasMatch())
        return false;
    // The previous row goes first, so a failed attempt leaves no row locked.
    sblocca();
    m_lock.setText(QStringLiteral("UPDATE %1 SET id=id WHERE ID=?").arg(table));
    try {
        m_lockTransaction.start();
        m_lock.execute({id});
        return true;
    } catch (const DbError &) {
        m_lock.close();
        m_lockTransaction.rollback();
        return false;
    }
}

void DataModule::sblocca()
{
    if (!m_lockTransaction.isActive())
        return;
    m_lock.close();
    m_lockTransaction.rollback();
}

void DataModule::disconnect()
{
    for (FbDataset *d : {&t_com, &t_ente, &t_mod, &t_f24, &t_f24ep, &t_reg})
        d->close();
    for (FbCommand *c : {&m_command, &m_lock})
        c->close();
    for (FbTransaction *t : {&tr, &m_commandTransaction, &m_lockTransaction})
        t->rollback();
    db.disconnect();
}
