#pragma once

#include <QDialog>

#include <memory>

class QPrintPreviewWidget;
class QPrinter;
class ReportLayout;

// Print preview of a report, maximised and fitted to the page width, with
// printing and saving as PDF.
class ReportPreview : public QDialog
{
    Q_OBJECT
public:
    // drive: the installation, whose PDF folder "Salva PDF" starts in.
    ReportPreview(ReportLayout &report, const QString &title, const QString &pdfName, const QString &drive,
                  QWidget *parent = nullptr);
    ~ReportPreview() override;
    QPrintPreviewWidget *preview() const { return m_preview; }

    // Shows the report modally, fitted to the width or, for a list, the whole page at once.
    static void run(ReportLayout &report, const QString &title, const QString &pdfName, const QString &drive,
                    bool wholePage = false);

public slots:
    void print();
    void savePdf();

private:
    void paint(QPrinter *printer);

    ReportLayout &m_report;
    QString m_pdfName;
    QString m_drive;
    std::unique_ptr<QPrinter> m_printer;
    QPrintPreviewWidget *m_preview = nullptr;
};
