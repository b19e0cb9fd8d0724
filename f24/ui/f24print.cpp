/*
 * Gives the F24 windows their two outputs: a high-resolution portrait A4 printer device the caller
 * owns, or a preview window for a report.
 */
#include "f24print.h"

#include "reportpreview.h"

#include <QPrinter>
#include <QPrinterInfo>

namespace f24print {

std::unique_ptr<QPagedPaintDevice> defaultPrinter(QString *error)
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) {
        // The reason is written only if the caller passed somewhere to put it; a null result alone
        // already means that no default printer is set.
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

void preview(ReportLayout &report, const QString &drive)
{
    ReportPreview::run(report, QStringLiteral("Modello F24"), QStringLiteral("ModelloF24.pdf"), drive);
}

} // namespace f24print
