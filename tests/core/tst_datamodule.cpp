// The data module against a real embedded database: record locks between two
// attachments, the command channel, and how datasets read values.

#include "datamodule.h"
#include "dbstep.h"
#include "f24form.h"
#include "f24archive.h"
#include "unitofwork.h"
#include "fb/fbstatement.h"
#include "formats.h"
#include "sqlliterals.h"
#include "decimal.h"
#include "scripteddialogs.h"
#include "testinstall.h"

#include <QElapsedTimer>
#include "fb/fbapi.h"

#include <QtTest>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

// Runs two data modules, m_a and m_b, against one real database file, so that they behave like two
// workstations: one stores, changes or locks, and the other shows what can be seen or is refused.
// initTestCase makes the installation and connects both once, before the first test, wherever it
// stands in the list of slots. Connections and data are then shared by the tests, so those that
// store forms empty the table or delete their row again. Locks are released by cleanup after each
// test and each data row. The tests of failed connections and of lost locks use a module of their
// own, so the shared two stay connected.
class tst_DataModule : public QObject
{
    Q_OBJECT
private slots:
    void unitsOfWorkNest_data();
    void unitsOfWorkNest();
    void initTestCase();
    void cleanup();
    void lockConflictFailsAtOnce_data();
    void lockConflictFailsAtOnce();
    void sbloccaWithoutLockDoesNothing();
    void lockLostWithConnection();
    void failedCommandLeavesChannelWorking();
    void parametersKeepStatementShape();
    void datasetValues();
    void lockDirectory_data();
    void lockDirectory();
    void rowViewDates_data();
    void rowViewDates();
    void rowViewValues();
    void datasetColumnsByNameAnyCase();
    void keyedDatasetReadsRowsWhenAsked();
    void archiveListFollowsOtherWorkstations();
    void connectFailures_data();
    void connectFailures();

private:
    // This name hides QObject::connect inside the class; a signal connection made here would have
    // to write QObject::connect in full.
    void connect(DataModule &d);
    // Declared before the modules and so destroyed after them: both attachments are gone before
    // the installation is.
    TestInstall m_install;
    DataModule m_a;
    DataModule m_b;
};

