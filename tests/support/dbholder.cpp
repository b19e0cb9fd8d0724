// Another workstation, as a separate process: holds a database open (embedded for a
// path, through the server for host:path) until its standard input closes, and with
// TABLE ID also holds the record lock a screen of the program takes on that row.
// Prints "ready" once it holds them.
// Usage: versia_dbholder PATH [TABLE ID]

#include "datamodule.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 2 && argc != 4)
        return 2;
    DataModule dm;
    dm.db.setDatabaseName(QString::fromLocal8Bit(argv[1]));
    dm.db.setCredentials(QStringLiteral("SYSDBA"), QStringLiteral("masterkey"));
    try {
        dm.db.connect();
        if (argc == 4 && !dm.blocca(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]))) {
            fprintf(stderr, "lock refused\n");
            return 1;
        }
    } catch (const DbError &e) {
        fprintf(stderr, "%s\n", qPrintable(e.text()));
        return 1;
    }
    printf("ready\n");
    fflush(stdout);
    char buf[64];
    while (fread(buf, 1, sizeof buf, stdin) > 0) {
    }
    return 0;
}
