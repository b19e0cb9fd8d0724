// Firebird's backup and restore services on the engine of this process.

#include "databasecopy.h"
#include "datamodule.h"
#include "deliveredschema.h"
#include "fb/fbservice.h"
#include "testinstall.h"

#include <QtTest>

class tst_Backup : public QObject
{
    Q_OBJECT
private slots:
    void roundTrip();
    void fiftyInARow();
    void corruptBackupRefused();
    void dailyCopyAndSafeRestore();
    void restoreThroughServer();
};

namespace {

const fbservice::Account kAccount{"SYSDBA", "masterkey"};

QString marker(const QString &database)
{
    DataModule d;
    d.db.setDatabaseName(database);
    d.db.setCredentials("SYSDBA", "masterkey");
    d.db.connect();
    d.t_reg.setSelectText("select denom from ente");
    d.t_reg.open();
    return d.t_reg.value(0, 0).toString();
}

void setMarker(const QString &database, const QString &text)
{
    DataModule d;
    d.db.setDatabaseName(database);
    d.db.setCredentials("SYSDBA", "masterkey");
    d.db.connect();
    d.runCommand("UPDATE ente SET denom=?", {text});
}

} // namespace

void tst_Backup::roundTrip()
{
    TestInstall inst;
    inst.create();
    setMarker(inst.databaseFile(), "PRIMA DELLA COPIA");
    const QString copy = inst.drive() + "VERSIA/Backup/prova.copia";
    const QStringList lines = fbservice::backup(inst.databaseFile(), copy, kAccount);
    QVERIFY(!lines.isEmpty());
    QVERIFY(QFileInfo(copy).size() > 0);
    setMarker(inst.databaseFile(), "DOPO LA COPIA");
    // Into a new database, then over the old one.
    const QString fresh = inst.drive() + "VERSIA/Database/NUOVO.FDB";
    fbservice::restore(copy, fresh, false, kAccount);
    QCOMPARE(marker(fresh), QString("PRIMA DELLA COPIA"));
    fbservice::restore(copy, inst.databaseFile(), true, kAccount);
    QCOMPARE(marker(inst.databaseFile()), QString("PRIMA DELLA COPIA"));
    // A new database is never created over an existing one.
    QVERIFY_THROWS_EXCEPTION(DbError, fbservice::restore(copy, fresh, false, kAccount));
}

void tst_Backup::fiftyInARow()
{
    // The engine's service thread must never outlive a backup: this process ends cleanly after 50.
    TestInstall inst;
    inst.create();
    for (int i = 0; i < 50; ++i)
        fbservice::backup(inst.databaseFile(), inst.drive() + QString("VERSIA/Backup/%1.copia").arg(i % 3), kAccount);
    QVERIFY(QFileInfo(inst.drive() + "VERSIA/Backup/2.copia").size() > 0);
}

void tst_Backup::corruptBackupRefused()
{
    TestInstall inst;
    inst.create();
    setMarker(inst.databaseFile(), "INTATTO");
    const QString bad = inst.drive() + "VERSIA/Backup/rotta.copia";
    QFile f(bad);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'x'));
    f.close();
    QVERIFY_THROWS_EXCEPTION(DbError, fbservice::restore(bad, inst.drive() + "VERSIA/Database/PROVA.FDB", false, kAccount));
    QCOMPARE(marker(inst.databaseFile()), QString("INTATTO"));
}

void tst_Backup::dailyCopyAndSafeRestore()
{
    TestInstall inst;
    inst.create();
    const QString db = inst.databaseFile();
    QDir(inst.drive() + "VERSIA/Backup").removeRecursively();
    setMarker(db, "COPIA DEL MATTINO");
    const QDate day(2026, 3, 25);
    const QString first = databasecopy::copy(db, kAccount, day);
    QCOMPARE(first, inst.drive() + "VERSIA/Backup/25-03-2026.copia"); // the folder made when missing
    setMarker(db, "COPIA DELLA SERA");
    QCOMPARE(databasecopy::copy(db, kAccount, day), first); // the later copy of the day replaces it
    setMarker(db, "LAVORO DOPO LA COPIA");

    // A file that is no backup: refused, the live database untouched and still in use.
    DataModule dm;
    dm.db.setDatabaseName(db);
    dm.db.setCredentials("SYSDBA", "masterkey");
    dm.db.connect();
    const QString bad = inst.drive() + "VERSIA/Backup/rotta.copia";
    QFile f(bad);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("non e' una copia");
    f.close();
    try {
        databasecopy::restore(bad, dm.db, kAccount, [&] { dm.disconnect(); });
        QFAIL("a broken file was restored");
    } catch (const databasecopy::Failed &e) {
        QVERIFY(e.text().startsWith("Il file scelto non si può ripristinare"));
    }
    QVERIFY(dm.db.isConnected());
    QVERIFY(!QFile::exists(inst.drive() + "VERSIA/Database/F24.ripristino.FDB"));

    // The day's copy restored: the live data saved first, then replaced.
    const QString before = databasecopy::restore(first, dm.db, kAccount, [&] { dm.disconnect(); });
    QVERIFY(!dm.db.isConnected());
    QCOMPARE(marker(db), QString("COPIA DELLA SERA"));
    const QString back = inst.drive() + "VERSIA/Database/CONTROLLO.FDB";
    fbservice::restore(before, back, false, kAccount);
    QCOMPARE(marker(back), QString("LAVORO DOPO LA COPIA"));
    QVERIFY(QDir(inst.drive() + "VERSIA/Database").entryList({"F24.FDB.sostituito*"}).isEmpty());
}

void tst_Backup::restoreThroughServer()
{
    const QString host = qEnvironmentVariable("VERSIA_TEST_FB_SERVER");
    if (host.isEmpty())
        QSKIP("VERSIA_TEST_FB_SERVER is unset: no Firebird server (scripts/test.sh starts one)");
    // The server, running as its own user, writes the database and the backups there.
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("VERSIA/Database");
    QDir(dir.path()).mkpath("VERSIA/Backup");
    for (const QString &d : {dir.path(), dir.filePath("VERSIA"), dir.filePath("VERSIA/Database"), dir.filePath("VERSIA/Backup")})
        QFile::setPermissions(d, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::WriteGroup
                                     | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther);
    const QString db = host + ":" + dir.filePath("VERSIA/Database/F24.FDB");
    deliveredschema::build(db, "SYSDBA", "masterkey");
    setMarker(db, "SUL SERVER");
    const QString copy = databasecopy::copy(db, kAccount, QDate(2026, 3, 25));
    QCOMPARE(copy, dir.filePath("VERSIA/Backup/25-03-2026.copia"));
    setMarker(db, "MODIFICATO");

    DataModule dm;
    dm.db.setDatabaseName(db);
    dm.db.setCredentials("SYSDBA", "masterkey");
    dm.db.connect();
    // Another workstation at work: refused, nothing touched.
    {
        DataModule other;
        other.db.setDatabaseName(db);
        other.db.setCredentials("SYSDBA", "masterkey");
        other.db.connect();
        try {
            databasecopy::restore(copy, dm.db, kAccount, [&] { dm.disconnect(); });
            QFAIL("restored under another workstation");
        } catch (const databasecopy::Failed &e) {
            QVERIFY2(e.text().contains("collegate al database"), qPrintable(e.text()));
        }
    }
    QVERIFY(dm.db.isConnected());
    databasecopy::restore(copy, dm.db, kAccount, [&] { dm.disconnect(); });
    QCOMPARE(marker(db), QString("SUL SERVER"));
}

QTEST_GUILESS_MAIN(tst_Backup)
#include "tst_backup.moc"
