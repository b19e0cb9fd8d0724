#pragma once

#include <QCoreApplication>
#include <QFileInfo>
#include <QString>

// A program of the build a test starts: the one beside the test where the tests run from a
// folder of their own with the programs (Windows, under wine), else the path the build gave it.
inline QString builtProgram(const char *buildPath)
{
    const QString path = QString::fromUtf8(buildPath);
    const QString beside = QCoreApplication::applicationDirPath() + QLatin1Char('/') + QFileInfo(path).fileName();
    return QFileInfo(beside).isFile() ? beside : path;
}
