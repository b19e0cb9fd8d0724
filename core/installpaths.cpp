/*
 * Builds the program's paths by joining strings onto one root, the drive from computeDrive().
 * Folder functions return a trailing slash, and the others rely on it when they append a name.
 * Nothing here creates a folder; only programFile() looks at the disk.
 */
#include "installpaths.h"

#include <QDir>
#include <QFileInfo>

namespace installpaths {

QString computeDrive(const QString &executableDir)
{
#ifdef Q_OS_WIN
    // "C:\VERSIA" gives "C:/", with the slash that installDir() needs.
    return QDir::fromNativeSeparators(executableDir.left(3));
#else
    Q_UNUSED(executableDir);
    QString root = qEnvironmentVariable("VERSIA_ROOT");
    if (root.isEmpty())
        root = QDir::homePath();
    root = QDir::fromNativeSeparators(root);
    // Without the slash, "/srv/data" would lead to "/srv/dataVERSIA/".
    if (!root.endsWith(QLatin1Char('/')))
        root += QLatin1Char('/');
    return root;
#endif
}

QString installDir(const QString &drive) { return drive + QStringLiteral("VERSIA/"); }
QString sysDir(const QString &drive) { return installDir(drive) + QStringLiteral("Sys/"); }
QString databaseDir(const QString &drive) { return installDir(drive) + QStringLiteral("Database/"); }
QString backupDir(const QString &drive) { return installDir(drive) + QStringLiteral("Backup/"); }
QString f24OnlineDir(const QString &drive) { return installDir(drive) + QStringLiteral("F24Online/"); }
QString databaseFile(const QString &drive) { return databaseDir(drive) + QStringLiteral("F24.FDB"); }
// It lies in the same folder as the finished database, so a rename between the two stays on one
// file system.
QString databaseBuildFile(const QString &drive) { return databaseFile(drive) + QStringLiteral(".tmp"); }
QString vozorodList(const QString &drive) { return sysDir(drive) + QStringLiteral("Vozorod.txt"); }
QString connectionFile(const QString &drive) { return sysDir(drive) + QStringLiteral("F24.cnt"); }
QString settingsFile(const QString &drive) { return sysDir(drive) + QStringLiteral("versia.ini"); }
QString bilFile(const QString &drive) { return sysDir(drive) + QStringLiteral("Bil.txt"); }

QString programFile(const QString &executableDir, const QString &name)
{
    const QDir dir(executableDir);
    const QString beside = dir.filePath(name);
    if (QFileInfo::exists(beside))
        return beside;
    // From "/usr/bin", Help.pdf is sought as "/usr/share/versia/Help.pdf"; a copy beside the
    // programs has already won.
    const QString installed = QDir::cleanPath(dir.filePath(QStringLiteral("../share/versia/") + name));
    return QFileInfo::exists(installed) ? installed : beside;
}

} // namespace installpaths
