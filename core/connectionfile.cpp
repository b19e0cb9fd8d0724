#include "connectionfile.h"

#include <QFile>
#include <QSaveFile>

namespace connectionfile {

namespace {

QString firstLine(const QString &path)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        throw FileError(QStringLiteral("%1: %2").arg(path, in.errorString()));
    QByteArray first = in.readLine();
    while (first.endsWith('\n') || first.endsWith('\r'))
        first.chop(1);
    return QString::fromUtf8(first);
}

} // namespace

void rewrite(const QString &path, const QString &line)
{
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        throw FileError(QStringLiteral("%1: %2").arg(path, out.errorString()));
    // Everyone may read which database to use; only the owner may point it elsewhere.
    out.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    out.write((line + QStringLiteral("\r\n")).toUtf8());
    if (!out.commit())
        throw FileError(QStringLiteral("%1: %2").arg(path, out.errorString()));
}

QString serverLine(const QString &typed, const QString &databasePath)
{
    const QString t = typed.trimmed();
    if (t.contains(QLatin1Char(':')))
        return t;
    return t + QLatin1Char(':') + databasePath;
}

QString readOrCreate(const QString &path, const QString &defaultLine, bool *created)
{
    if (created)
        *created = false;
    if (!QFile::exists(path)) {
        rewrite(path, defaultLine);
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