void tst_DataModule::keyedDatasetReadsRowsWhenAsked()
{
    // More rows than one block, so reading spans blocks.
    QVariantList ids;
    // ids.at(i) is the key of the row with T<i> in er_trib1, which the positions checked below
    // rely on. Other attachments see each row as soon as runCommand returns.
    for (int i = 0; i < 150; ++i)
        ids << m_a.runCommand("INSERT INTO f24(data, er_trib1, er_imp1) VALUES('2026-01-16', ?, ?) RETURNING id",
                              {QString("T%1").arg(i), QString::number(i)})
                   .value(0);
    // The reference: the same table read in one go through the other attachment. It isn't reopened
    // later, so it still holds the form deleted further down.
    FbDataset whole(m_a.tr);
    whole.setSelectText("select * from f24 ORDER BY ID");
    whole.open();
    FbDataset &keyed = m_b.t_f24;
    // The first select reads only the keys, the second the full rows between two keys, and the
    // last argument names the key column. Both must sort by that key, or a position in the key
    // list would not match the row read for it.
    keyed.setKeyedSelect("select id from f24 ORDER BY ID", "select * from f24 WHERE id BETWEEN ? AND ? ORDER BY ID",
                         "id");
    keyed.open();
    QVERIFY(keyed.isKeyed());
    QCOMPARE(keyed.recordCount(), whole.recordCount());
    QCOMPARE(keyed.fieldNames(), whole.fieldNames());
    // Found by its key without reading rows; every column the same as the whole read.
    QVERIFY(keyed.locate("id", ids.at(140)));
    // The 150 new rows are the last ones, so ids.at(149) sits at count - 1 and ids.at(140) at
    // count - 10, whatever the table held before.
    QCOMPARE(keyed.recNo(), whole.recordCount() - 10);
    QCOMPARE(keyed.rowMap(keyed.recNo()), whole.rowMap(keyed.recNo()));
    QCOMPARE(keyed.value("er_trib1").toString(), QString("T140"));
    QCOMPARE(keyed.rowMap(0), whole.rowMap(0));
    // A form deleted by another user after the keys were read, in a block not read
    // yet, shows its key alone; its neighbours are read all the same.
    m_a.runCommand("DELETE FROM f24 WHERE id=?", {ids.at(100)});
    // By the same counting, ids.at(100) sits at count - 50.
    const int gone = whole.recordCount() - 50;
    // The key comes from the list read at open, so it is still there, while the other columns of
    // the vanished row are invalid values and not an error.
    QCOMPARE(keyed.value(gone, keyed.fieldIndex("id")), ids.at(100));
    QVERIFY(!keyed.value(gone, keyed.fieldIndex("er_trib1")).isValid());
    QCOMPARE(keyed.value(gone + 1, keyed.fieldIndex("er_trib1")).toString(), QString("T101"));
    // Found by another column: read as needed.
    QVERIFY(keyed.locate("er_trib1", "T70"));
    QCOMPARE(keyed.value("id"), ids.at(70));
    keyed.reopen();
    // Reopening reads the keys afresh. whole still counts the deleted form, hence the one less.
    QCOMPARE(keyed.recordCount(), whole.recordCount() - 1);
    QVERIFY(!keyed.locate("id", ids.at(100)));

    // The read transaction ends with the read: nothing stays open.
    QVERIFY(!m_b.tr.isActive());
    m_a.runCommand("DELETE FROM f24");
    keyed.close();
}

// A list open on one workstation, reopened after the other stored, changed and deleted
// forms, shows the archive as a list read whole would, its count and balance included,
// also for a store whose transaction began before the list was read and ended after.
void tst_DataModule::archiveListFollowsOtherWorkstations()
{
    QVariantList ids;
    // The amounts are 10, 11, 12, 13 and 14, which add up to the 60,00 expected first.
    for (int i = 0; i < 5; ++i)
        ids << m_a.runCommand("INSERT INTO f24(data, tot_gen) VALUES('2026-01-16', ?) RETURNING id", {10 + i}).value(0);
    // Opens the list on m_b and compares it row by row with a fresh read through m_a. A failed
    // QCOMPARE only leaves the lambda; the test goes on with its next step, though it is still
    // reported as failed.
    const auto expectSameAsWhole = [&](int count, const QString &summary) {
        // A new archive object on the same module each time, so the right result may not depend on
        // anything kept in the object itself.
        F24Archive b(m_b);
        b.openList();
        FbDataset whole(m_a.tr);
        whole.setSelectText("select id, tot_gen from f24 ORDER BY ID");
        whole.open();
        QCOMPARE(m_b.t_f24.recordCount(), count);
        QCOMPARE(whole.recordCount(), count);
        for (int r = 0; r < count; ++r) {
            QCOMPARE(m_b.t_f24.value(r, m_b.t_f24.fieldIndex("id")), whole.value(r, 0));
            QCOMPARE(m_b.t_f24.value(r, m_b.t_f24.fieldIndex("tot_gen")), whole.value(r, 1));
        }
        QCOMPARE(b.listSummary(), summary);
    };
    expectSameAsWhole(5, "5 modelli F24, saldo complessivo 60,00");

    // Begun before the next reopen reads, committed after it.
    FbTransaction late(m_a.db);
    late.start();
    FbStatement insert(late);
    insert.prepare("INSERT INTO f24(data, tot_gen) VALUES('2026-02-16', 100) RETURNING id");
    // The form has its id now but is committed only after later forms have been listed. A list
    // that looked just for ids above the last one seen would miss it.
    const QVariant lateId = insert.run().value(0).value(0);
    insert.free();

    m_a.runCommand("DELETE FROM f24 WHERE id=?", {ids.at(1)});
    m_a.runCommand("UPDATE f24 SET tot_gen = 1000 WHERE id=?", {ids.at(3)});
    m_a.runCommand("INSERT INTO f24(data, tot_gen) VALUES('2026-03-16', 7)");
    // Left are 10, 12, 1000, 14 and 7, which makes 1043: the 11 is deleted and the 13 has become
    // 1000. The late form of 100 is not committed yet, so it must not be counted.
    expectSameAsWhole(5, "5 modelli F24, saldo complessivo 1.043,00");
    late.commit();
    expectSameAsWhole(6, "6 modelli F24, saldo complessivo 1.143,00");
    QVERIFY(m_b.t_f24.locate("id", lateId));

    // Emptied and numbered again from one: the new form 1 is not the old one.
    F24Archive(m_a).removeAll();
    m_a.runCommand("INSERT INTO f24(data, tot_gen) VALUES('2026-04-16', 3)");
    expectSameAsWhole(1, "1 modello F24, saldo complessivo 3,00");
    m_a.runCommand("DELETE FROM f24");
    m_b.t_f24.close();
}

