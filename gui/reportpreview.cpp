/*
 * Shows a report on screen, prints it and saves it as PDF. One printer object serves both the
 * preview and the print, and both draw through the same paint step, so the report's render code
 * runs again for each. Saving takes another path: the user picks a file, the choice is checked,
 * the report is written, and the folder is remembered for the next time. The report is held by
 * reference and must outlive the window.
 */
#include "reportpreview.h"

#include "dialogs.h"
#include "filefolders.h"
#include "modalwindow.h"
#include "outputguard.h"
#include "reportlayout.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

ReportPreview::ReportPreview(ReportLayout &report, const QString &title, const QString &pdfName, const QString &drive,
                             QWidget *parent)
    : QDialog(parent), m_report(report), m_pdfName(pdfName), m_drive(drive)
{
    setObjectName(QStringLiteral("ReportPreview"));
    setWindowTitle(title);
    // The printer is created and given its page before the preview widget, which keeps a plain
    // pointer to it and lays out its pages from these settings.
    m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    m_printer->setPageSize(QPageSize(QPageSize::A4));
    m_printer->setPageOrientation(report.landscape() ? QPageLayout::Landscape : QPageLayout::Portrait);
    m_preview = new QPrintPreviewWidget(m_printer.get(), this);
    m_preview->setZoomMode(QPrintPreviewWidget::FitToWidth);
    connect(m_preview, &QPrintPreviewWidget::paintRequested, this, &ReportPreview::paint);

    auto *buttons = new QHBoxLayout;
    auto button = [&](const QString &caption, const char *name) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        buttons->addWidget(b);
        return b;
    };
    connect(button(QStringLiteral("Stampa"), "btn_stampa"), &QPushButton::clicked, this, &ReportPreview::print);
    connect(button(QStringLiteral("Salva PDF"), "btn_pdf"), &QPushButton::clicked, this, &ReportPreview::savePdf);
    connect(button(QStringLiteral("Adatta alla pagina"), "btn_pagina"), &QPushButton::clicked, m_preview,
            &QPrintPreviewWidget::fitInView);
    connect(button(QStringLiteral("Adatta alla larghezza"), "btn_larghezza"), &QPushButton::clicked, m_preview,
            &QPrintPreviewWidget::fitToWidth);
    buttons->addStretch();
    connect(button(QStringLiteral("Chiudi"), "btn_chiudi"), &QPushButton::clicked, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(m_preview);
}

// Members are destroyed before the base class deletes its child widgets, so without this explicit
// delete the printer would go before the preview. A deleted child leaves its parent's list, so it
// is not deleted twice.
ReportPreview::~ReportPreview()
{
    // The preview draws on the printer: it goes first.
    delete m_preview;
}

void ReportPreview::paint(QPrinter *printer)
{
    QPainter painter(printer);
    m_report.render(painter, *printer);
}

void ReportPreview::print()
{
    // The dialog writes the user's choices into the shared printer, and the report is then drawn
    // on it with them. Cancelling prints nothing.
    QPrintDialog dialog(m_printer.get(), this);
    if (dialog.exec() == QDialog::Accepted)
        paint(m_printer.get());
}

void ReportPreview::savePdf()
{
    const QString &drive = m_drive;
    // A name given by the report itself wins over the one passed by the caller. It is asked for at
    // each save.
    const QString name = m_report.pdfName().isEmpty() ? m_pdfName : m_report.pdfName();
    Dialogs &d = Dialogs::get();
    const QString path = d.saveFileName(QStringLiteral("Salva PDF"),
                                        filefolders::start(drive, filefolders::Kind::Pdf) + name,
                                        QStringLiteral("PDF (*.pdf)"));
    // An empty path means the dialog was cancelled: nothing is written and no message appears.
    if (path.isEmpty())
        return;
    // Never over the database or the program's own files, whatever the dialog allowed.
    if (const QString why = outputguard::refusal(path, drive, QString()); !why.isEmpty()) {
        d.warning(why);
        return;
    }
    QString error;
    if (!ReportLayout::writePdf(m_report, path, &error)) {
        d.error(error);
        return;
    }
    // Reached only after a successful write, so a refused or failed path never becomes the
    // remembered folder.
    filefolders::remember(drive, filefolders::Kind::Pdf, path);
    d.information(QStringLiteral("PDF salvato:\n%1").arg(QDir::toNativeSeparators(path)));
}

void ReportPreview::run(ReportLayout &report, const QString &title, const QString &pdfName, const QString &drive,
                        bool wholePage)
{
    // The window lives on the stack: execMaximized blocks until it is closed, so the caller's
    // report stays valid throughout.
    ReportPreview preview(report, title, pdfName, drive, QApplication::activeModalWidget());
    // Replaces the fit to width set by the constructor, before the window is first shown.
    if (wholePage)
        preview.preview()->setZoomMode(QPrintPreviewWidget::FitInView);
    execMaximized(&preview);
}
