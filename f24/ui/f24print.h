#pragma once

#include <QString>

#include <memory>

class QPagedPaintDevice;
class ReportLayout;

// Where the printed F24 goes from the windows.
namespace f24print {

// The system's default printer, A4, no dialog; null with the reason when there is none.
std::unique_ptr<QPagedPaintDevice> defaultPrinter(QString *error);

// The preview window: maximised, fitted to the width, with printing and PDF export
// (proposed in the PDF folder of the installation at drive).
void preview(ReportLayout &report, const QString &drive);

} // namespace f24print
