#pragma once

#include <QString>

#include <functional>

#include <memory>

class F24Report;
class QPagedPaintDevice;
class ReportLayout;

// Where the printed F24 goes.
namespace f24print {

// The system's default printer, A4, no dialog; null with the reason when there is none.
std::unique_ptr<QPagedPaintDevice> defaultPrinter(QString *error);
// A PDF file (the command line, tests).
std::unique_ptr<QPagedPaintDevice> pdfFile(const QString &path, QString *error);

// The preview window: maximised, fitted to the width, with printing and PDF export.
void preview(ReportLayout &report);

// Copies 1, 2 and 3 of the report's forms on device; after each copy runs
// betweenCopies(copy just printed), when given (the editor stores the form again
// there). False with the reason when the device can't be painted on, or when
// betweenCopies answers false: the copies stop there.
bool printThreeCopies(F24Report &report, QPagedPaintDevice &device, const std::function<bool(int)> &betweenCopies,
                      QString *error);

} // namespace f24print