void tst_DataModule::connect(DataModule &d)
{
    // Name and credentials have to be set before connect(), which uses them. Both shared modules
    // get the same file, and that is what lets them meet on the same rows.
    d.db.setDatabaseName(m_install.databaseFile());
    d.db.setCredentials("SYSDBA", "masterkey");
    d.db.connect();
}

void tst_DataModule::initTestCase()
{
    // The database file has to exist before the modules attach to it.
    m_install.create();
    connect(m_a);
    connect(m_b);
}

void tst_DataModule::cleanup()
{
    // Runs after a failed test too, so a lock left behind can't make the following tests fail.
    // sblocca on a module without a lock does nothing.
    for (DataModule *d : {&m_a, &m_b})
        d->sblocca();
}

void tst_DataModule::lockConflictFailsAtOnce_data()
{
    QTest::addColumn<QString>("table");
    // A QVariant because the key types differ: text for comuni, a number for modalita.
    QTest::addColumn<QVariant>("id");
    QTest::newRow("municipality") << "comuni" << QVariant("H501");
    QTest::newRow("tax code") << "modalita" << QVariant(3);
}

void tst_DataModule::lockConflictFailsAtOnce()
{
    QFETCH(QString, table);
    QFETCH(QVariant, id);
    QVERIFY(m_a.blocca(table, id));
    QElapsedTimer t;
    t.start();
    QVERIFY(!m_b.blocca(table, id));
    // No wait: a conflict is refused at once, not after a lock timeout.
    QVERIFY2(t.elapsed() < 3000, qPrintable(QString::number(t.elapsed())));
    // The first user's lock is untouched by the refusal.
    QVERIFY(!m_b.blocca(table, id));
    // A step of a screen that meets the held row says what it means before the server's words.
    ScriptedDialogs dialogs;
    // dbStep turns the exception into a shown message and returns false. Setting id to itself
    // changes no data but still needs the row, so it meets the lock m_a holds.
    QVERIFY(!dbStep([&] {
        m_b.runCommand(QStringLiteral("UPDATE %1 SET id=id WHERE id=?").arg(table), {id});
    }));
    QVERIFY2(dialogs.texts().value(0).startsWith("Un'altra postazione sta modificando gli stessi dati: riprovare tra "
                                                 "poco.\n"),
             qPrintable(dialogs.texts().value(0)));
    m_a.sblocca();
    QVERIFY(m_b.blocca(table, id));
    m_b.sblocca();
}

