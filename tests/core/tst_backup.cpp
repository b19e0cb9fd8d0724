// Firebird's backup and restore services on the engine of this process.

#include "databasecopy.h"
#include "datamodule.h"
#include "deliveredschema.h"
#include "fb/fbdatabase.h"
#include "fb/fbservice.h"
#include "session.h"
#include "testinstall.h"

#include <QtTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

#include "fb/fbstatement.h"
#include "fb/fbtransaction.h"

#include <atomic>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <unistd.h>
#endif

class tst_Backup : public QObject
{
    Q_OBJECT
private slots:
    void roundTrip();
    void fiftyInARow();
    void corruptBackupRefused();
    void dailyCopyAndSafeRestore();
    void restoreThroughServer();
    void restoreRaceNeverLosesAForm();
    void incompleteArchivesRefused_data();
    void incompleteArchivesRefused();
    void notAFileRefusedAtOnce();
    void copiesKeptByDayAndMonth();
    void copiesWrittenWholeOrNotAtAll();
    void copyTargetsRefused_data();
    void copyTargetsRefused();
    void interruptedRestoreRecovered();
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
    const QString morning = databasecopy::copy(db, kAccount, day);
    // The folder made when missing; the time in the name.
    QVERIFY2(QRegularExpression("/VERSIA/Backup/25-03-2026-\\d{6}\\.copia$").match(morning).hasMatch(), qPrintable(morning));
    setMarker(db, "COPIA DELLA SERA");
    // A later copy of the day keeps a name of its own: the morning's is still there.
    const QString first = databasecopy::copy(db, kAccount, day);
    QVERIFY(first != morning);
    QVERIFY(QFileInfo(morning).size() > 0);
#ifdef Q_OS_UNIX
    for (const QString &copy : {morning, first})
        QCOMPARE(QFileInfo(copy).permissions(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
#endif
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
    // Beyond renaming on the server's disk: each copy a name of its own, none over another.
    QVERIFY2(copy.startsWith(dir.filePath("VERSIA/Backup/25-03-2026-")) && copy.endsWith(".copia"), qPrintable(copy));
    const QString second = databasecopy::copy(db, kAccount, QDate(2026, 3, 25));
    QVERIFY(second != copy);
    QVERIFY(QFileInfo(copy).size() > 0 && QFileInfo(second).size() > 0);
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
    // A backup cut in half: refused before the live database is shut down or touched.
    const QString cut = dir.filePath("VERSIA/Backup/tagliata.copia");
    QVERIFY(QFile::copy(copy, cut));
    {
        QFile f(cut);
        QVERIFY(f.resize(f.size() / 2));
        f.setPermissions(QFileDevice::Permissions(0x6666));
    }
    try {
        databasecopy::restore(cut, dm.db, kAccount, [&] { dm.disconnect(); });
        QFAIL("a truncated backup was restored through the server");
    } catch (const databasecopy::Failed &e) {
        QVERIFY2(e.text().contains("la copia finisce prima del previsto"), qPrintable(e.text()));
    }
    QVERIFY(dm.db.isConnected());
    QCOMPARE(marker(db), QString("MODIFICATO"));
    databasecopy::restore(copy, dm.db, kAccount, [&] { dm.disconnect(); });
    QCOMPARE(marker(db), QString("SUL SERVER")); // and back online for everybody

    // While a restore holds the database in single shutdown, whoever else comes is told why.
    fbservice::shutdownSingle(db, kAccount);
    {
        DataModule first; // the one attachment a restore's step takes
        first.db.setDatabaseName(db);
        first.db.setCredentials("SYSDBA", "masterkey");
        first.db.connect();
        FbDatabase late;
        late.setDatabaseName(db);
        late.setCredentials("SYSDBA", "masterkey");
        try {
            late.connect();
            QFAIL("a second workstation got in during a restore");
        } catch (const DbError &e) {
            QVERIFY2(session::connectionFailedText(e, db, 5).contains("fermo per un ripristino"), qPrintable(e.text()));
        }
        // Nor can a second restore shut it down under the first.
        QVERIFY_THROWS_EXCEPTION(DbError, fbservice::shutdownSingle(db, kAccount));
    }
    // A restore killed at this point leaves it shut down: "versia-cli online" brings it back.
    fbservice::bringOnline(db, kAccount);
    setMarker(db, "DI NUOVO IN LINEA");
    QCOMPARE(marker(db), QString("DI NUOVO IN LINEA"));
}

QTEST_GUILESS_MAIN(tst_Backup)


void tst_Backup::incompleteArchivesRefused_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("reason");
    QTest::newRow("backup cut in half") << "truncate" << "la copia finisce prima del previsto";
    QTest::newRow("numbering behind the data") << "ALTER SEQUENCE GEN_F24_ID RESTART WITH 0"
                                               << "la numerazione di F24 è indietro";
    QTest::newRow("trigger dropped") << "DROP TRIGGER F24_EP_BI" << "mancano F24_EP_BI";
    QTest::newRow("a later release's copy") << "UPDATE versione_schema SET versione = 999 WHERE id = 1"
                                            << "versione più recente di VERSIA (schema 999): aggiornare il programma";
}

void tst_Backup::copiesKeptByDayAndMonth()
{
    QTemporaryDir dir;
    const QStringList present = {
        "25-03-2026-101500.copia", "25-03-2026-093000.copia", // today, twice
        "24-02-2026.copia",                                   // 30 days back counting today: kept
        "23-02-2026-120000.copia",                            // one day older: the last of February
        "10-02-2026-120000.copia", "10-02-2026-080000.copia", // February's earlier ones
        "31-01-2026-080000.copia", "31-01-2026-080000-2.copia", "02-01-2026.copia",
        "15-12-2025.copia",                                   // the only one of its month
        "prima-del-ripristino-20250101-101010-000.copia", "copia-a-mano.copia", "01-01-2020.fbk", "31-02-2026.copia",
        "25-03-2026-080000.copia.parziale", // a copy killed half-way: removed
        "copia-a-mano.copia.parziale",      // not the program's name: kept
    };
    for (const QString &name : present) {
        QFile f(dir.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    databasecopy::pruneCopies(dir.path(), QDate(2026, 3, 25), 30);
    QStringList expected = {
        "25-03-2026-101500.copia", "25-03-2026-093000.copia", "24-02-2026.copia", "23-02-2026-120000.copia",
        "31-01-2026-080000-2.copia", "15-12-2025.copia",
        // Not the program's day copies, or no day at all: never touched.
        "prima-del-ripristino-20250101-101010-000.copia", "copia-a-mano.copia", "01-01-2020.fbk", "31-02-2026.copia",
        "copia-a-mano.copia.parziale",
    };
    expected.sort();
    QStringList left = QDir(dir.path()).entryList(QDir::Files);
    left.sort();
    QCOMPARE(left, expected);
#ifdef Q_OS_UNIX
    // Copies of older releases, readable by all, are made the owner's own; other files keep their modes.
    const QFile::Permissions open = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    QVERIFY(QFile::setPermissions(dir.filePath("15-12-2025.copia"), open));
    QVERIFY(QFile::setPermissions(dir.filePath("01-01-2020.fbk"), open));
    databasecopy::tightenCopies(dir.path());
    QCOMPARE(QFileInfo(dir.filePath("15-12-2025.copia")).permissions(),
             QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    QCOMPARE(QFileInfo(dir.filePath("01-01-2020.fbk")).permissions() & QFile::ReadOther, QFile::ReadOther);
#endif
}

void tst_Backup::notAFileRefusedAtOnce()
{
    TestInstall inst;
    inst.create();
    DataModule dm;
    dm.db.setDatabaseName(inst.databaseFile());
    dm.db.setCredentials("SYSDBA", "masterkey");
    dm.db.connect();
    QStringList targets{inst.drive() + "VERSIA/Backup"};
#ifdef Q_OS_UNIX
    // A FIFO nobody writes: read, it would be waited on for ever.
    const QString fifo = inst.drive() + "coda.copia";
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    targets << fifo;
#endif
    for (const QString &from : targets) {
        try {
            databasecopy::restore(from, dm.db, kAccount, [&] { dm.disconnect(); });
            QFAIL("something that is no file was restored");
        } catch (const databasecopy::Failed &e) {
            QVERIFY2(e.text().contains("il database in uso non è stato toccato"), qPrintable(e.text()));
            QVERIFY2(e.text().contains(QDir::toNativeSeparators(from) + " non è un file"), qPrintable(e.text()));
        }
        QVERIFY(dm.db.isConnected());
    }
}

void tst_Backup::incompleteArchivesRefused()
{
    QFETCH(QString, damage);
    QFETCH(QString, reason);
    TestInstall inst;
    inst.create();
    const QString db = inst.databaseFile();
    DataModule dm;
    dm.db.setDatabaseName(db);
    dm.db.setCredentials("SYSDBA", "masterkey");
    dm.db.connect();
    dm.runCommand("INSERT INTO f24(data) VALUES('2026-03-16')");
    dm.runCommand("INSERT INTO f24(data) VALUES('2026-03-17')");
    const QString copy = inst.drive() + "VERSIA/Backup/danneggiata.copia";
    if (damage != "truncate") {
        // Made on a database of its own: the live one stays as it is.
        const QString other = inst.drive() + "VERSIA/Backup/altro.fdb";
        QVERIFY(QFile::copy(db, other));
        DataModule o;
        o.db.setDatabaseName(other);
        o.db.setCredentials("SYSDBA", "masterkey");
        o.db.connect();
        o.runCommand(damage);
        o.disconnect();
        fbservice::backup(other, copy, kAccount);
    } else {
        fbservice::backup(db, copy, kAccount);
        QFile f(copy);
        QVERIFY(f.resize(f.size() / 2));
    }
    setMarker(db, "IN USO");
    try {
        databasecopy::restore(copy, dm.db, kAccount, [&] { dm.disconnect(); });
        QFAIL("an incomplete archive was restored");
    } catch (const databasecopy::Failed &e) {
        QVERIFY2(e.text().contains("il database in uso non è stato toccato"), qPrintable(e.text()));
        QVERIFY2(e.text().contains(reason), qPrintable(e.text()));
    }
    // Untouched and still in use.
    QVERIFY(dm.db.isConnected());
    dm.runCommand("INSERT INTO f24(data) VALUES('2026-03-18')");
    QCOMPARE(marker(db), QString("IN USO"));
    QVERIFY(!QFile::exists(inst.drive() + "VERSIA/Database/F24.ripristino.FDB"));
}

void tst_Backup::copiesWrittenWholeOrNotAtAll()
{
    TestInstall inst;
    inst.create();
    const QString db = inst.databaseFile();
    setMarker(db, "PRIMA COPIA");
    const QDate day(2026, 3, 25);
    const QString first = databasecopy::copy(db, kAccount, day);
    const QByteArray earlier = [&] {
        QFile f(first);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    // A copy over it that fails on its way (here: its working file can't be written) leaves it whole.
    setMarker(db, "SECONDA COPIA");
    QVERIFY(QDir().mkpath(first + ".parziale/blocco"));
    QVERIFY_THROWS_EXCEPTION(databasecopy::Failed, databasecopy::copyTo(db, first, kAccount));
    QFile f(first);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), earlier);
    const QString restoredCheck = inst.drive() + "VERSIA/Backup/controllo.fdb";
    fbservice::restore(first, restoredCheck, false, kAccount);
    QCOMPARE(marker(restoredCheck), QString("PRIMA COPIA"));
}

void tst_Backup::copyTargetsRefused_data()
{
    QTest::addColumn<QString>("target");
    QTest::newRow("the live database") << "VERSIA/Database/F24.FDB";
    QTest::newRow("a hard link to it") << "link";
    QTest::newRow("the database folder") << "VERSIA/Database/copia.fbk";
    QTest::newRow("the settings folder") << "VERSIA/Sys/versia.ini";
}

void tst_Backup::copyTargetsRefused()
{
    QFETCH(QString, target);
    TestInstall inst;
    inst.create();
    const QString db = inst.databaseFile();
    QString path = inst.drive() + target;
    if (target == "link") {
        path = inst.drive() + "collegamento.fdb";
#ifdef Q_OS_WIN
        QVERIFY(CreateHardLinkW(reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(path).utf16()),
                                reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(db).utf16()), nullptr));
#else
        QVERIFY(::link(QFile::encodeName(db).constData(), QFile::encodeName(path).constData()) == 0);
#endif
    }
    const QByteArray before = QFile::exists(path) ? [&] {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }() : QByteArray();
    try {
        databasecopy::copyTo(db, path, kAccount);
        QFAIL("a copy was written over the program's own files");
    } catch (const databasecopy::Failed &e) {
        QVERIFY2(e.text().startsWith("La copia non si può scrivere in"), qPrintable(e.text()));
    }
    QFile f(path);
    if (!before.isEmpty()) {
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
    } else {
        QVERIFY(!f.exists());
    }
    setMarker(db, "ANCORA BUONO");
    QCOMPARE(marker(db), QString("ANCORA BUONO"));
}

void tst_Backup::interruptedRestoreRecovered()
{
    TestInstall inst;
    inst.create();
    const QString db = inst.databaseFile();
    setMarker(db, "DATI DELL'UFFICIO");
    // Killed between its renames: the live file set aside, the restored one not yet in place.
    const QString aside = db + ".sostituito-20260325-101010-123";
    QVERIFY(QFile::rename(db, aside));
    QVERIFY(QFile::copy(aside, inst.drive() + "VERSIA/Database/F24.ripristino.FDB"));
    // The next start puts it back before it connects, and says so.
    DataModule dm;
    dm.drive = inst.drive();
    const QString told = session::open(dm, session::ConnectionFile::WrittenWhenMissing);
    QVERIFY(told.startsWith("Un ripristino era stato interrotto"));
    QVERIFY(dm.db.isConnected());
    dm.disconnect();
    QCOMPARE(marker(db), QString("DATI DELL'UFFICIO"));
    QVERIFY(!QFile::exists(aside));
    // Nothing to do the next time.
    QCOMPARE(databasecopy::recoverInterruptedRestore(db), QString());
}

void tst_Backup::restoreRaceNeverLosesAForm()
{
    const QString host = qEnvironmentVariable("VERSIA_TEST_FB_SERVER");
    if (host.isEmpty())
        QSKIP("VERSIA_TEST_FB_SERVER is unset: no Firebird server (scripts/test.sh starts one)");
    QTemporaryDir dir;
    for (const char *sub : {"VERSIA/Database", "VERSIA/Backup"})
        QDir(dir.path()).mkpath(sub);
    for (const QString &d : {dir.path(), dir.filePath("VERSIA"), dir.filePath("VERSIA/Database"), dir.filePath("VERSIA/Backup")})
        QFile::setPermissions(d, QFileDevice::Permissions(0x7777));
    const QString db = host + ":" + dir.filePath("VERSIA/Database/F24.FDB");
    deliveredschema::build(db, "SYSDBA", "masterkey");
    const QString copy = databasecopy::copy(db, kAccount, QDate(2026, 3, 25));

    // Another workstation storing forms, one connection each, as fast as it can while the
    // restore runs: every form it was told stored must be somewhere afterwards, in the
    // restored database or in the copy the restore took of the live one.
    std::atomic<bool> stop{false};
    QStringList confirmed;
    QMutex confirmedLock;
    QThread *other = QThread::create([&] {
        for (int i = 0; !stop; ++i) {
            try {
                FbDatabase w;
                w.setDatabaseName(db);
                w.setCredentials("SYSDBA", "masterkey");
                w.connect();
                FbTransaction t(w);
                t.start();
                FbStatement st(t);
                st.prepare("INSERT INTO f24(data, er_trib1) VALUES('2026-03-25', ?)");
                st.run({QString::number(i)});
                t.commit();
                QMutexLocker lock(&confirmedLock);
                confirmed << QString::number(i);
            } catch (const DbError &) {
                // Refused: told so, nothing to lose.
            }
            QThread::msleep(50); // a clerk's pace, quickened; disconnected meanwhile
        }
    });
    other->start();
    QThread::msleep(300);
    DataModule dm;
    dm.db.setDatabaseName(db);
    dm.db.setCredentials("SYSDBA", "masterkey");
    QString before;
    for (int attempt = 0; attempt < 50 && before.isEmpty(); ++attempt) {
        dm.db.connect();
        try {
            before = databasecopy::restore(copy, dm.db, kAccount, [&] { dm.disconnect(); });
        } catch (const databasecopy::Failed &) {
            if (dm.db.isConnected())
                dm.disconnect();
            QThread::msleep(20); // the other workstation was attached: refused, tried again
        }
    }
    QThread::msleep(300);
    stop = true;
    other->wait();
    delete other;
    QVERIFY2(!before.isEmpty(), "the restore never found a moment without the other workstation");
    // Every attempt that got as far took its own copy of the live database first, and
    // named it to the user: those copies and the restored database must hold every form.
    QStringList places{db};
    const QStringList copies = QDir(dir.filePath("VERSIA/Backup")).entryList({"prima-del-ripristino-*.copia"});
    for (int i = 0; i < copies.size(); ++i) {
        const QString saved = host + ":" + dir.filePath(QString("VERSIA/Database/PRIMA%1.FDB").arg(i));
        fbservice::restore(dir.filePath("VERSIA/Backup/" + copies.at(i)), saved, false, kAccount);
        places << saved;
    }
    QSet<QString> found;
    for (const QString &where : std::as_const(places)) {
        DataModule d;
        d.db.setDatabaseName(where);
        d.db.setCredentials("SYSDBA", "masterkey");
        d.db.connect();
        d.t_reg.setSelectText("select er_trib1 from f24");
        d.t_reg.open();
        for (int r = 0; r < d.t_reg.recordCount(); ++r)
            found << d.t_reg.value(r, 0).toString();
    }
    QVERIFY(!confirmed.isEmpty());
    for (const QString &c : std::as_const(confirmed))
        QVERIFY2(found.contains(c), qPrintable("form " + c + " was confirmed and is gone"));
}

#include "tst_backup.moc"
