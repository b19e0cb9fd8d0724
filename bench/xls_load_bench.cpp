// Importing an Excel 97-2003 export of 20,000 payment orders (number, amount, date, two
// texts) as the clerk does it: the whole `versia-cli import --source sidi --file FILE`
// against the whole process of Python's xlrd reading every cell of the same file (dates
// converted), interleaved after a warm-up of each. Goal: at most 1.5 times xlrd's whole
// process (median of the pair-by-pair ratios). In process, and not comparable with a whole
// command: the program's .xls reader alone, and xlrd timed inside Python. The file is
// written by xlwt; without /usr/bin/python3 and xlwt there is nothing to measure.
//
// Usage: xls_load_bench [runs]   (default 5: 5 pairs of whole commands, 5 runs in process)
//
// Exit code 1 when the goal is missed or the import fails; 0 otherwise, also when there is
// nothing to compare with.

#include "benchsupport.h"
#include "workbook.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

const QString kPython = QStringLiteral("/usr/bin/python3");

const char *const kWriteScript = R"(
import sys, datetime, xlwt
wb = xlwt.Workbook(encoding='utf-8')
ws = wb.add_sheet('Lista mandati')
date = xlwt.easyxf(num_format_str='dd/mm/yyyy')
tags = ['$F24-100E$', '$F24-381E-LAZIO$', '$F24-384E-ROMA$', '$F24-DM10$', 'nessun tag']
for c, h in enumerate(['NUMERO', 'IMPORTO', 'DATA', 'CREDITORE', 'DESCRIZIONE']):
    ws.write(0, c, h)
for r in range(1, int(sys.argv[2]) + 1):
    ws.write(r, 0, r)
    ws.write(r, 1, 10 + (r % 1000) / 100.0)
    ws.write(r, 2, datetime.date(2026, 1 + r % 12, 1 + r % 28), date)
    ws.write(r, 3, 'FORNITORE %d SRL' % (r % 300))
    ws.write(r, 4, 'Ritenute mese %d %s' % (r % 12 + 1, tags[r % 5]))
wb.save(sys.argv[1])
)";

// Every cell's value, dates as dates as the program has them. With FILE alone: read once,
// prints the cells read (the whole process is timed). With FILE RUNS: timed inside Python, the
// interpreter's start-up left out; prints the median in ms.
const char *const kXlrdScript = R"(
import sys, time, xlrd
def read(path):
    book = xlrd.open_workbook(path)
    cells = 0
    for sheet in book.sheets():
        for r in range(sheet.nrows):
            for cell in sheet.row(r):
                value = cell.value
                if cell.ctype == xlrd.XL_CELL_DATE:
                    value = xlrd.xldate.xldate_as_datetime(value, book.datemode)
                cells += 1
    return cells
if len(sys.argv) < 3:
    print(read(sys.argv[1]))
else:
    times = []
    for _ in range(int(sys.argv[2])):
        start = time.perf_counter()
        read(sys.argv[1])
        times.append((time.perf_counter() - start) * 1000)
    print(sorted(times)[len(times) // 2])
)";

// Runs Python with a script; its standard output, or empty when it failed.
QByteArray python(const char *script, const QStringList &args, QString *error)
{
    QProcess p;
    p.start(kPython, QStringList{QStringLiteral("-c"), QString::fromUtf8(script)} + args);
    if (!p.waitForFinished(600000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *error = p.error() == QProcess::FailedToStart ? kPython + QStringLiteral(" not found")
                                                      : QString::fromUtf8(p.readAllStandardError()).trimmed();
        return QByteArray();
    }
    return p.readAllStandardOutput();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const int runs = argc > 1 ? qMax(1, atoi(argv[1])) : 5;
    const int orders = 20000;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("mandati.xls"));
    QString error;
    python(kWriteScript, {path, QString::number(orders)}, &error);
    if (!error.isEmpty()) {
        out << "no file to read: writing it needs " << kPython << " with xlwt (" << error.section('\n', -1) << ")\n";
        return 0;
    }

    // Whole commands first, while this process is small.
    int imported = -1;
    QString failed;
    const WholeCommand clerk = sidiImport(dir.path(), path, &imported, &failed);
    if (!failed.isEmpty()) {
        out << failed << "\nno figures\n";
        return 1;
    }
    WholeCommand reference;
    reference.name = QStringLiteral("python3 -c SCRIPT (xlrd, every cell)");
    reference.program = kPython;
    reference.args = QStringList{QStringLiteral("-c"), QString::fromUtf8(kXlrdScript), path};
    reference.stdoutFile = dir.filePath(QStringLiteral("xlrd.out"));
    reference.stderrFile = dir.filePath(QStringLiteral("xlrd.err"));
    reference.check = [cellsFile = reference.stdoutFile, orders] {
        QFile f(cellsFile);
        const long long cells = f.open(QIODevice::ReadOnly) ? f.readAll().trimmed().toLongLong() : -1;
        return cells == (orders + 1) * 5LL ? QString() : QStringLiteral("%1 cells read, not %2").arg(cells).arg((orders + 1) * 5);
    };
    double ratio = 0;
    const Compared compared = compareWhole(out, clerk, reference, runs, &ratio);
    if (compared != Compared::Done)
        return compared == Compared::ClerkFailed ? 1 : 0;
    out << QStringLiteral("versia-cli import listed %1 orders\n").arg(imported);

    QVector<double> times;
    qsizetype rows = 0;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        const Workbook wb = spreadsheet::readXls(path);
        times << t.nsecsElapsed() / 1e6;
        rows = wb.sheets.value(0).rows.size();
    }
    const double ms = median(times);
    out << QString("%1: readXls of the %2-row .xls alone (%3 rows read), %4 runs: %5\n")
               .arg(kInProcess).arg(orders).arg(rows).arg(runs).arg(spread(times));

    const QByteArray xlrd = python(kXlrdScript, {path, QString::number(runs)}, &error);
    bool ok = false;
    const double xlrdMs = xlrd.trimmed().toDouble(&ok);
    if (ok)
        out << QString("%1: xlrd inside Python, every cell, median of %2 runs %3 ms; readXls %4x its time\n")
                   .arg(kInProcess).arg(runs).arg(xlrdMs, 0, 'f', 1).arg(ms / xlrdMs, 0, 'f', 2);
    else
        out << kInProcess << ": xlrd inside Python failed (" << error.section('\n', -1) << ")\n";

    const bool met = ratio <= 1.5;
    out << (met ? "goal met" : "GOAL MISSED") << " (versia-cli import <= 1.5x xlrd's whole process)\n";
    return met ? 0 : 1;
}
