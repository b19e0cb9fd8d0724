// The F24 EP archive with 10,000 stored forms of 22 lines each: the total paid per
// tax code over all of them and the 16 delivered codes ("Riepilogo totale di tutti
// i codici tributo", goal at most 1 s), one code's amount on every form ("Riepilogo per
// codice", goal at most 1 s), and loading one form (goal at most 100 ms): into
// the working copy, and as the clerk waits for it, clicked in the editor page's list
// (read, the 190 controls written, the unsaved-changes snapshot taken). Cold (the
// first after connecting) and warm (median).
//
// Usage: f24ep_archive_bench [runs] [forms]   (default 9 runs, 10000 forms); runs headless.
// The resident memory at the end is printed beside the times.

#include "benchsupport.h"
#include "datamodule.h"
#include "datasetgrid.h"
#include "deliveredschema.h"
#include "dialogs.h"
#include "f24eparchive.h"
#include "f24epeditorpage.h"
#include "f24epform.h"
#include "f24epsummary.h"
#include "unitofwork.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>

namespace {

const char *const kCodes[] = {"100E", "102E", "110E", "104E", "620E", "381E", "384E", "385E",
                              "380E", "892E", "DM10", "CXX",  "C10",  "P101", "P708", "P909"};

void fillArchive(DataModule &dm, int forms)
{
    const FbDatabase::Keeping keeping(dm.db);
    UnitOfWork work(dm.db);
    F24EpForm form;
    for (int i = 0; i < forms; ++i) {
        if (i % 50 == 0) { // fifty kinds of form, every line filled
            form.clear(QDate(2026, 1, 1));
            for (int line = 1; line <= f24ep::kLines; ++line) {
                form.setText(QString("sez%1").arg(line), "F) ERARIO");
                form.setText(QString("trib%1").arg(line), kCodes[(i / 50 + line) % 16]);
                form.setText(QString("ente%1").arg(line), "H501");
                form.setText(QString("mm%1").arg(line), "0003");
                form.setText(QString("aa%1").arg(line), "2026");
                form.setText(QString("imp%1").arg(line), QString("%1,%2").arg(10 + i % 90).arg(line));
            }
            form.setText("note", "\r[123 del 15/03/2026] ");
        }
        form.setText("data", QDate(2020, 1, 1).addDays(i % 2000).toString("dd/MM/yyyy"));
        QVariantList params = form.updateParameters();
        params.last() = work.exec("INSERT INTO f24_ep(data) VALUES(current_date) RETURNING id").value(0);
        work.exec(F24EpForm::updateSql(), params);
    }
    work.commit();
}

// No box may open while timing: one would mean the click did not simply load the form.
class NoDialogs : public Dialogs
{
public:
    void message(const QString &text, Icon, const QString &) override { qFatal("%s", qPrintable(text)); }
    bool question(const QString &text, const QString &, Default) override { qFatal("%s", qPrintable(text)); }
    std::optional<QString> input(const QString &caption, const QString &, const QString &) override
    {
        qFatal("%s", qPrintable(caption));
    }
    QString openFileName(const QString &caption, const QString &, const QString &) override
    {
        qFatal("%s", qPrintable(caption));
    }
    QString saveFileName(const QString &caption, const QString &, const QString &) override
    {
        qFatal("%s", qPrintable(caption));
    }
};

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    const int runs = argc > 1 ? qMax(3, atoi(argv[1])) : 9;
    const int forms = argc > 2 ? qMax(10000, atoi(argv[2])) : 10000;

    QTemporaryDir dir;
    const QString path = dir.filePath("EP.FDB");
    deliveredschema::build(path, "SYSDBA", "masterkey");
    {
        DataModule dm;
        connectTo(dm, path);
        QElapsedTimer fill;
        fill.start();
        fillArchive(dm, forms);
        out << "archive of " << forms << " f24_ep rows, 22 lines each, built in " << fill.elapsed() << " ms\n";
    }

    DataModule dm;
    connectTo(dm, path);

    auto timed = [](const std::function<void()> &f) {
        QElapsedTimer t;
        t.start();
        f();
        return t.nsecsElapsed() / 1e6;
    };

    F24EpSummaries summaries(dm);
    QList<f24ep::CodeTotal> totals;
    const double coldTotals = timed([&] { totals = summaries.totals({}, true); });
    QVector<double> warmTotals;
    for (int i = 0; i < runs; ++i)
        warmTotals << timed([&] { totals = summaries.totals({}, i % 2 == 0); });
    if (totals.size() != 16)
        qFatal("expected the 16 delivered codes");

    // "Riepilogo per codice": one code's amount on every form that has it.
    F24EpFilter oneCode;
    oneCode.code = QStringLiteral("100E");
    QList<f24ep::CodeLine> lines;
    const double coldCode = timed([&] { lines = summaries.codeLines(oneCode); });
    QVector<double> warmCode;
    for (int i = 0; i < runs; ++i)
        warmCode << timed([&] { lines = summaries.codeLines(oneCode); });
    if (lines.isEmpty())
        qFatal("no form has code 100E");

    F24EpArchive archive(dm);
    F24EpForm form;
    const double coldLoad = timed([&] { archive.load(5000, form); });
    QVector<double> warmLoad;
    for (int i = 0; i < runs; ++i)
        warmLoad << timed([&] {
            if (!archive.load(10000 - i * 731, form))
                qFatal("form not found");
        });

    NoDialogs dialogs;
    Dialogs::install(&dialogs);
    F24EpEditorPage page(dm);
    page.resize(1300, 740);
    page.show();
    archive.openList();
    page.showArchiveEnd();
    auto click = [&](int row) {
        return timed([&] {
            page.dbg_f24ep->selectRow(row);
            page.dbg_f24epCellClick();
            QCoreApplication::processEvents(); // the controls repaint
        });
    };
    const double coldClick = click(4000);
    QVector<double> warmClick;
    for (int i = 0; i < runs; ++i)
        warmClick << click(9000 - i * 777);
    if (!page.form()->id())
        qFatal("the page loaded nothing");

    const double wt = median(warmTotals), wl = median(warmLoad), wc = median(warmClick);
    out << QString("total per tax code, 16 codes over %4 forms: cold %1 ms, warm median of %2 runs %3 ms (goal <= 1000)\n")
               .arg(coldTotals, 0, 'f', 1).arg(runs).arg(wt, 0, 'f', 1).arg(forms);
    const double wk = median(warmCode);
    out << QString("one code's summary (100E, %4 forms with it): cold %1 ms, warm median of %2 runs %3 ms (goal <= 1000)\n")
               .arg(coldCode, 0, 'f', 1).arg(runs).arg(wk, 0, 'f', 1).arg(lines.size());
    out << QString("load one form into the working copy: cold %1 ms, warm median of %2 runs %3 ms (goal <= 100)\n")
               .arg(coldLoad, 0, 'f', 1).arg(runs).arg(wl, 0, 'f', 1);
    out << QString("a list row clicked in the editor page: cold %1 ms, warm median of %2 runs %3 ms (goal <= 100)\n")
               .arg(coldClick, 0, 'f', 1).arg(runs).arg(wc, 0, 'f', 1);
    const bool ok = coldTotals <= 1000 && wt <= 1000 && coldCode <= 1000 && wk <= 1000 && coldLoad <= 100 && wl <= 100 && coldClick <= 100 && wc <= 100;
    out << QString("peak resident memory %1 MiB\n").arg(peakResidentMiB(), 0, 'f', 0);
    out << (ok ? "goals met\n" : "GOAL MISSED\n");
    return ok ? 0 : 1;
}
