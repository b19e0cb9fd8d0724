/*
 * Opens one painter on the device and renders the report three times through it, choosing each
 * copy with setCopy before render. betweenCopies also runs after the third copy, and a false there
 * still makes the whole call fail. pdfFile supplies a device to print on.
 */
#include "f24copies.h"

#include "f24report.h"
#include "printkit.h"

#include <QPainter>
#include <QPdfWriter>

namespace f24copies {

std::unique_ptr<QPagedPaintDevice> pdfFile(const QString &path)
{
    auto pdf = std::make_unique<QPdfWriter>(path);
    printkit::setUpPdf(*pdf);
    pdf->setTitle(QStringLiteral("Modello F24"));
    return pdf;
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
        // begin has already opened the first page, so a break comes only before the second and
        // third copies; render adds its own between forms.
        if (i > 0)
            device.newPage();
        report.setCopy(copies[i]);
        report.render(painter, device);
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

} // namespace f24copies
