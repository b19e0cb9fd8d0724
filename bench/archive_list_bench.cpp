// Reopening the F24 archive list after a store, with 10,000 stored forms: the
// store itself, then what the editor does after it (reopen the list, find the
// stored row, show the grid on it). Goal: the reopen at most 100 ms, cold (the
// first after connecting) and warm (median of the runs).
//
// Usage: archive_list_bench [runs]   (default 15); runs headless.

#include "benchsupport.h"
#include "datamodule.h"
#include "datasetgrid.h"
#include "deliveredschema.h"
#include "f24archive.h"
#include "f24form.h"
#include "unitofwork.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>

namespace {

// A form with every line of every section filled.
void fillForm(F24Form &f, int i)
{
    f.setText("data", QDate(2020, 1, 1).addDays(i % 2000).toString("dd/MM/yyyy"));
    for (const f24::Column &c : f24::columns()) {
        switch (c.kind) {
        case f24::Kind::Amount:
            f.setText(c.name, QString("%1,%2").arg(10 + i % 90).arg(i % 100, 2, 10, QChar('0')));
            break;
        case f24::Kind::Text:
            f.setText(c.name, QString("X%1").arg(i).left(qMin(c.limit, 4)));
            break;
        case f24::Kind::Year:
            f.setText(c.name, "2026");
            break;
        case f24::Kind::Region:
            f.setText(c.name, "08");
            break;
        default:
            break;
        }
    }
}

void fillArchive(DataModule &dm, int forms)
{
    F24Form form;
    UnitOfWork work(dm.db);
    QVariantList params;
    for (int i = 0; i < forms; ++i) {
        if (i % 100 == 0) { // a hundred kinds of form, every field filled
            fillForm(form, i);
            params = form.updateParameters();
        }
        params.last() = work.exec("INSERT INTO f24(data) VALUES(current_date) RETURNING id").value(0);
        work.exec(F24Form::updateSql(), params);
    }
    work.commit();
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    const int runs = argc > 1 ? qMax(3, atoi(argv[1])) : 15;

    QTemporaryDir dir;
    const QString path = dir.filePath("FULL.FDB");
    deliveredschema::build(path, "SYSDBA", "masterkey");
    {
        DataModule dm;
        dm.db.setDatabaseName(path);
        dm.db.setCredentials("SYSDBA", "masterkey");
        dm.db.connect();
        QElapsedTimer fill;
        fill.start();
        fillArchive(dm, 10000);
        out << "archive of 10000 filled f24 rows built in " << fill.elapsed() << " ms\n";
    }

    DataModule dm;
    dm.db.setDatabaseName(path);
    dm.db.setCredentials("SYSDBA", "masterkey");
    dm.db.connect();
    DatasetGrid grid(dm.t_f24);
    grid.resize(440, 700);
    grid.show();
    F24Archive archive(dm);
    F24Form form;
    double parts[2] = {0, 0};

    auto storeAndReopen = [&](int id, double *storeMs) {
        QElapsedTimer t;
        t.start();
        archive.load(id, form);
        form.setText("er_imp1", QString("%1,00").arg(id % 97));
        archive.update(form);
        *storeMs = t.nsecsElapsed() / 1e6;
        t.restart();
        archive.openList();
        if (!dm.t_f24.locate("id", id))
            qFatal("stored form not found");
        parts[0] += t.nsecsElapsed() / 1e6;
        grid.refresh();
        parts[1] += t.nsecsElapsed() / 1e6;
        grid.selectRow(dm.t_f24.recNo());
        grid.scrollTo(grid.model()->index(dm.t_f24.recNo(), 0));
        grid.viewport()->grab(); // paints the rows on screen, reading them
        return t.nsecsElapsed() / 1e6;
    };

    double storeMs = 0;
    const double cold = storeAndReopen(10000, &storeMs);
    QVector<double> warm, stores;
    for (int i = 0; i < runs; ++i) {
        warm << storeAndReopen(10000 - i * 37, &storeMs);
        stores << storeMs;
    }
    const double w = median(warm);
    out << QString("  of which, on average: open and locate %1 ms, grid refresh %2 ms\n")
               .arg(parts[0] / (runs + 1), 0, 'f', 1).arg((parts[1] - parts[0]) / (runs + 1), 0, 'f', 1);
    out << QString("store one form: median %1 ms\n").arg(median(stores), 0, 'f', 1);
    out << QString("reopen the list after a store (10000 forms): cold %1 ms, warm median of %2 runs %3 ms\n")
               .arg(cold, 0, 'f', 1).arg(runs).arg(w, 0, 'f', 1);

    // The same list read whole, as before: every row and column fetched at open.
    QVector<double> whole;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer t;
        t.start();
        dm.t_f24.close();
        dm.t_f24.setSelectText(F24Archive::listSelect());
        dm.t_f24.open();
        whole << t.nsecsElapsed() / 1e6;
    }
    out << QString("for comparison, the list fetched whole: median %1 ms\n").arg(median(whole), 0, 'f', 1);
    const bool ok = cold <= 100.0 && w <= 100.0;
    out << (ok ? "goal met (<= 100 ms)\n" : "GOAL MISSED (<= 100 ms)\n");
    return ok ? 0 : 1;
}
