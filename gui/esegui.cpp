/*
 * Opens a file or address: an executable file is started directly, anything else goes to the
 * desktop's handler, and the caller chooses whether to wait.
 */
#include "esegui.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

bool esegui(const QString &file, bool wait)
{
    const QFileInfo info(file);
    const bool program = info.isFile() && info.isExecutable();
    if (!wait) {
        if (program)
            return QProcess::startDetached(info.absoluteFilePath(), {});
        return QDesktopServices::openUrl(info.exists() ? QUrl::fromLocalFile(info.absoluteFilePath())
                                                       : QUrl::fromUserInput(file));
    }
    QProcess p;
    if (program) {
        p.start(info.absoluteFilePath(), {});
    } else {
#ifdef Q_OS_WIN
        p.start(QStringLiteral("cmd"), {QStringLiteral("/c"), QStringLiteral("start"), QStringLiteral("/wait"), QString(), file});
#else
        p.start(QStringLiteral("xdg-open"), {file});
#endif
    }
    if (!p.waitForStarted())
        return false;
    // -1 lifts the default 30-second limit. The result tells only that the process started,
    // whatever its exit code.
    p.waitForFinished(-1);
    return true;
}
