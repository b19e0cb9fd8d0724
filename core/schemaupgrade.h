#pragma once

#include "datamodule.h"

#include <QStringList>
#include <QVector>

#include <functional>

// Brings an older database up to date at every start.
//
// The database keeps its schema version in the one row of VERSIONE_SCHEMA; no
// table or no row is version 0, a database of the releases that kept none. The
// upgrade runs, in order, every step of steps() above the stored version and
// records each step's version as soon as the step is done: a start on an
// up-to-date database costs one read, and a failing step is the one tried
// again next time. The delivered database (schema/schema.sql) is built at the
// latest version.
//
// Each statement of a step has a probe of its own effect and runs, through the
// command channel and committed at once, only while its probe finds the
// database behind. So a start stopped in the middle of a step, before its
// version was recorded, finishes the step next time without running twice
// what was done. Step 1 is the whole upgrade of the releases without a
// version, so a database of any age comes up through it.
// Probes read statements' metadata, and at most one row found by primary key, so
// the time they take does not grow with the archive.
//
// Adding a step: append one entry to kSteps in schemaupgrade.cpp, numbered one
// above the last, whose body applies its statements, each with its probe:
//     {2, [](SchemaUpgrade &u) {
//          u.apply(u.tableMissing("X"), "CREATE TABLE X (...)");
//      }},
// and bring schema/schema.sql to the same result, its VERSIONE_SCHEMA row to
// that number (tst_schema checks the delivered version is the latest). A
// statement that can't be probed must give the same result when run again.
//
// Several workstations may start at once on one old database through a server.
// Their statements run one workstation at a time: an upgrade with steps to run
// first holds the one row of ente (an update left uncommitted until it ends),
// then reads the version again and probes again, since the one it waited for
// may have done the work. Besides being tidy this keeps the server out of
// trouble: Firebird 3 servers have been seen to stop on concurrent ALTERs of one
// table. A statement that still fails because of another workstation's work is
// probed again; done by the other is success, held by the other is retried
// after a short wait, a bounded number of times.
class SchemaUpgrade
{
public:
    using Probe = std::function<bool()>; // true while the database is behind

    struct Step {
        int version; // the schema version the database has once the body has run
        void (*body)(SchemaUpgrade &);
    };
    // The program's steps, in ascending version order.
    static QVector<Step> steps();

    // Throws std::logic_error for steps out of order or without a body.

    explicit SchemaUpgrade(DataModule &dm, QVector<Step> steps = SchemaUpgrade::steps());

    // Runs the steps above the stored version, in order; gives the schema statements
    // that were executed (versionStatements() has the version's own).
    // A failing statement throws DbError and stops the upgrade; steps already
    // completed stay, with their version.
    QStringList run();
    // The statements of the last run() that kept the version table.
    const QStringList &versionStatements() const { return m_versionDone; }

    // What the database says; 0 without a version table or its row.
    int storedVersion();
    // What a database of a later release is told: this program must not use it.
    static QString newerSchemaText(int version);
    int latestVersion() const { return m_steps.isEmpty() ? 0 : m_steps.last().version; }

    // For the steps' bodies.
    // Runs sql when behind() (skipped when the caller just probed); on a failure
    // consults behind() again. retrySql, when given, replaces sql on later attempts.
    // True when this call changed the database.
    bool apply(const Probe &behind, const QString &sql, bool probed = false, const QString &retrySql = QString());
    Probe tableMissing(const QString &table);
    Probe triggerMissing(const QString &trigger); // a name of the program's own
    Probe indexMissing(const QString &index);     // a name of the program's own
    // Columns that "select ..." would give, from its metadata; empty when it can't be prepared.
    QVector<FbColumn> describe(const QString &select);
    bool columnPresent(const QString &select, const QString &column);
    int columnIndex(const QString &select, const QString &column); // -1 when absent
    // The rows of a select, in a short transaction of its own; throws DbError.
    QVector<FbRow> read(const QString &select);

private:
    // Throws DbError, before any change, for a database the steps would only damage more:
    // one without the tables every release had, or whose pages don't validate.
    void checkSound();
    bool applyTo(QStringList &log, const Probe &behind, const QString &sql, const QVariantList &params, bool probed,
                 const QString &retrySql);
    void recordVersion(int version);
    void waitForTurn();

    DataModule &m_dm;
    const QVector<Step> m_steps;
    FbTransaction m_turn; // holds ente's row while this upgrade runs statements
    QStringList m_done;
    QStringList m_versionDone;
};