void tst_DataModule::sbloccaWithoutLockDoesNothing()
{
    m_a.sblocca();
    m_a.sblocca();
    // An unknown table name is refused before anything reaches the database.
    QVERIFY(!m_a.blocca("comuni; DELETE FROM comuni", "H501"));
    // The second half of the odd table name would have emptied comuni; rows being there shows it
    // never ran.
    QCOMPARE(m_a.runCommand("select count(*) from comuni").value(0).toInt() > 0, true);
    // Nothing was left held: another user locks any row.
    QVERIFY(m_b.blocca("comuni", "H501"));
}

void tst_DataModule::lockLostWithConnection()
{
    // A third attachment, so that cutting it leaves the two shared ones as they are.
    DataModule c;
    connect(c);
    QVERIFY(c.blocca("comuni", "A001"));
    QVERIFY(!m_a.blocca("comuni", "A001"));
    // No sblocca before it: the lock must go with the connection, as when a workstation drops out,
    // or the row would stay blocked for the others.
    c.disconnect();
    QVERIFY(m_a.blocca("comuni", "A001"));
}

void tst_DataModule::failedCommandLeavesChannelWorking()
{
    try {
        m_a.runCommand("UPDATE no_such_table SET x=1");
        QFAIL("the statement must fail");
    } catch (const DbError &e) {
        // The server's message names the table, in capitals for an unquoted name, so the
        // comparison ignores case.
        QVERIFY(e.text().contains("NO_SUCH_TABLE", Qt::CaseInsensitive));
    }
    // The same channel has to work straight after the error: this write is stored and read back
    // through a dataset of the same module.
    m_a.runCommand("UPDATE ente SET cumulo=?", {"S"});
    m_a.t_ente.setSelectText("select cumulo from ente");
    m_a.t_ente.open();
    QCOMPARE(m_a.t_ente.value("cumulo").toString(), QString("S"));

    // A row held by another user's lock makes the write fail at once, as a lock conflict.
    QVERIFY(m_b.blocca("comuni", "H501"));
    try {
        m_a.runCommand("UPDATE comuni SET cap=cap WHERE id=?", {"H501"});
        QFAIL("a locked row must refuse the update");
    } catch (const DbError &e) {
        // The error can be told apart from others by its kind, so callers needn't search the
        // message text.
        QVERIFY(e.isLockConflict());
    }
    m_b.sblocca();
    // The very command that was refused goes through once the lock is gone, so the refusal left
    // nothing behind in m_a.
    m_a.runCommand("UPDATE comuni SET cap=cap WHERE id=?", {"H501"});
}

void tst_DataModule::unitsOfWorkNest_data()
{
    QTest::addColumn<bool>("partLeftUnfinished");
    QTest::addColumn<bool>("outerCommits");
    // How many forms the other attachment sees once the outer unit has ended.
    QTest::addColumn<int>("stored");
    QTest::newRow("two archive stores committed together") << false << true << 2;
    QTest::newRow("the outer unit not committed: neither") << false << false << 0;
    QTest::newRow("a part left unfinished: nothing, and said") << true << true << 0;
}

void tst_DataModule::unitsOfWorkNest()
{
    QFETCH(bool, partLeftUnfinished);
    QFETCH(bool, outerCommits);
    QFETCH(int, stored);
    // The rows expect exact counts, so the table has to start empty.
    m_a.runCommand("DELETE FROM f24");
    bool refused = false;
    {
        // The whole unit lives in this block. Leaving the block destroys it, and what was not
        // committed by then is undone, which the second row relies on.
        UnitOfWork outer(m_a.db);
        F24Form form;
        form.clear();
        form.setText("data", "16/03/2026");
        form.setText("er_imp1", "10");
        // Storing a form works inside the open outer unit: the insert finishes, but its row
        // becomes visible to others only with the outer commit.
        F24Archive(m_a).insert(form);
        form.setText("er_imp1", "20");
        F24Archive(m_a).insert(form);
        if (partLeftUnfinished) {
            // Destroyed at the end of this block without a commit. The outer unit can then no
            // longer be committed as a whole.
            UnitOfWork part(m_a.db);
            part.exec("UPDATE f24 SET er_trib1='1001'");
        }
        // Nothing is seen outside before the outer unit ends.
        QCOMPARE(m_b.runCommand("select count(*) from f24").value(0).toInt(), 0);
        if (outerCommits) {
            try {
                // With an unfinished part this must throw rather than store the two forms quietly
                // without that part.
                outer.commit();
            } catch (const DbError &) {
                refused = true;
            }
        }
    }
    // The refusal must come in exactly the rows with an unfinished part. In the second row no
    // commit is tried, so nothing is refused.
    QCOMPARE(refused, partLeftUnfinished);
    QCOMPARE(m_b.runCommand("select count(*) from f24").value(0).toInt(), stored);
    // The connection takes units of its own again.
    UnitOfWork next(m_a.db);
    next.exec("DELETE FROM f24");
    next.commit();
}

