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
// Several workstations may start at once on one old database through a server.
// Their statements run one workstation at a time: before its first statement an
// upgrade holds the one row of ente (an update left uncommitted until it ends),
// then probes again, since the one it waited for may have done the work. Besides
// being tidy this keeps the server out of trouble: Firebird 3 servers have been
// seen to stop on concurrent ALTERs of one table. A statement that still fails
// because of another workstation's work is probed again; done by the other is
// success, held by the other is retried after a short wait, a bounded number of
// times.
class SchemaUpgrade
{
public:
    explicit SchemaUpgrade(DataModule &dm) : m_dm(dm), m_turn(dm.db) {}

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
    void waitForTurn();

    DataModule &m_dm;
    FbTransaction m_turn; // holds ente's row while this upgrade runs statements
    QStringList m_done;
};
