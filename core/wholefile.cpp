#include "wholefile.h"

#include "fileerror.h"

#include <QFileInfo>
#include <QSaveFile>

namespace wholefile {

bool write(const QString &path, const QByteArray &bytes, QString *why, QFileDevice::Permissions permissions)
{
    // The rename would put a regular file in place of a device or a FIFO, or replace
    // whatever a link points at.
    const QFileInfo target(path);
    if (target.isSymLink() || (target.exists() && !target.isFile())) {
        if (why)
            *why = QStringLiteral("non è un file normale (un collegamento, una cartella o un dispositivo)");
        return false;
    }
    QSaveFile out(path);
    const auto failed = [&] {
        if (why)
            *why = fileError(out);
        out.cancelWriting();
        return false;
    };
    // Unbuffered: a buffered QSaveFile loses a failed write (a full disk) inside commit()
    // and renames the short file over the good one anyway.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return failed();
    if (permissions && !out.setPermissions(permissions))
        return failed();
    for (qint64 done = 0; done < bytes.size();) {
        const qint64 n = out.write(bytes.constData() + done, bytes.size() - done);
        if (n <= 0)
            return failed();
        done += n;
    }
    if (!out.commit()) {
        if (why)
            *why = fileError(out);
        return false;
    }
    return true;
}

QString notASmallFile(const QString &path, qint64 maxBytes)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return QStringLiteral("non è un file");
    return info.size() > maxBytes ? QStringLiteral("troppo grande") : QString();
}

} // namespace wholefile
