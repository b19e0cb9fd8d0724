#include "connectionfile.h"

#include <QFile>
#include <QSaveFile>

namespace connectionfile {

QString readOrCreate(const QString &path, const QString &defaultLine, bool *created)
{
    if (created)
        *created = false;
    if (!QFile::exists(path)) {
        QSaveFile out(path);
        if (!out.open(QIODevice::WriteOnly))
            throw FileError(QStringLiteral("%1: %2").arg(path, out.errorString()));
        out.write((defaultLine + QStringLiteral("\r\n")).toUtf8());
        if (!out.commit())
            throw FileError(QStringLiteral("%1: %2").arg(path, out.errorString()));
        if (created)
            *created = true;
    }
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        throw FileError(QStringLiteral("%1: %2").arg(path, in.errorString()));
    QByteArray first = in.readLine();
    while (first.endsWith('\n') || first.endsWith('\r'))
        first.chop(1);
    return QString::fromUtf8(first);
}

} // namespace connectionfile
