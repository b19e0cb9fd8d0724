// Importing a SIDI export of payment orders (model F24), as the clerk does it: the whole
// `versia-cli import --source sidi --file FILE` against LibreOffice's whole
// `soffice --headless --convert-to csv` of the same file, interleaved after a warm-up of
// each. Goal: the import at least as fast as the conversion (median of the pair-by-pair
// ratios <= 1). Where installed, xlsx2csv's whole process is timed the same way.
// In process, and not comparable with a whole command: the reader alone; load + tag check
// (read the .xlsx, build its SQL tables, run the "Lista mandati" query, type the list, run
// the tag check); the check the window runs for the F24 EP, against an archive of forms
// whose notes name other orders (none of the list is found: every order is looked up).
//
// Usage: sidi_load_bench [runs] [rows] [archive forms]   (default 5 runs, that is 5 pairs
//        of whole commands, 20000 rows, 10000 forms)
//
// Exit code 1 when the goal is missed or a result is wrong (the import failed, or found
// orders it should not); 0 otherwise, also when soffice is missing or fails.

#include "benchsupport.h"
#include "deliveredschema.h"
#include "filesources.h"
#include "importservice.h"
#include "tagcheck.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <QUrl>

#include <xlsxwriter.h>

#include <algorithm>

namespace {

// Writes a header in row 0 and the orders in rows 1 to orders, with values that depend on the row
// number alone, so every run of the benchmark measures the same content.
void writeExport(const QString &path, int orders)
{
    lxw_workbook *wb = workbook_new(path.toUtf8().constData());
    lxw_worksheet *ws = workbook_add_worksheet(wb, "Lista mandati");
    lxw_format *date = workbook_add_format(wb);
    format_set_num_format(date, "dd/mm/yyyy");
    const char *header[] = {"NUMERO", "IMPORTO", "DATA", "CREDITORE", "DESCRIZIONE"};
    for (int c = 0; c < 5; ++c)
        worksheet_write_string(ws, 0, lxw_col_t(c), header[c], nullptr);
    // The tags repeat every five rows and the last has no $F24 tag, so 20,000 orders include 4,000
    // without one.
    const char *tags[] = {"$F24-100E$", "$F24-381E-LAZIO$", "$F24-384E-ROMA$", "$F24-DM10$", "nessun tag"};
    for (int r = 1; r <= orders; ++r) {
        worksheet_write_number(ws, lxw_row_t(r), 0, r, nullptr);
        // Amounts go from 10.00 to 19.99 and repeat every 1,000 rows: row 1 gives 10.01, row 1000
        // gives 10.00.
        worksheet_write_number(ws, lxw_row_t(r), 1, 10 + (r % 1000) / 100.0, nullptr);
        // The month stays within 1-12 and the day within 1-28, so every date exists, February
        // included: row 27 gives 28 April.
        lxw_datetime d = {2026, 1 + r % 12, 1 + r % 28, 0, 0, 0};
        worksheet_write_datetime(ws, lxw_row_t(r), 2, &d, date);
        worksheet_write_string(ws, lxw_row_t(r), 3, QString("FORNITORE %1 SRL").arg(r % 300).toUtf8().constData(), nullptr);
        worksheet_write_string(ws, lxw_row_t(r), 4,
                               QString("Ritenute mese %1 %2").arg(r % 12 + 1).arg(tags[r % 5]).toUtf8().constData(), nullptr);
    }
    // Closing is what writes the .xlsx to disk and frees the workbook with its sheet and format,
    // so none of them may be used afterwards.
    workbook_close(wb);
}

// A small stand-alone set of lookup tables, so the check needs no database. It has entries for the
// four codes used in the export's tags, plus "laz" and "roma" for the LAZIO and ROMA tags. The
// keys are lower case, unlike the tags.
TagCheckTables tables()
{
    TagCheckTables t;
    t.codes = {{"100e", {"1", "F) ERARIO"}}, {"381e", {"3", "R) REGIONI"}}, {"384e", {"4", "S) ENTI LOCALI"}},
               {"dm10", {"2", "I) INPS"}}};
    t.comuniRegions = {"laz"};
    t.comuniNames = {"roma"};
    return t;
}

// The number of lines of a file; -1 when there is none.
qsizetype lineCount(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    return f.readAll().count('\n');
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
    out << QString("a %1-row SIDI .xlsx export, %2 KiB\n").arg(rows).arg(QFileInfo(path).size() / 1024);

    // Whole commands first, while this process is small: the children it starts share its
    // cores, and nothing of the in-process part below is left in memory.
    int imported = -1;
    QString failed;
    const WholeCommand clerk = sidiImport(dir.path(), path, &imported, &failed);
    if (!failed.isEmpty()) {
        out << failed << "\nno figures\n";
        return 1;
    }

    bool goalMeasured = false, goalMet = false;
    const QString soffice = QStandardPaths::findExecutable("soffice");
    if (!soffice.isEmpty()) {
        // A profile and a home of its own: the warm-up fills them as a user's first start
        // would, and the user's home is left alone.
        const QString csvDir = dir.filePath("soffice-out"), csv = dir.filePath("soffice-out/sidi.csv");
        WholeCommand convert;
        convert.name = "soffice --headless --convert-to csv";
        convert.program = soffice;
        convert.args = QStringList{"-env:UserInstallation=" + QUrl::fromLocalFile(dir.filePath("soffice-profile")).toString(),
                                   "--headless", "--convert-to", "csv", "--outdir", csvDir, path};
        QDir().mkpath(dir.filePath("soffice-home"));
        convert.environment = throwawayHome(dir.filePath("soffice-home"));
        convert.stdoutFile = dir.filePath("soffice.out");
        convert.stderrFile = dir.filePath("soffice.err");
        convert.prepare = [csv] { QFile::remove(csv); };
        convert.check = [csv, rows] {
            const qsizetype lines = lineCount(csv);
            return lines == rows + 1 ? QString() : QString("%1 lines written to %2, not %3").arg(lines).arg(csv).arg(rows + 1);
        };
        double ratio = 0;
        const Compared c = compareWhole(out, clerk, convert, runs, &ratio);
        if (c == Compared::ClerkFailed)
            return 1;
        goalMeasured = c == Compared::Done;
        goalMet = goalMeasured && ratio <= 1.0;
    } else {
        out << "soffice not installed: no comparison with LibreOffice\n";
    }
    const QString xlsx2csv = QStandardPaths::findExecutable("xlsx2csv");
    if (!xlsx2csv.isEmpty()) {
        WholeCommand convert;
        convert.name = "xlsx2csv";
        convert.program = xlsx2csv;
        convert.args = QStringList{path, dir.filePath("xlsx2csv.csv")};
        convert.stderrFile = dir.filePath("xlsx2csv.err");
        double ratio = 0;
        if (compareWhole(out, clerk, convert, runs, &ratio) == Compared::ClerkFailed)
            return 1;
    } else {
        out << "xlsx2csv not installed: no comparison with it\n";
    }
    if (soffice.isEmpty() && xlsx2csv.isEmpty()) {
        // Still a run of the clerk's command, so a failing import is seen.
        const WholeRun run = runWhole(clerk);
        if (!run.failure.isEmpty()) {
            out << clerk.name << " failed: " << run.failure << "\n";
            return 1;
        }
    }

    QVector<double> reads;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        readWorkbook(path);
        reads << t.nsecsElapsed() / 1e6;
    }
    out << QString("%1: reading the %2-row .xlsx alone, %3 runs: %4\n").arg(kInProcess).arg(rows).arg(runs).arg(spread(reads));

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
    out << QString("%1: load + tag check (%2 tagged orders listed), %3 runs: %4\n")
               .arg(kInProcess).arg(listed).arg(runs).arg(spread(times));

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
    out << QString("%1: F24 EP check of the %2 orders against %3 stored forms (%4), %5 runs: %6\n")
               .arg(kInProcess).arg(list.rowCount()).arg(archived).arg(found ? "some found: WRONG" : "none found, as written")
               .arg(runs).arg(spread(epTimes));

    // The command's list is the one read here, or its time is of some other work.
    const bool sameList = imported < 0 || imported == listed;
    if (!sameList)
        out << QString("versia-cli import listed %1 orders, the reader here %2: WRONG\n").arg(imported).arg(listed);

    if (!goalMeasured)
        out << "goal not measured (versia-cli import at least as fast as soffice --convert-to csv, whole commands)\n";
    else
        out << (goalMet ? "goal met" : "GOAL MISSED")
            << " (versia-cli import at least as fast as soffice --convert-to csv of the same file, whole commands)\n";
    return (goalMeasured && !goalMet) || found || !sameList ? 1 : 0;
}
