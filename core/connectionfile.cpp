#include "connectionfile.h"

#include "wholefile.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace connectionfile {

namespace {

QString firstLine(const QString &path)
{
    // The line is short.
    if (const QString why = wholefile::notASmallFile(path, 64 * 1024); !why.isEmpty())
        throw FileError(QStringLiteral("%1: non è un file di connessione (%2). Eliminarlo perché VERSIA lo rifaccia per "
                                       "il database di questo PC, o indicare il server con \"versia-cli connection\".")
                            .arg(QDir::toNativeSeparators(path), why));
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        throw FileError(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), in.errorString()));
    QByteArray first = in.readLine();
    while (first.endsWith('\n') || first.endsWith('\r'))
        first.chop(1);
    if (first.trimmed().isEmpty())
        throw FileError(QStringLiteral("%1: il file di connessione è vuoto. Eliminarlo perché VERSIA lo rifaccia per "
                                       "il database di questo PC, o indicare il server con \"versia-cli connection\".")
                            .arg(QDir::toNativeSeparators(path)));
    return QString::fromUtf8(first);
}

} // namespace

void rewrite(const QString &path, const QString &line)
{
    // Everyone may read which database to use; only the owner may point it elsewhere.
    QString why;
    if (!wholefile::write(path, (line + QStringLiteral("\r\n")).toUtf8(), &why,
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther))
        throw FileError(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), why));
}

QString serverLine(const QString &typed, const QString &databasePath)
{
    const QString t = typed.trimmed();
    // A file of this PC: "/path" or a Windows drive path; the embedded set-up again.
    if (t.startsWith(QLatin1Char('/')) || QDir::isAbsolutePath(t))
        return t;
    const qsizetype close = t.startsWith(QLatin1Char('[')) ? t.indexOf(QLatin1Char(']')) : -1;
    const qsizetype colon = t.indexOf(QLatin1Char(':'), close < 0 ? 0 : close);
    const QString host = colon < 0 ? t : t.left(colon);
    // A host is a name or an address: no path, no blank ("[fe80::1]" for IPv6).
    static const QRegularExpression hostForm(QStringLiteral("^([A-Za-z0-9._-]+|\\[[0-9A-Fa-f:.]+\\])(/[0-9]+)?$"));
    if (host.isEmpty() || !hostForm.match(host).hasMatch())
        return QString();
    if (colon < 0)
        return t + QLatin1Char(':') + QDir::toNativeSeparators(databasePath);
    return colon + 1 < t.size() ? t : QString();
}

QString readOrCreate(const QString &path, const QString &defaultLine, bool *created)
{
    if (created)
        *created = false;
    if (!QFile::exists(path)) {
        // The file is the technician's to read and edit: paths in the system's own form.
        rewrite(path, QDir::toNativeSeparators(defaultLine));
        if (created)
            *created = true;
    }
    return firstLine(path);
}

QString readExisting(const QString &path)
{
    return QFile::exists(path) ? firstLine(path) : QString();
}

} // namespace connectionfile
