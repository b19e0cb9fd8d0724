// Reopening an archive list after a store, for both archives (F24 and F24 EP) with
// 10,000 and then 100,000 stored forms: the store itself, then what the editor does
// after it (reopen the list, find the stored row, show the grid on it, count the list's
// forms and balance). Goal: the reopen at most 100 ms warm (median of the runs) and
// 200 ms cold (the first after connecting to a database whose pages no process has read
// yet). The list's first open, when the editor is shown, reads every key: printed beside.
//
// Usage: archive_list_bench [runs] [forms...]   (default 15 runs, 10000 100000 forms);
// runs headless.

#include "benchsupport.h"
#include "datamodule.h"
#include "datasetgrid.h"
#include "deliveredschema.h"
#include "f24archive.h"
#include "f24eparchive.h"
#include "f24epform.h"
#include "f24form.h"
#include "unitofwork.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include <fcntl.h>
#include <unistd.h>

namespace {

// A form with every line of every section filled.
void fillF24(F24Form &f, int i)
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

void fillF24Ep(F24EpForm &f, int i)
{
    f.clear(QDate(2026, 1, 1));
    for (int line = 1; line <= f24ep::kLines; ++line) {
        f.setText(QString("sez%1").arg(line), "F) ERARIO");
        f.setText(QString("trib%1").arg(line), "100E");
        f.setText(QString("ente%1").arg(line), "H501");
        f.setText(QString("mm%1").arg(line), "0003");
        f.setText(QString("aa%1").arg(line), "2026");
        f.setText(QString("imp%1").arg(line), QString("%1,%2").arg(10 + i % 90).arg(line));
    }
    f.setText("data", QDate(2020, 1, 1).addDays(i % 2000).toString("dd/MM/yyyy"));
}

// forms rows in each archive, a hundred kinds of form, committed every thousand.
void fillArchives(DataModule &dm, int forms)
{
    const FbDatabase::Keeping keeping(dm.db);
    F24Form f24;
    F24EpForm ep;
    QVariantList f24Params, epParams;
    for (int i = 0; i < forms; i += 1000) {
        UnitOfWork work(dm.db);
        for (int j = i; j < qMin(forms, i + 1000); ++j) {
            if (j % 100 == 0) {
                fillF24(f24, j);
                f24Params = f24.updateParameters();
                fillF24Ep(ep, j);
                epParams = ep.updateParameters();
            }
            f24Params.last() = work.exec("INSERT INTO f24(data) VALUES(current_date) RETURNING id").value(0);
            work.exec(F24Form::updateSql(), f24Params);
            epParams.last() = work.exec("INSERT INTO f24_ep(data) VALUES(current_date) RETURNING id").value(0);
            work.exec(F24EpForm::updateSql(), epParams);
        }
        work.commit();
    }
}

// The database file out of the system's cache, as after a restart (where allowed).
void dropFromCache(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0)
        return;
    ::fdatasync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
}

struct Result {
    double first = 0, cold = 0, warm = 0, store = 0;
};

// Stores a form of the archive, reopens its list and shows the grid on it, as the editor does.
template<typename Archive, typename Form>
Result measure(const QString &path, int forms, int runs, FbDataset DataModule::*list)
{
    dropFromCache(path);
    DataModule dm;
    connectTo(dm, path);
    DatasetGrid grid(dm.*list);
    grid.resize(440, 700);
    grid.show();
    Archive archive(dm);
    Form form;
    const QString amount = std::is_same_v<Form, F24Form> ? QStringLiteral("er_imp1") : QStringLiteral("imp1");
    double storeMs = 0;
    auto storeAndReopen = [&](int id) {
        QElapsedTimer t;
        t.start();
        if (!archive.load(id, form))
            qFatal("form %d not found", id);
        form.setText(amount, QString("%1,00").arg(id % 97));
        archive.update(form);
        storeMs = t.nsecsElapsed() / 1e6;
        t.restart();
        archive.openList();
        archive.listSummary();
        if (!(dm.*list).locate("id", id))
            qFatal("stored form not found");
        grid.refresh();
        grid.selectRow((dm.*list).recNo());
        grid.scrollTo(grid.model()->index((dm.*list).recNo(), 0));
        grid.viewport()->grab(); // paints the rows on screen, reading them
        return t.nsecsElapsed() / 1e6;
    };
    Result r;
    // The editor opens its list when shown: every key read.
    QElapsedTimer first;
    first.start();
    archive.openList();
    grid.refresh();
    grid.viewport()->grab();
    r.first = first.nsecsElapsed() / 1e6;
    r.cold = storeAndReopen(forms);
    QVector<double> warm, stores;
    for (int i = 0; i < runs; ++i) {
        warm << storeAndReopen(forms - i * 37);
        stores << storeMs;
    }
    r.warm = median(warm);
    r.store = median(stores);
    return r;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    const int runs = argc > 1 ? qMax(3, atoi(argv[1])) : 15;
    QList<int> sizes;
    for (int i = 2; i < argc; ++i)
        sizes << atoi(argv[i]);
    if (sizes.isEmpty())
        sizes = {10000, 100000};

    bool ok = true;
    for (int forms : std::as_const(sizes)) {
        QTemporaryDir dir;
        const QString path = dir.filePath("FULL.FDB");
        deliveredschema::build(path, "SYSDBA", "masterkey");
        {
            DataModule dm;
            connectTo(dm, path);
            QElapsedTimer fill;
            fill.start();
            fillArchives(dm, forms);
            out << QString("%1 filled F24 and %1 filled F24 EP forms stored in %2 s\n")
                       .arg(forms).arg(fill.elapsed() / 1000.0, 0, 'f', 1);
            out.flush();
        }
        const Result f24 = measure<F24Archive, F24Form>(path, forms, runs, &DataModule::t_f24);
        const Result ep = measure<F24EpArchive, F24EpForm>(path, forms, runs, &DataModule::t_f24ep);
        for (const auto &[name, r] : {std::pair{"F24", f24}, std::pair{"F24 EP", ep}}) {
            out << QString("  %1 list, %2 forms: reopen after a store cold %3 ms, warm median of %4 runs %5 ms "
                           "(the store itself %6 ms; the list's first open, as the editor is shown, %7 ms)\n")
                       .arg(name).arg(forms).arg(r.cold, 0, 'f', 1).arg(runs).arg(r.warm, 0, 'f', 1)
                       .arg(r.store, 0, 'f', 1).arg(r.first, 0, 'f', 1);
            ok = ok && r.cold <= 200.0 && r.warm <= 100.0;
        }
        out.flush();
    }
    out << (ok ? "goals met (warm <= 100 ms, cold <= 200 ms)\n" : "GOAL MISSED (warm <= 100 ms, cold <= 200 ms)\n");
    return ok ? 0 : 1;
}
