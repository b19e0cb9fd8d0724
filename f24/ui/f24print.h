#pragma once

#include <QString>

#include <memory>

class QPagedPaintDevice;
class ReportLayout;

// Where the printed F24 goes from the windows.
namespace f24print {

// The system's default printer, A4, no dialog; null with the reason when there is none.
std::unique_ptr<QPagedPaintDevice> defaultPrinter(QString *error);

// The preview window: maximised, fitted to the width, with printing and PDF export.
void preview(ReportLayout &report);

} // namespace f24print
