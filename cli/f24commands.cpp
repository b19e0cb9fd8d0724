#include "commands.h"

#include "datamodule.h"
#include "f24form.h"
#include "f24online.h"
#include "f24print.h"
#include "f24report.h"

#include <QFile>
#include <QPagedPaintDevice>

namespace cli {

namespace {

// Value of "--name value" in args; empty when absent.
QString option(const QStringList &args, const QString &name)
{
    const int i = args.indexOf(name);
    return i >= 0 && i + 1 < args.size() ? args.at(i + 1) : QString();
}

bool readRows(DataModule &data, const QList<int> &ids, QList<QVariantMap> *rows, QVariantMap *ente, QTextStream &err)
{
    try {
        for (int id : ids) {
            data.t_f24.setSelectText(QStringLiteral("select * from f24 where id=?"));
            data.t_f24.open({id});
            if (data.t_f24.isEmpty()) {
                err << "F24 numero " << id << " non trovato.\n";
                return false;
            }
            rows->append(data.t_f24.rowMap(0));
        }
        data.t_ente.setSelectText(QStringLiteral("select * from ente"));
        data.t_ente.open();
        *ente = data.t_ente.isEmpty() ? QVariantMap() : data.t_ente.rowMap(0);
    } catch (const DbError &e) {
        err << e.text() << "\n";
        return false;
    }
    return true;
}

} // namespace

int f24(const QString &drive, const QStringList &args, QTextStream &out, QTextStream &err)
{
    const QString what = args.value(0);
    const QString out_path = option(args, QStringLiteral("--out"));
    QList<int> ids;
    for (const QString &s : option(args, QStringLiteral("--id")).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int id = s.toInt(&ok);
        if (!ok || id <= 0) {
            err << "Numero di F24 non valido: " << s << "\n";
            return 2;
        }
        ids << id;
    }
    if ((what != QLatin1String("file") && what != QLatin1String("pdf")) || ids.isEmpty() || out_path.isEmpty()
        || (what == QLatin1String("file") && ids.size() != 1)) {
        err << "Uso: versia-cli f24 file --id N --out FILE\n"
               "     versia-cli f24 pdf --id N[,M...] [--copies] [--nome-ds] [--data] --out FILE\n";
        return 2;
    }

    DataModule data;
    if (!connectInstalled(drive, data, err))
        return 1;
    QList<QVariantMap> rows;
    QVariantMap ente;
    if (!readRows(data, ids, &rows, &ente, err))
        return 1;

    if (what == QLatin1String("file")) {
        // The stored form loaded as the editor loads it, so totals are recomputed the same way.
        F24Form form;
        form.load(rows.first());
        const f24online::Result file = f24online::build([&](const QString &c) { return form.columnText(c); }, ente);
        if (!file.ok()) {
            err << file.error << "\n";
            return 1;
        }
        QString error;
        if (!f24online::writeFile(out_path, file.bytes, &error)) {
            err << error << "\n";
            return 1;
        }
        out << "File telematico scritto: " << out_path << "\n";
        return 0;
    }

    F24Report report(rows, ente, {args.contains(QStringLiteral("--nome-ds")), args.contains(QStringLiteral("--data"))});
    QString error;
    bool written;
    if (args.contains(QStringLiteral("--copies"))) {
        const QString temp = out_path + QStringLiteral(".part");
        {
            std::unique_ptr<QPagedPaintDevice> pdf = f24print::pdfFile(temp, &error);
            written = pdf && f24print::printThreeCopies(report, *pdf, {}, &error);
        }
        written = written && (!QFile::exists(out_path) || QFile::remove(out_path)) && QFile::rename(temp, out_path);
        if (!written) {
            QFile::remove(temp);
            if (error.isEmpty())
                error = QStringLiteral("Impossibile scrivere %1").arg(out_path);
        }
    } else {
        report.setCopy(F24Report::Copy::Preview);
        written = ReportLayout::writePdf(report, out_path, &error);
    }
    if (!written) {
        err << error << "\n";
        return 1;
    }
    out << "PDF scritto: " << out_path << "\n";
    return 0;
}

} // namespace cli
