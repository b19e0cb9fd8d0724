#pragma once

#include <QString>

#include <functional>
#include <memory>

class F24Report;
class QPagedPaintDevice;

// The three copies of the printed F24, on whatever paged device: a printer, a PDF.
namespace f24copies {

// A PDF file, A4 (the command line, tests).
std::unique_ptr<QPagedPaintDevice> pdfFile(const QString &path);

// Copies 1, 2 and 3 of the report's forms on device; after each copy runs
// betweenCopies(copy just printed), when given (the editor stores the form again
// there). False with the reason when the device can't be painted on, or when
// betweenCopies answers false: the copies stop there.
bool printThreeCopies(F24Report &report, QPagedPaintDevice &device, const std::function<bool(int)> &betweenCopies,
                      QString *error);

} // namespace f24copies
