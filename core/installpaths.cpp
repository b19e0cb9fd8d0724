/*
 * Turns one root folder into the paths of the program's files by joining text. computeDrive gives
 * that root with forward slashes and one at the end, and the functions taking drive append to it
 * without checking for the slash. Only programFile looks at the disk, and no folder is created
 * here.
 */
#include "installpaths.h"

#include <QDir>
#include <QFileInfo>

namespace installpaths {

QString computeDrive(const QString &executableDir)
{
    // VERSIA_ROOT (versia-cli's --root) names the folder on every system: a test or a
    // second installation must never reach the PC's own data.
    QString root = qEnvironmentVariable("VERSIA_ROOT");
    // A variable set to an empty text counts as unset.
    if (root.isEmpty()) {
#ifdef Q_OS_WIN
        // The drive the program runs from, as the original has it (C:\).
        root = QDir::fromNativeSeparators(executableDir).left(3);
#else
        Q_UNUSED(executableDir);
        root = QDir::homePath();
#endif
    }
    root = QDir::fromNativeSeparators(root);
    // Without this slash, /tmp/t would lead to /tmp/tVERSIA/ instead of /tmp/t/VERSIA/.
    if (!root.endsWith(QLatin1Char('/')))
        root += QLatin1Char('/');
    return root;
}

QString installDir(const QString &drive) { return drive + QStringLiteral("VERSIA/"); }
QString sysDir(const QString &drive) { return installDir(drive) + QStringLiteral("Sys/"); }
QString databaseDir(const QString &drive) { return installDir(drive) + QStringLiteral("Database/"); }
QString backupDir(const QString &drive) { return installDir(drive) + QStringLiteral("Backup/"); }
QString f24OnlineDir(const QString &drive) { return installDir(drive) + QStringLiteral("F24Online/"); }
QString databaseFile(const QString &drive) { return databaseDir(drive) + QStringLiteral("F24.FDB"); }
QString databaseBuildFile(const QString &drive) { return databaseFile(drive) + QStringLiteral(".tmp"); }
QString vozorodList(const QString &drive) { return sysDir(drive) + QStringLiteral("Vozorod.txt"); }
QString connectionFile(const QString &drive) { return sysDir(drive) + QStringLiteral("F24.cnt"); }
QString settingsFile(const QString &drive) { return sysDir(drive) + QStringLiteral("versia.ini"); }
QString bilFile(const QString &drive) { return sysDir(drive) + QStringLiteral("Bil.txt"); }

QString programFile(const QString &executableDir, const QString &name)
{
    const QDir dir(executableDir);
    // A copy beside the programs wins over the installed one.
    const QString beside = dir.filePath(name);
    if (QFileInfo::exists(beside))
        return beside;
    // cleanPath folds the ".." as text: with /usr/bin, Help.pdf becomes
    // /usr/share/versia/Help.pdf.
    const QString installed = QDir::cleanPath(dir.filePath(QStringLiteral("../share/versia/") + name));
    return QFileInfo::exists(installed) ? installed : beside;
}

} // namespace installpaths
