/*
 * Builds the text lines that pair each tax code's description with its paste tag, and carries such
 * lines to and from a file. tag() and lines() work on strings alone; write() and read() handle
 * lines of any content and know nothing of tax codes. write() encodes the whole list in memory
 * before the file is touched, and read() undoes the encoding and the line ends.
 */
#include "vozorodlist.h"
#include "cp1252.h"
#include "fileerror.h"
#include "wholefile.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>

namespace vozorodlist {

QString tag(const Row &row, const QString &region)
{
    const QString r = region.trimmed().isEmpty() ? QStringLiteral("REGIONE") : region.trimmed();
    QString t = QStringLiteral("$F24-") + row.codice + QLatin1Char('$');
    // These tests run in order and a later match overwrites an earlier one: VMCF in a section
    // starting with S ends as $F24-VMCF-CODICE$, not as the COMUNE form.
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

// One encoding for the file, which both programs read and write: the system's code page on
// Windows, UTF-8 elsewhere.
bool encodeLine(const QString &line, QByteArray *bytes)
{
#ifdef Q_OS_WIN
    return cp1252::encode(line, bytes);
#else
    QStringEncoder enc(QStringEncoder::Utf8);
    *bytes = enc.encode(line);
    return !enc.hasError();
#endif
}

QString decodeText(const QByteArray &bytes)
{
#ifdef Q_OS_WIN
    return cp1252::decode(bytes);
#else
    return QString::fromUtf8(bytes);
#endif
}

} // namespace

bool write(const QString &path, const QStringList &lines, QString *error)
{
    QByteArray bytes;
    for (const QString &l : lines) {
        QByteArray line;
        // One character outside the encoding refuses the whole list. Nothing has been written by
        // then, so a list already at path stays as it was.
        if (!encodeLine(l, &line)) {
            *error = QStringLiteral("La riga \"%1\" contiene un carattere che l'elenco non può contenere.").arg(l);
            return false;
        }
        bytes += line + "\r\n";
    }
    QString why;
    if (!wholefile::write(path, bytes, &why)) {
        *error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), why);
        return false;
    }
    return true;
}

bool read(const QString &path, QStringList *lines, QString *error)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), fileError(in));
        return false;
    }
    lines->clear();
    const QString text = decodeText(in.readAll());
    for (QString l : text.split(QLatin1Char('\n'))) {
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
        // The last CR LF leaves an empty piece after the split; skipping empties drops it, and
        // blank lines too.
        if (!l.isEmpty())
            lines->append(l);
    }
    return true;
}

} // namespace vozorodlist
