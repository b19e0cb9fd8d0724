#pragma once

#include "datamodule.h"

#include <QStringList>

// Brings an older database up to date at every start. The database has no
// version number: each step probes a column and, when it is behind, runs its
// statements through the command channel, committing each at once.
// Probes read only the statements' metadata, never rows, so the time they take
// does not grow with the archive.
class SchemaUpgrade
{
public:
    explicit SchemaUpgrade(DataModule &dm) : m_dm(dm) {}

    // Runs the steps in order; gives the statements that were executed.
    // A failing statement throws DbError and stops the upgrade; steps already
    // committed stay.
    QStringList run();

    // Columns that "select ..." would give, from its metadata; empty when it can't be prepared.
    QVector<FbColumn> describe(const QString &select);
    bool columnPresent(const QString &select, const QString &column);

private:
    void exec(const QString &sql);

    DataModule &m_dm;
    QStringList m_done;
};
