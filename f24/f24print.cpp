/*
 * Supplies the places a printed F24 can go, a printer, a PDF file or the preview window, and runs
 * the printing of the three copies. The caller takes a device from defaultPrinter or pdfFile and
 * hands it, with the report, to printThreeCopies, which owns the painter from begin to end.
 */
#include "f24print.h"

#include "f24report.h"
#include "reportpreview.h"

#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>

namespace f24print {

std::unique_ptr<QPagedPaintDevice> defaultPrinter(QString *error)
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) {
        if (error)
            *error = QStringLiteral("Nessuna stampante predefinita: impostarne una nel sistema, oppure usare "
                                    "l'anteprima e salvare il PDF.");
        return nullptr;
    }
    auto printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    printer->setPageSize(QPageSize(QPageSize::A4));
    printer->setPageOrientation(QPageLayout::Portrait);
    printer->setDocName(QStringLiteral("Modello F24"));
    return printer;
}

std::unique_ptr<QPagedPaintDevice> pdfFile(const QString &path, QString *error)
{
    // No failure is reported here: a path that can't be written shows up later, when
    // printThreeCopies begins painting on the device.
    Q_UNUSED(error);
    auto pdf = std::make_unique<QPdfWriter>(path);
    pdf->setPageSize(QPageSize(QPageSize::A4));
    pdf->setPageMargins(QMarginsF(0, 0, 0, 0));
    pdf->setResolution(300);
    pdf->setCreator(QStringLiteral("VERSIA"));
    pdf->setTitle(QStringLiteral("Modello F24"));
    return pdf;
}

void preview(ReportLayout &report)
{
    ReportPreview::run(report, QStringLiteral("Modello F24"), QStringLiteral("ModelloF24.pdf"));
}

bool printThreeCopies(F24Report &report, QPagedPaintDevice &device, const std::function<bool(int)> &betweenCopies,
                      QString *error)
{
    QPainter painter;
    if (!painter.begin(&device)) {
        if (error)
            *error = QStringLiteral("Impossibile avviare la stampa.");
        return false;
    }
    const F24Report::Copy copies[] = {F24Report::Copy::First, F24Report::Copy::Second, F24Report::Copy::Payer};
    for (int i = 0; i < 3; ++i) {
        // render breaks pages only between its own forms, so the break between copies belongs
        // here. Two forms give one break inside each copy and two between copies: six pages.
        if (i > 0)
            device.newPage();
        report.setCopy(copies[i]);
        report.render(painter, device);
        // Also called after the third copy, so a refusal there returns false although every copy
        // is already on the device.
        if (betweenCopies && !betweenCopies(i + 1)) {
            painter.end();
            if (error)
                *error = QStringLiteral("Stampa interrotta dopo la copia %1: le altre copie non sono state stampate.")
                             .arg(i + 1);
            return false;
        }
    }
    painter.end();
    return true;
}

} // namespace f24print
