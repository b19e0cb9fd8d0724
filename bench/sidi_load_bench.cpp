// Loading a SIDI export of 20,000 payment orders and checking their tags (model F24):
// read the .xlsx, build its SQL tables, run the "Lista mandati" query, type the list,
// run the tag check. Goal: at most 1 s. For comparison, the same file through xlsx2csv
// and, where installed, LibreOffice's converter (ratios printed).
// Then the check the window runs for the F24 EP, against an archive of forms whose notes
// name other orders (none of the list is found: every order is looked up); same goal.
//
// Usage: sidi_load_bench [runs] [rows] [archive forms]   (default 5 runs, 20000 rows,
//        10000 forms)

#include "benchsupport.h"
#include "deliveredschema.h"
#include "filesources.h"
#include "importservice.h"
#include "tagcheck.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

#include <xlsxwriter.h>

#include <algorithm>

namespace {

void writeExport(const QString &path, int orders)
{
    lxw_workbook *wb = workbook_new(path.toUtf8().constData());
    lxw_worksheet *ws = workbook_add_worksheet(wb, "Lista mandati");
    lxw_format *date = workbook_add_format(wb);
    format_set_num_format(date, "dd/mm/yyyy");
    const char *header[] = {"NUMERO", "IMPORTO", "DATA", "CREDITORE", "DESCRIZIONE"};
    for (int c = 0; c < 5; ++c)
        worksheet_write_string(ws, 0, lxw_col_t(c), header[c], nullptr);
    const char *tags[] = {"$F24-100E$", "$F24-381E-LAZIO$", "$F24-384E-ROMA$", "$F24-DM10$", "nessun tag"};
    for (int r = 1; r <= orders; ++r) {
        worksheet_write_number(ws, lxw_row_t(r), 0, r, nullptr);
        worksheet_write_number(ws, lxw_row_t(r), 1, 10 + (r % 1000) / 100.0, nullptr);
        lxw_datetime d = {2026, 1 + r % 12, 1 + r % 28, 0, 0, 0};
        worksheet_write_datetime(ws, lxw_row_t(r), 2, &d, date);
        worksheet_write_string(ws, lxw_row_t(r), 3, QString("FORNITORE %1 SRL").arg(r % 300).toUtf8().constData(), nullptr);
        worksheet_write_string(ws, lxw_row_t(r), 4,
                               QString("Ritenute mese %1 %2").arg(r % 12 + 1).arg(tags[r % 5]).toUtf8().constData(), nullptr);
    }
    workbook_close(wb);
}

TagCheckTables tables()
{
    TagCheckTables t;
    t.codes = {{"100e", {"1", "F) ERARIO"}}, {"381e", {"3", "R) REGIONI"}}, {"384e", {"4", "S) ENTI LOCALI"}},
               {"dm10", {"2", "I) INPS"}}};
    t.comuniRegions = {"laz"};
    t.comuniNames = {"roma"};
    return t;
}

double timeProcess(const QString &program, const QStringList &args)
{
    QElapsedTimer t;
    t.start();
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForFinished(300000) || p.exitCode() != 0)
        return -1;
    return t.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const int runs = argc > 1 ? qMax(1, atoi(argv[1])) : 5;
    const int rows = argc > 2 ? qMax(100, atoi(argv[2])) : 20000;
    const int archived = argc > 3 ? qMax(0, atoi(argv[3])) : 10000;
    QTemporaryDir dir;
    const QString path = dir.filePath("sidi.xlsx");
    writeExport(path, rows);

    // The reader alone, as the converters below only read and write out.
    QVector<double> reads;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        readWorkbook(path);
        reads << t.nsecsElapsed() / 1e6;
    }
    const double readMs = median(reads);
    out << QString("reading the %1-row .xlsx alone: median of %2 runs %3 ms\n").arg(rows).arg(runs).arg(readMs, 0, 'f', 1);

    TagCheckContext context;
    context.dovePag = "1";
    context.tables = tables();
    QVector<double> times;
    int listed = 0;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        const SheetDatabase db(readWorkbook(path));
        const PaymentOrderList list =
            filesources::typedList(db.query(filesources::sidiSql(filesources::Kind::Mandato, QString(), std::nullopt)));
        const TagCheckResult r = checkPaymentOrderTags(list, context);
        times << t.nsecsElapsed() / 1e6;
        listed = list.rowCount();
        Q_UNUSED(r);
    }
    const double ms = median(times);
    out << QString("load + tag check of a %1-row SIDI .xlsx (%2 tagged orders listed): median of %3 runs %4 ms\n")
               .arg(rows).arg(listed).arg(runs).arg(ms, 0, 'f', 1);

    // The F24 EP check as the window runs it, against the archive.
    const QString dbPath = dir.filePath("ARCHIVIO.FDB");
    deliveredschema::build(dbPath, "SYSDBA", "masterkey");
    DataModule dm;
    connectTo(dm, dbPath);
    fillProducedArchive(dm, archived, 1000000); // orders the list does not hold
    const SheetDatabase sheets(readWorkbook(path));
    const PaymentOrderList list =
        filesources::typedList(sheets.query(filesources::sidiSql(filesources::Kind::Mandato, QString(), std::nullopt)));
    QVector<double> epTimes;
    bool found = false;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        found = ImportService(dm, {{"dove_pag", "1"}}).check(list, true, QString(), 0).alreadySent;
        epTimes << t.nsecsElapsed() / 1e6;
    }
    const double epMs = median(epTimes);
    out << QString("F24 EP check of the %1 orders against %2 stored forms (%3): median of %4 runs %5 ms\n")
               .arg(list.rowCount()).arg(archived).arg(found ? "some found: WRONG" : "none found, as written")
               .arg(runs).arg(epMs, 0, 'f', 1);

    const QString xlsx2csv = QStandardPaths::findExecutable("xlsx2csv");
    if (!xlsx2csv.isEmpty()) {
        const double c = timeProcess(xlsx2csv, {path, dir.filePath("out.csv")});
        out << QString("xlsx2csv of the same file: %1 ms, ratio %2\n").arg(c, 0, 'f', 1).arg(ms / c, 0, 'f', 2);
    } else {
        out << "xlsx2csv not installed: no comparison\n";
    }
    const QString soffice = QStandardPaths::findExecutable("soffice");
    if (!soffice.isEmpty()) {
        const double c = timeProcess(soffice, {"--headless", "--convert-to", "csv", "--outdir", dir.path(), path});
        out << QString("soffice --convert-to csv: %1 ms; our reader alone %2x its time, load and check %3x\n")
                   .arg(c, 0, 'f', 1).arg(readMs / c, 0, 'f', 2).arg(ms / c, 0, 'f', 2);
    } else {
        out << "soffice not installed: no comparison\n";
    }
    // The goal is for the 20,000-row export; larger files are for the comparison.
    const bool ok = ms <= 1000.0 * rows / 20000 && readMs + epMs <= 1000.0 * rows / 20000 && !found;
    out << (ok ? "goal met (<= 1 s per 20,000 rows)\n" : "GOAL MISSED (<= 1 s per 20,000 rows)\n");
    return ok ? 0 : 1;
}
