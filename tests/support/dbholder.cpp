// Holds a database file open with the embedded engine, as another program on the
// same PC would, until its standard input closes. Prints "ready" once it holds it.
// Usage: versia_dbholder PATH

#include "fb/fbdatabase.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return 2;
    FbDatabase db;
    db.setDatabaseName(QString::fromLocal8Bit(argv[1]));
    db.setCredentials(QStringLiteral("SYSDBA"), QStringLiteral("masterkey"));
    try {
        db.connect();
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
