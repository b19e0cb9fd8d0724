// Builds the user guide PDF from its Markdown source and pictures, at build time.
//
// Usage: make_help GUIDE.md OUT.pdf

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPdfWriter>
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>

#include <cstdio>

int main(int argc, char *argv[])
{
    // Printing to PDF needs QtGui, never a display. On Windows the system's platform needs
    // none either, and offscreen there finds no fonts: every text would print as a black bar.
#ifndef Q_OS_WIN
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        fprintf(stderr, "Uso: make_help GUIDA.md USCITA.pdf\n");
        return 2;
    }
    QFile in(QString::fromLocal8Bit(argv[1]));
    if (!in.open(QIODevice::ReadOnly)) {
        fprintf(stderr, "%s: %s\n", argv[1], qPrintable(in.errorString()));
        return 1;
    }
    QTextDocument doc;
    doc.setBaseUrl(QUrl::fromLocalFile(QFileInfo(in.fileName()).absolutePath() + QLatin1Char('/')));
    QFont body(QStringLiteral("DejaVu Sans"));
    body.setPointSize(10);
    body.setStyleStrategy(QFont::PreferNoShaping);
    doc.setDefaultFont(body);
    doc.setMarkdown(QString::fromUtf8(in.readAll()));
    {
        // No shaping, so no ligatures: "file" stays searchable in the PDF.
        QTextCursor all(&doc);
        all.select(QTextCursor::Document);
        QTextCharFormat plain;
        plain.setFontStyleStrategy(QFont::PreferNoShaping);
        all.mergeCharFormat(plain);
    }

    // Pictures fill the text's width, whatever size the screenshots were taken at.
    const QString out = QString::fromLocal8Bit(argv[2]);
    QPdfWriter pdf(out + QStringLiteral(".tmp"));
    pdf.setTitle(QStringLiteral("VERSIA - Guida per l'ufficio"));
    pdf.setCreator(QStringLiteral("VERSIA"));
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(18, 18, 18, 18),
                                  QPageLayout::Millimeter));
    QList<std::pair<QTextCursor, QTextImageFormat>> pictures;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (!f.charFormat().isImageFormat())
                continue;
            QTextImageFormat image = f.charFormat().toImageFormat();
            const QImage picture = doc.resource(QTextDocument::ImageResource, QUrl(image.name())).value<QImage>();
            if (picture.isNull()) {
                fprintf(stderr, "Immagine mancante: %s\n", qPrintable(image.name()));
                return 1;
            }
            // Kept in the document: printing lays out a copy that must find them too.
            doc.addResource(QTextDocument::ImageResource, QUrl(image.name()), picture);
            QTextCursor c(&doc);
            c.setPosition(f.position());
            c.setPosition(f.position() + f.length(), QTextCursor::KeepAnchor);
            // Image sizes are in screen pixels (96 per inch), scaled to the PDF's resolution when drawn.
            const double width = pdf.pageLayout().paintRectPixels(pdf.resolution()).width() * 96.0 / pdf.logicalDpiX();
            image.setWidth(width);
            image.setHeight(width * picture.height() / picture.width());
            pictures.append({c, image});
        }
    for (auto &[cursor, image] : pictures)
        cursor.setCharFormat(image);
    // Laid out on the PDF's own pages, so lines use the page's whole width.
    doc.documentLayout()->setPaintDevice(&pdf);
    doc.setPageSize(pdf.pageLayout().paintRectPixels(pdf.resolution()).size());
    doc.print(&pdf);
    if (!QFile::exists(out + QStringLiteral(".tmp"))) {
        fprintf(stderr, "%s: non scritto\n", qPrintable(out));
        return 1;
    }
    QFile::remove(out);
    if (!QFile::rename(out + QStringLiteral(".tmp"), out)) {
        fprintf(stderr, "%s: non scritto\n", qPrintable(out));
        return 1;
    }
    return 0;
}
