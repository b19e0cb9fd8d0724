#include "reportlayout.h"

#include "printkit.h"
#include "wholefile.h"

#include <QBuffer>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

bool ReportLayout::writePdf(const QString &path, QString *error,
                            const std::function<bool(QPagedPaintDevice &, QString *)> &paint)
{
    // Made in memory, then put in place in one rename: a reader finds the old file or
    // the new one, never a part of it, and a failure leaves nothing behind.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&buffer);
        printkit::setUpPdf(pdf);
        QString why;
        if (!paint(pdf, &why)) {
            const QString shown = QDir::toNativeSeparators(path);
            if (error)
                *error = why.isEmpty() ? QStringLiteral("Impossibile scrivere %1").arg(shown)
                                       : QStringLiteral("Impossibile scrivere %1: %2").arg(shown, why);
            return false;
        }
    }
    QString why;
    if (!wholefile::write(path, buffer.data(), &why)) {
        if (error)
            *error = QStringLiteral("Impossibile scrivere %1: %2").arg(QDir::toNativeSeparators(path), why);
        return false;
    }
    return true;
}

bool ReportLayout::writePdf(ReportLayout &report, const QString &path, QString *error)
{
    return writePdf(path, error, [&report](QPagedPaintDevice &pdf, QString *) {
        // Set before the painter begins, so that the first page is landscape too.
        if (report.landscape())
            pdf.setPageOrientation(QPageLayout::Landscape);
        QPainter painter;
        if (!painter.begin(&pdf))
            return false;
        report.render(painter, pdf);
        return painter.end();
    });
}

QString ReportLayout::formsPdfName(const QString &prefix, const QList<QVariantMap> &rows)
{
    // The rows' order counts, not the size of their numbers: ids 3, 5, 7 with prefix F24 give
    // F24-3-7.pdf, and no rows give F24.pdf.
    QList<int> ids;
    for (const QVariantMap &r : rows)
        ids << r.value(QStringLiteral("id")).toInt();
    QString name = prefix;
    if (!ids.isEmpty())
        name += QLatin1Char('-') + QString::number(ids.first());
    if (ids.size() > 1)
        name += QLatin1Char('-') + QString::number(ids.last());
    return name + QStringLiteral(".pdf");
}

QString ReportLayout::summaryPdfName(const QString &what)
{
    QString name = QStringLiteral("Riepilogo-");
    if (!what.isEmpty())
        name += what + QLatin1Char('-');
    return name + QDate::currentDate().toString(QStringLiteral("dd-MM-yyyy")) + QStringLiteral(".pdf");
}