void tst_DataModule::parametersKeepStatementShape()
{
    // Pasted into the statement text, the quote would end the literal and the rest would become a
    // condition that is true for each row. As a parameter it is stored and found as plain text.
    const QString evil = "X' OR '1'='1";
    m_a.runCommand("UPDATE ente SET denom=?, cogn_dir=?", {evil, "D'ANNUNZIO"});
    m_a.t_ente.setSelectText("select denom, cogn_dir from ente where denom=?");
    m_a.t_ente.open({evil});
    // The update above has no WHERE, so one match also shows that ente holds a single row.
    QCOMPARE(m_a.t_ente.recordCount(), 1);
    QCOMPARE(m_a.t_ente.value("cogn_dir").toString(), QString("D'ANNUNZIO"));
    // The literal form with doubled quotes finds the same row.
    m_a.t_ente.setSelectText("select denom from ente where cogn_dir='" + sqllit::apici("D'ANNUNZIO") + "'");
    m_a.t_ente.open();
    QCOMPARE(m_a.t_ente.recordCount(), 1);
    m_a.runCommand("UPDATE ente SET denom=NULL, cogn_dir=NULL");
}

void tst_DataModule::datasetValues()
{
    // One value of each kind for the checks below: text shorter than its CHAR column, empty text,
    // NULL, a date and a number.
    m_a.runCommand("UPDATE ente SET regione=?, denom=?, indir=NULL, dnasc_dir=?, mese_rif=?",
                   {"LAZIO", "", QDate(1970, 3, 15), 1});
    m_a.t_ente.setSelectText("select regione, denom, indir, dnasc_dir, mese_rif from ente");
    m_a.t_ente.open();
    // CHAR(20) comes back without its padding.
    QCOMPARE(m_a.t_ente.value("regione").toString(), QString("LAZIO"));
    // Empty text and NULL stay apart.
    QVERIFY(!m_a.t_ente.isNull("denom"));
    QCOMPARE(m_a.t_ente.value("denom").toString(), QString(""));
    QVERIFY(m_a.t_ente.isNull("indir"));
    QCOMPARE(m_a.t_ente.value("dnasc_dir").toDate(), QDate(1970, 3, 15));
    QCOMPARE(formats::displayValue(m_a.t_ente.value("dnasc_dir")), QString("15/03/1970"));
    QCOMPARE(m_a.t_ente.value("mese_rif").toInt(), 1);

    // NUMERIC(12,2) exactly: values that binary floating point can't hold.
    const FbRow row = m_a.runCommand("INSERT INTO f24(data, er_imp1, er_imp2) VALUES (?, ?, ?) RETURNING id, er_imp1, er_imp2",
                                     {QDate(2026, 1, 16), "0.10", QVariant::fromValue(Decimal(2000000000001, 2))});
    QCOMPARE(row.size(), 3);
    m_a.t_f24.setSelectText("select er_imp1 + er_imp2 as somma, er_imp1, tot_gen from f24 where id=?");
    m_a.t_f24.open({row[0]});
    QCOMPARE(m_a.t_f24.value("somma").value<Decimal>().toString(), QString("20000000000.11"));
    // Lists show amounts with two decimals.
    QCOMPARE(formats::displayValue(m_a.t_f24.value("er_imp1")), QString("0,10"));
    // tot_gen was left out of the insert, so it must read as NULL and not as zero.
    QVERIFY(m_a.t_f24.isNull("tot_gen"));
    m_a.runCommand("DELETE FROM f24 WHERE id=?", {row[0]});
    m_a.t_f24.close();
}

