/*
 * Gives painters a paper-based coordinate system in tenths of a millimetre, and writes reports to
 * PDF through a temporary file that takes the final name once rendering has ended.
 */
#include "reportlayout.h"

#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

void ReportLayout::useMillimetreTenths(QPainter &painter, QPagedPaintDevice &device)
{
    const QRect paint = device.pageLayout().paintRectPixels(device.logicalDpiX());
    // The painter starts at the printable area's corner: move back to the paper's.
    const double dotsPerTenth = device.logicalDpiX() / 254.0;
    // An inch is 254 tenths of a millimetre: at 300 dpi a tenth is about 1.18 dots, so A4's 2100
    // tenths span about 2480.
    painter.resetTransform();
    painter.translate(-paint.left(), -paint.top());
    painter.scale(dotsPerTenth, device.logicalDpiY() / 254.0);
}

bool ReportLayout::writePdf(ReportLayout &report, const QString &path, QString *error)
{
    const QString temp = path + QStringLiteral(".part");
    {
        // The inner block destroys the writer, and so closes the file, before it is renamed.
        QPdfWriter pdf(temp);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        pdf.setResolution(300);
        pdf.setCreator(QStringLiteral("VERSIA"));
        QPainter painter;
        if (!painter.begin(&pdf)) {
            if (error)
                *error = QStringLiteral("Impossibile scrivere %1").arg(path);
            QFile::remove(temp);
            return false;
        }
        report.render(painter, pdf);
        painter.end();
    }
    // QFile::rename doesn't overwrite, so an earlier PDF has to go first.
    QFile::remove(path);
    if (!QFile::rename(temp, path)) {
        if (error)
            *error = QStringLiteral("Impossibile scrivere %1").arg(path);
        QFile::remove(temp);
        return false;
    }
    return true;
}
