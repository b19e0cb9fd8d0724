#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

#include <functional>

class QPagedPaintDevice;
class QPainter;

// A printed report: draws all its pages on a paged device (printer, PDF writer,
// preview). Coordinates are tenths of a millimetre from the page's top left
// corner (printkit::useMillimetreTenths), on A4 portrait unless the layout says otherwise.
class ReportLayout
{
public:
    virtual ~ReportLayout() = default;
    virtual void render(QPainter &painter, QPagedPaintDevice &device) = 0;
    // A4 landscape instead of portrait (printer, preview and PDF alike).
    virtual bool landscape() const { return false; }
    // The name "Salva PDF" proposes ("F24-12.pdf"); empty: the caller's.
    virtual QString pdfName() const { return QString(); }

    // The one pattern of the forms' PDF names: prefix + "-" + the form's number (column
    // id of the rows), or the first and last numbers of several ("F24-3-7.pdf").
    static QString formsPdfName(const QString &prefix, const QList<QVariantMap> &rows);
    // A summary's: "Riepilogo-15-12-2026.pdf", with what it is of before the date when given.
    static QString summaryPdfName(const QString &what = QString());

    // Writes the report as an A4 PDF; false with the reason when the file can't be written.
    // An existing file is replaced whole or not at all.
    static bool writePdf(ReportLayout &report, const QString &path, QString *error = nullptr);
    // The same for pages that paint() draws on the PDF device (false, with a reason, stops it).
    static bool writePdf(const QString &path, QString *error,
                         const std::function<bool(QPagedPaintDevice &, QString *)> &paint);
};
