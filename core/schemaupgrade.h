#pragma once

#include "datamodule.h"

#include <QStringList>

#include <functional>

// Brings an older database up to date at every start. The database has no
// version number: each statement of a step has a probe of its own effect and
// runs, through the command channel and committed at once, only while its probe
// finds the database behind. So a start stopped between the two statements of a
// step finishes the step next time.
// Probes read statements' metadata, and at most one row found by primary key, so
// the time they take does not grow with the archive.
//
// Several workstations may start at once on one old database through a server:
// a statement that fails because another one did (or is doing) the same work is
// probed again; done by the other is success, held by the other is retried after
// a short wait, a bounded number of times.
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
    using Probe = std::function<bool()>; // true while the database is behind
    // Runs sql when behind() (skipped when the caller just probed); on a failure
    // consults behind() again. retrySql, when given, replaces sql on later attempts.
    // True when this call changed the database.
    bool apply(const Probe &behind, const QString &sql, bool probed = false, const QString &retrySql = QString());
    void exec(const QString &sql);
    int columnIndex(const QString &select, const QString &column);
    bool oldestFormLacksCredits();

    DataModule &m_dm;
    QStringList m_done;
};
