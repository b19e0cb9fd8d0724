/*
 * Runs the poppler command-line tools and parses their standard output; on Windows the page count
 * comes from scanning the file's own bytes.
 */
#include "pdftext.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>

QString pdfText(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    // A missing tool ends here too: waitForFinished returns false when the process never started.
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

int pdfPages(const QString &path)
{
#ifdef Q_OS_WIN
    // No poppler tools on Windows: the page tree's own count, as Qt writes it.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray pdf = f.readAll();
    if (!pdf.startsWith("%PDF") || !pdf.trimmed().endsWith("%%EOF"))
        return -1;
    // [^>]*? stops at the first '>', so /Count is not taken from beyond the dictionary's end:
    // "/Type /Pages /Count 3" gives 3.
    const auto m = QRegularExpression(QStringLiteral("/Type\\s*/Pages\\b[^>]*?/Count\\s+(\\d+)"))
                       .match(QString::fromLatin1(pdf));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
#else
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {path});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return -1;
    const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(QString::fromUtf8(p.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
#endif
}
