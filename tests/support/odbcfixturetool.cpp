// Writes the ODBC tests' accounting databases and data sources into a folder, for checks made
// outside the test programs: the Windows build under wine reads them through the host's unixODBC.
// Usage: versia_odbcfixture FOLDER   (data sources in FOLDER/ini, for ODBCSYSINI)

#include "odbcfixture.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: versia_odbcfixture FOLDER\n");
        return 2;
    }
    const QString dir = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    if (!QDir().mkpath(dir)) {
        std::fprintf(stderr, "cannot make %s\n", argv[1]);
        return 1;
    }
    odbcfixture::makeDatabases(dir);
    odbcfixture::writeSources(dir + QStringLiteral("/ini"), dir, QStringLiteral(VERSIA_TEST_ATTACH_EXT), true);
    return 0;
}
