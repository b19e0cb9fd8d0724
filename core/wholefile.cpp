#include "wholefile.h"

#include "fileerror.h"

#include <QSaveFile>

namespace wholefile {

bool write(const QString &path, const QByteArray &bytes, QString *why, QFileDevice::Permissions permissions)
{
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

} // namespace wholefile
