// Start-up cost on an empty archive and on one with 10,000 F24 and 10,000 F24 EP
// forms: connect, the upgrade probes, reading the paying body, the menu
// configuration. Goal: at most 0.3 s, and at most 1.2 times the empty case.
//
// Usage: startup_bench [runs]   (default 15)

#include "benchsupport.h"
#include "datamodule.h"
#include "deliveredschema.h"
#include "menuconfig.h"
#include "schemaupgrade.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>

namespace {

// A form's date and amounts come from its index alone, so every run builds the same rows. All the
// inserts share one transaction, committed once at the end.
void fillArchive(const QString &path, int forms)
{
    FbDatabase db;
    db.setDatabaseName(path);
    db.setCredentials("SYSDBA", "masterkey");
    db.connect();
    FbTransaction t(db);
    FbStatement f24(t);
    f24.prepare("INSERT INTO f24(data, tot_gen, er_trib1, er_mese1, er_anno1, er_imp1, er_impc1, er_tot, er_totc, "
                "er_saldo, inps_sede1, inps_contr1, inps_imp1) VALUES (?, ?, '100E', '0003', '2026', ?, 0, ?, 0, ?, "
                "'7000', 'DM10', 12.5)");
    FbStatement ep(t);
    ep.prepare("INSERT INTO f24_ep(data, tot_imp, note, sez1, trib1, ente1, mm1, aa1, imp1, cred1, tot_deb, tot_cred) "
               "VALUES (?, ?, ?, 'F) ERARIO', '100E', '', '0003', '2026', ?, 0, ?, 0)");
    // Dates repeat after 2000 days, so 10,000 forms put five of each kind on every date.
    for (int i = 0; i < forms; ++i) {
        const QDate d = QDate(2020, 1, 1).addDays(i % 2000);
        // The cents are padded to two digits: i = 7 gives 107.07, which would otherwise read
        // 107.7, and i = 1234 gives 1334.34.
        const QString amount = QString("%1.%2").arg(100 + i).arg(i % 100, 2, 10, QChar('0'));
        // Values are bound by position, so their order must follow the question marks in the
        // INSERT: data, tot_gen, er_imp1, er_tot, er_saldo.
        f24.run({d, amount, amount, amount, amount});
        ep.run({d, amount, QString("\r[%1 del %2] ").arg(i).arg(d.toString("dd/MM/yyyy")), amount, amount});
    }
    f24.free();
    ep.free();
    t.commit();
}

// A new DataModule for each call, so that no connection carries over from the previous start.
double startOnce(const QString &path)
{
    QElapsedTimer timer;
    timer.start();
    DataModule data;
    data.db.setDatabaseName(path);
    data.db.setCredentials("SYSDBA", "masterkey");
    data.db.connect();
    // run() returns the statements it executed. Any at all would mean that an upgrade was timed
    // instead of the probes.
    if (!SchemaUpgrade(data).run().isEmpty())
        qFatal("the benchmark databases must be up to date");
    data.t_ente.setSelectText("select * from ente");
    data.t_ente.open();
    const auto models = menuconfig::modelMenusFor(data.t_ente.value("ep_ici"));
    const auto source = menuconfig::sourceFor(data.t_ente.value("interfaccia"));
    Q_UNUSED(models);
    Q_UNUSED(source);
    const double ms = timer.nsecsElapsed() / 1e6;
    // Disconnecting comes after the clock is read, so it is not part of the start-up time.
    data.disconnect();
    return ms;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    // atoi gives 0 for a word that is no number, which the floor turns into 3 runs.
    const int runs = argc > 1 ? qMax(3, atoi(argv[1])) : 15;

    QTemporaryDir dir;
    const QString empty = dir.filePath("EMPTY.FDB");
    const QString full = dir.filePath("FULL.FDB");
    deliveredschema::build(empty, "SYSDBA", "masterkey");
    deliveredschema::build(full, "SYSDBA", "masterkey");
    QElapsedTimer fillTimer;
    fillTimer.start();
    fillArchive(full, 10000);
    out << "archive of 10000 f24 + 10000 f24_ep rows built in " << fillTimer.elapsed() << " ms\n";

    startOnce(empty); // warm the engine and the file cache for both
    startOnce(full);
    QVector<double> e, f;
    // The two databases take turns, so a machine that slows down during the benchmark weighs on
    // both medians alike.
    for (int i = 0; i < runs; ++i) {
        e << startOnce(empty);
        f << startOnce(full);
    }
    const double me = median(e), mf = median(f), ratio = mf / me;
    out << QString("start-up, median of %1 runs: empty %2 ms, 10000+10000 forms %3 ms, ratio %4\n")
               .arg(runs).arg(me, 0, 'f', 1).arg(mf, 0, 'f', 1).arg(ratio, 0, 'f', 2);
    // Both limits must hold: 200 ms empty and 250 ms full is fast enough, but the ratio of 1.25
    // misses the goal.
    const bool ok = mf <= 300.0 && ratio <= 1.2;
    out << (ok ? "goal met (<= 300 ms, ratio <= 1.2)\n" : "GOAL MISSED (<= 300 ms, ratio <= 1.2)\n");
    return ok ? 0 : 1;
}
