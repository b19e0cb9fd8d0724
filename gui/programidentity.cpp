/*
 * Gives a windowed program its desktop entry and icon, and answers a version request from the
 * command line.
 */
#include "programidentity.h"

#include "version.h"

#include <QApplication>
#include <QFile>
#include <QIcon>

#include <cstdio>
#include <cstring>

void setProgramIdentity(QApplication &app, const QString &desktopEntry, const QString &iconName)
{
    QGuiApplication::setDesktopFileName(desktopEntry);
    QIcon icon;
    // For an iconName of "abc" the first file tried is :/icons/abc-16.png; sizes not built in are
    // skipped, and if none exists the application's icon stays as it was.
    for (int size : {16, 32, 48, 64, 128, 256}) {
        const QString file = QStringLiteral(":/icons/%1-%2.png").arg(iconName).arg(size);
        if (QFile::exists(file))
            icon.addFile(file, QSize(size, size));
    }
    if (!icon.isNull())
        app.setWindowIcon(icon);
}

bool answeredVersion(int argc, char *argv[], const char *program)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("%s %s\n", program, versionNumber().toUtf8().constData());
            return true;
        }
    }
    return false;
}
