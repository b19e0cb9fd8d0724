#include "filefolders.h"

#include "installpaths.h"
#include "wholefile.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace filefolders {

namespace {

QString key(Kind kind)
{
    switch (kind) {
    case Kind::Pdf:
        return QStringLiteral("cartelle/pdf");
    case Kind::Import:
        return QStringLiteral("cartelle/importazioni");
    case Kind::OfficialTables:
        return QStringLiteral("cartelle/tabelle");
    case Kind::Telematic:
        return QStringLiteral("cartelle/telematici");
    }
    return QString();
}

QString ownFolder(const QString &drive, Kind kind)
{
    switch (kind) {
    case Kind::Pdf:
        return installpaths::installDir(drive) + QStringLiteral("PDF/");
    case Kind::Import:
        return installpaths::installDir(drive) + QStringLiteral("Importazioni/");
    case Kind::OfficialTables:
        return installpaths::installDir(drive) + QStringLiteral("Tabelle/");
    case Kind::Telematic:
        return installpaths::f24OnlineDir(drive);
    }
    return installpaths::installDir(drive);
}

QString file(const QString &drive)
{
    return installpaths::sysDir(drive) + QStringLiteral("cartelle.ini");
}

// Only a small regular file is read: a FIFO would hold the dialog for ever.
bool readable(const QString &path)
{
    return !QFileInfo(path).isSymLink() && wholefile::notASmallFile(path, 64 * 1024).isEmpty();
}

} // namespace

QString start(const QString &drive, Kind kind)
{
    const QString last = readable(file(drive)) ? QSettings(file(drive), QSettings::IniFormat).value(key(kind)).toString()
                                               : QString();
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return QDir(last).absolutePath() + QLatin1Char('/');
    const QString own = ownFolder(drive, kind);
    QDir().mkpath(own);
    return own;
}

void remember(const QString &drive, Kind kind, const QString &path)
{
    if (path.isEmpty())
        return;
    // Written whole by the program's own writer (QSettings would put a short file in place
    // on a full disk); quoted so that QSettings reads any path back as it was.
    if (QFileInfo::exists(file(drive)) && !readable(file(drive)))
        return; // not ours to replace: the writer would refuse it anyway
    const QSettings before(file(drive), QSettings::IniFormat);
    QByteArray text = "[cartelle]\r\n";
    for (Kind k : {Kind::Pdf, Kind::Import, Kind::OfficialTables, Kind::Telematic}) {
        QString value = k == kind ? QFileInfo(path).absolutePath() : before.value(key(k)).toString();
        if (value.isEmpty())
            continue;
        value.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('"'), QLatin1String("\\\""));
        text += key(k).section(QLatin1Char('/'), 1).toUtf8() + "=\"" + value.toUtf8() + "\"\r\n";
    }
    // Only a memory of folders: a file that can't be written leaves the dialogs where they were.
    wholefile::write(file(drive), text, nullptr);
}

} // namespace filefolders
