/*
 * Turns rows of tax codes into display lines and moves such lines to and from a text file. lines()
 * asks tag() for the bracketed part of each row, and write() and read() are handed plain lines and
 * know nothing of rows. Both take their charset from encoding(), so one build reads back what it
 * wrote. A failure comes back as false with a message in the caller's string.
 */
#include "vozorodlist.h"
#include "fileerror.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace vozorodlist {

QString tag(const Row &row, const QString &region)
{
    // A region of blanks counts as none. Code 3801 in a section starting with R, region " Lazio ",
    // gives "$F24-3801-Lazio$".
    const QString r = region.trimmed().isEmpty() ? QStringLiteral("REGIONE") : region.trimmed();
    QString t = QStringLiteral("$F24-") + row.codice + QLatin1Char('$');
    if (row.sezione.startsWith(QLatin1Char('R')))
        t = QStringLiteral("$F24-") + row.codice + QLatin1Char('-') + r + QLatin1Char('$');
    if (row.sezione.startsWith(QLatin1Char('S')))
        t = QStringLiteral("$F24-") + row.codice + QStringLiteral("-COMUNE$");
    if (row.codice == QLatin1String("VMCF"))
        t = QStringLiteral("$F24-") + row.codice + QStringLiteral("-CODICE$");
    return t;
}

QStringList lines(const QList<Row> &rows, const QString &region)
{
    QStringList out;
    for (const Row &r : rows)
        out << r.tributo + QStringLiteral("  [") + tag(r, region) + QLatin1Char(']');
    return out;
}

namespace {

const char *encoding()
{
#ifdef Q_OS_WIN
    return "Windows-1252";
#else
    return "UTF-8";
#endif
}

} // namespace

bool write(const QString &path, const QStringList &lines, QString *error)
{
    QStringEncoder enc(encoding());
    if (!enc.isValid()) {
        *error = QStringLiteral("Codifica %1 non disponibile: elenco non scritto.").arg(QLatin1String(encoding()));
        return false;
    }
    QByteArray bytes;
    for (const QString &l : lines) {
        bytes += enc.encode(l) + "\r\n";
        // Checked line by line so the message can quote the culprit; no file is open yet, so the
        // old list survives.
        if (enc.hasError()) {
            *error = QStringLiteral("La riga \"%1\" contiene un carattere che l'elenco non può contenere.").arg(l);
            return false;
        }
    }
    QSaveFile out(path);
    // The new text replaces the old file only at commit(); a failed open or short write stops
    // before it.
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        *error = QStringLiteral("%1: %2").arg(path, fileError(out));
        return false;
    }
    return true;
}

bool read(const QString &path, QStringList *lines, QString *error)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1: %2").arg(path, fileError(in));
        return false;
    }
    QStringDecoder dec(encoding());
    lines->clear();
    const QString text = dec.decode(in.readAll());
    for (QString l : text.split(QLatin1Char('\n'))) {
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
        if (!l.isEmpty())
            lines->append(l);
    }
    return true;
}

} // namespace vozorodlist