void tst_DataModule::lockDirectory_data()
{
    QTest::addColumn<QString>("shared");  // what stands at the engine's shared lock folder
    QTest::addColumn<bool>("runtime");    // the user's runtime folder is given
    // A pattern: RUN, TMP and UID are replaced in the test, and a star at the end stands for a
    // part not known beforehand. Empty means that the shared folder serves and no other is chosen.
    QTest::addColumn<QString>("expected");
    QTest::newRow("shared folder usable") << "folder" << true << "";
    QTest::newRow("shared folder missing, runtime folder") << "missing" << true << "RUN/firebird";
    QTest::newRow("shared folder missing, no runtime folder") << "missing" << false << "TMP/firebird-UID";
    QTest::newRow("a file in its place") << "file" << true << "RUN/firebird";
    QTest::newRow("shared folder anybody may write") << "open folder" << true << "RUN/firebird";
    QTest::newRow("own folder taken by a link") << "missing, private link" << false << "TMP/firebird-UID-*";
    QTest::newRow("own folder anybody may write") << "missing, private open" << false << "TMP/firebird-UID-*";
}

void tst_DataModule::lockDirectory()
{
#ifndef Q_OS_UNIX
    QSKIP("the embedded engine's lock folder is chosen on Unix only");
#else
    QFETCH(QString, shared);
    QFETCH(bool, runtime);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    const QString sharedPath = dir.filePath("firebird");
    if (shared == "folder")
        QVERIFY(QDir().mkpath(sharedPath));
    if (shared == "file") {
        QFile f(sharedPath);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    const QFile::Permissions everybody = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                         | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther
                                         | QFile::ExeOther;
    if (shared == "open folder") {
        QVERIFY(QDir().mkpath(sharedPath));
        QVERIFY(QFile::setPermissions(sharedPath, everybody));
    }
    const QString run = dir.filePath("run"), tmp = dir.filePath("tmp");
    for (const QString &d : {run, tmp}) {
        QVERIFY(QDir().mkpath(d));
        // Both folders are made private to the user, so a row is decided by what it sets up and
        // not by the permissions the test happens to run with.
        QVERIFY(QFile::setPermissions(d, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    const unsigned uid = unsigned(::getuid());
    const QString own = tmp + QString("/firebird-%1").arg(uid);
    if (shared.endsWith("private link")) {
        QVERIFY(QDir().mkpath(dir.filePath("altrove")));
        // The link leads to a real folder, so a check that follows links would accept it. The
        // expected name with a star shows that the link itself is refused.
        QVERIFY(QFile::link(dir.filePath("altrove"), own));
    } else if (shared.endsWith("private open")) {
        QVERIFY(QDir().mkpath(own));
        QVERIFY(QFile::setPermissions(own, everybody));
    }
    expected.replace("RUN", run).replace("TMP", tmp).replace("UID", QString::number(uid));
    const QString chosen = fbapi::lockDirectory(sharedPath, runtime ? run : QString(), tmp, uid);
    if (expected.endsWith('*')) {
        // A folder of a name of its own beside the one taken.
        QVERIFY2(chosen.startsWith(expected.chopped(1)) && chosen.size() == expected.size() + 5, qPrintable(chosen));
        expected = chosen;
    }
    QCOMPARE(chosen, expected);
    if (!expected.isEmpty()) {
        // Made for this user alone.
        QVERIFY(QFileInfo(expected).isDir());
        // Neither the group nor others may write there; the mask leaves the remaining permissions
        // out of the comparison.
        QCOMPARE(QFileInfo(expected).permissions() & (QFile::WriteGroup | QFile::WriteOther), QFile::Permissions());
    }
    // A folder of that name that another user could write is not taken: one of its own is made.
    if (expected.startsWith(tmp)) {
        // Opens the folder just chosen to everybody and asks again. The answer must be another
        // folder, with the user's usual name plus a dash and an ending, again closed to others.
        QVERIFY(QFile::setPermissions(expected, QFile::permissions(expected) | QFile::WriteOther | QFile::ExeOther));
        const QString again = fbapi::lockDirectory(sharedPath, QString(), tmp, uid);
        QVERIFY2(again != expected && again.startsWith(own + "-"), qPrintable(again));
        QCOMPARE(QFileInfo(again).permissions() & (QFile::WriteGroup | QFile::WriteOther), QFile::Permissions());
    }
    // Nor a runtime folder of someone else's.
    if (runtime && !expected.isEmpty())
        QVERIFY(!fbapi::lockDirectory(sharedPath, run, tmp, uid + 1).startsWith(run));
#endif
}

void tst_DataModule::rowViewDates_data()
{
    QTest::addColumn<QDate>("date");
    // The engine counts days from this date, so the row after it has a negative number, where a
    // conversion that rounds the wrong way would be a day off.
    QTest::newRow("the engine's day 0") << QDate(1858, 11, 17);
    QTest::newRow("the day before it") << QDate(1858, 11, 16);
    QTest::newRow("first day") << QDate(1, 1, 1);
    // The first and last day the engine's date type can hold.
    QTest::newRow("last day") << QDate(9999, 12, 31);
    QTest::newRow("leap day") << QDate(2024, 2, 29);
    // 1900 can be divided by 100 but not by 400, so the day before 1 March is 28 February.
    QTest::newRow("1900 is no leap year") << QDate(1900, 3, 1);
    QTest::newRow("today's kind") << QDate(2026, 3, 16);
}

void tst_DataModule::rowViewDates()
{
    // Read in place, a date must be the day the engine's own conversion gives.
    QFETCH(QDate, date);
    UnitOfWork work(m_a.db);
    int rows = 0;
    // rdb$database is the system table with exactly one row, used to select plain values. The time
    // 23:59 would show a timestamp that is rounded to the next day instead of cut to its own.
    work.each("select cast(? as date), cast(? as timestamp) from rdb$database", {date, QDateTime(date, QTime(23, 59))},
              [&](const FbRowView &row) {
                  ++rows;
                  QCOMPARE(row.date(0), date);
                  QCOMPARE(row.value(0).toDate(), date);
                  QCOMPARE(row.date(1), date);
                  QCOMPARE(row.value(1).toDateTime(), QDateTime(date, QTime(23, 59)));
              });
    // The checks stand in the callback; without this count a query that returned no row would pass
    // without checking anything.
    QCOMPARE(rows, 1);
}

void tst_DataModule::rowViewValues()
{
    UnitOfWork work(m_a.db);
    int rows = 0;
    work.each("select cast('100E' as char(6)), cast('381E' as varchar(6)), cast('' as varchar(6)), "
              "cast(null as varchar(6)), cast(-12.05 as numeric(12,2)), cast(7 as integer), "
              "cast(3.5 as numeric(4,1)), cast(null as numeric(12,2)), cast(null as date), 'Però' from rdb$database",
              {}, [&](const FbRowView &row) {
                  ++rows;
                  QCOMPARE(row.size(), 10);
                  QCOMPARE(row.text(0), QByteArrayView("100E")); // a CHAR's padding dropped, as by value
                  QCOMPARE(row.value(0).toString(), QString("100E"));
                  QCOMPARE(row.text(1), QByteArrayView("381E"));
                  QVERIFY(!row.isNull(2));
                  // Empty text and NULL both read as empty through text(), so isNull is what tells
                  // columns 2 and 3 apart.
                  QVERIFY(row.text(2).isEmpty());
                  QVERIFY(row.isNull(3));
                  QVERIFY(row.text(3).isEmpty());
                  // decimal() gives the unscaled number with the column's own scale: -12.05 is
                  // -1205 with 2, the integer 7 has scale 0, and 3.5 is 35 with 1. For NULL and
                  // for text it gives nothing.
                  QCOMPARE(*row.decimal(4), Decimal(-1205, 2));
                  QCOMPARE(*row.decimal(5), Decimal(7, 0));
                  QCOMPARE(*row.decimal(6), Decimal(35, 1));
                  QVERIFY(!row.decimal(7));
                  QVERIFY(!row.date(8).isValid());
                  QVERIFY(!row.decimal(1)); // text is no number
                  // text() hands out the raw bytes in UTF-8, so accented letters need this
                  // conversion.
                  QCOMPARE(QString::fromUtf8(row.text(9)), QString("Però"));
              });
    QCOMPARE(rows, 1);
}

void tst_DataModule::datasetColumnsByNameAnyCase()
{
    m_a.t_com.setSelectText("select * from comuni where id=?");
    m_a.t_com.open({"H501"});
    QCOMPARE(m_a.t_com.value("COMUNE").toString(), QString("ROMA"));
    QCOMPARE(m_a.t_com.value("comune").toString(), QString("ROMA"));
    QCOMPARE(m_a.t_com.value("Pr").toString(), QString("RM"));
    // A wrong column name throws instead of reading as an empty value, so a typing error can't
    // pass for missing data.
    QVERIFY_THROWS_EXCEPTION(DbError, m_a.t_com.value("no_such_column"));
    QCOMPARE(m_a.t_com.fieldNames().first(), QString("ID"));
}

void tst_DataModule::connectFailures_data()
{
    QTest::addColumn<QString>("connection");
    QTest::newRow("missing file") << "/nonexistent/VERSIA/Database/F24.FDB";
    // The form is host/port:path. A port where no server is expected makes the attempt fail on
    // this same machine, without needing a network.
    QTest::newRow("unreachable server") << "127.0.0.1/1:/nonexistent.fdb";
    // A marker, not a path: the test replaces it with a file it makes itself.
    QTest::newRow("not a database") << "NOTADB";
    QTest::newRow("empty") << "";
}

void tst_DataModule::connectFailures()
{
    QFETCH(QString, connection);
    QTemporaryDir dir;
    if (connection == "NOTADB") {
        connection = dir.filePath("F24.FDB");
        QFile f(connection);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // 16384 bytes of the same letter: big enough not to fail merely for being short, but
        // without a valid database header.
        f.write(QByteArray(16384, 'x'));
    }
    // Keeps the contents from before the attempt. Where no file exists this stays empty, and the
    // comparison at the end is skipped.
    const QByteArray before = QFile::exists(connection) ? [&] { QFile f(connection); f.open(QIODevice::ReadOnly); return f.readAll(); }() : QByteArray();
    DataModule d;
    d.db.setDatabaseName(connection);
    QVERIFY_THROWS_EXCEPTION(DbError, d.db.connect());
    // After the failure the object must not claim to be connected.
    QVERIFY(!d.db.isConnected());
    if (!before.isEmpty()) {
        QFile f(connection);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // A failed attempt must leave a foreign file byte for byte as it was, neither repaired nor
        // replaced by a new database.
        QCOMPARE(f.readAll(), before);
    }
}

QTEST_GUILESS_MAIN(tst_DataModule)
#include "tst_datamodule.moc"
