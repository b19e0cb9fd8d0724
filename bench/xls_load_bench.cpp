// Reading an Excel 97-2003 export of 20,000 payment orders (number, amount, date, two
// texts) with the program's .xls reader, against Python's xlrd reading every cell of the
// same file (timed inside Python: the interpreter's start-up is left out). Goal: at most
// 1.5 times xlrd's time. The file is written by xlwt; without /usr/bin/python3 and xlwt
// there is nothing to measure.
//
// Usage: xls_load_bench [runs]   (default 5)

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

// Every cell's value, dates as dates as the program has them; prints the median in ms.
const char *const kXlrdScript = R"(
import sys, time, datetime, xlrd
times = []
for _ in range(int(sys.argv[2])):
    start = time.perf_counter()
    book = xlrd.open_workbook(sys.argv[1])
    for sheet in book.sheets():
        for r in range(sheet.nrows):
            for cell in sheet.row(r):
                value = cell.value
                if cell.ctype == xlrd.XL_CELL_DATE:
                    value = xlrd.xldate.xldate_as_datetime(value, book.datemode)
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
    out << QString("readXls of a %1-row .xls (%2 rows read): median of %3 runs %4 ms\n")
               .arg(orders).arg(rows).arg(runs).arg(ms, 0, 'f', 1);

    const QByteArray xlrd = python(kXlrdScript, {path, QString::number(runs)}, &error);
    bool ok = false;
    const double reference = xlrd.trimmed().toDouble(&ok);
    if (!ok) {
        out << "xlrd not available for " << kPython << ": no comparison (" << error.section('\n', -1) << ")\n";
        return 0;
    }
    const double ratio = ms / reference;
    out << QString("xlrd, every cell of the same file: median %1 ms; ratio %2\n")
               .arg(reference, 0, 'f', 1).arg(ratio, 0, 'f', 2);
    const bool met = ratio <= 1.5;
    out << (met ? "goal met (<= 1.5 x xlrd)\n" : "GOAL MISSED (<= 1.5 x xlrd)\n");
    return met ? 0 : 1;
}
