// Workstations sharing one database through a Firebird server: the program's windows
// working through it, and the record locks between two processes. Skipped without a
// server (scripts/test.sh starts one as root).

#include "builtprogram.h"
#include "comunipage.h"
#include "connectionfile.h"
#include "frm_avvia.h"
#include "installpaths.h"
#include "testinstall.h"
#include "datasetgrid.h"
#include "deliveredschema.h"
#include "f24editorpage.h"
#include "f24form.h"
#include "frm_tabelle.h"
#include "programwindows.h"
#include "scripteddialogs.h"
#include "soon.h"

#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A database on the server, in a folder its own user can write.
QString serverDatabase(const QTemporaryDir &dir)
{
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                          | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther
                                          | QFile::ExeOther);
    const QString db = qEnvironmentVariable("VERSIA_TEST_FB_SERVER") + ":" + dir.filePath("F24.FDB");
    deliveredschema::build(db, "SYSDBA", "masterkey");
    return db;
}

int count(const QString &db, const QString &sql)
{
    DataModule d;
    d.db.setDatabaseName(db);
    d.db.setCredentials("SYSDBA", "masterkey");
    d.db.connect();
    d.t_reg.setSelectText(sql);
    d.t_reg.open();
    return d.t_reg.value(0, 0).toInt();
}

} // namespace

class tst_SharedServer : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        if (qEnvironmentVariableIsEmpty("VERSIA_TEST_FB_SERVER"))
            QSKIP("VERSIA_TEST_FB_SERVER is unset: no Firebird server to share (scripts/test.sh starts one)");
    }
    void startUpThroughServer();
    void storeThroughServer();
    void lockAcrossWorkstations();
};

void tst_SharedServer::startUpThroughServer()
{
    // A workstation whose connection file names the server: "AVVIA" connects there,
    // brings the database up to date and opens the menu.
    TestInstall inst;
    inst.create(false);
    inst.useAsRoot();
    QTemporaryDir dir;
    const QString db = serverDatabase(dir);
    connectionfile::rewrite(installpaths::connectionFile(inst.drive()), db);
    ScriptedDialogs dialogs;
    ProgramWindows p;
    p.avvia.show();
    bool menuShown = false;
    QString connectedTo;
    Soon soon([&] {
        menuShown = p.menu.isVisible();
        connectedTo = p.data.db.isConnected() ? p.data.db.databaseName() : QString();
        dialogs.answers << true; // "Uscire dal programma?"
        p.menu.close();
    });
    QTest::mouseClick(p.avvia.bbt_avvia, Qt::LeftButton);
    QVERIFY2(menuShown, qPrintable(dialogs.texts().join(" | ")));
    QCOMPARE(connectedTo, db);
    QVERIFY(!QFile::exists(inst.databaseFile())); // no database of its own on this workstation
}

void tst_SharedServer::storeThroughServer()
{
    QTemporaryDir dir;
    const QString db = serverDatabase(dir);
    // Another workstation attached all along.
    QProcess other;
    other.start(builtProgram(VERSIA_DBHOLDER_PATH), {db});
    QVERIFY(other.waitForReadyRead(30000));
    ScriptedDialogs dialogs;
    ProgramWindows p;
    p.data.db.setCredentials("SYSDBA", "masterkey");
    p.connectTo(dir.path() + "/", db);
    p.gestione.setWorkMode(frm_gestione::WorkMode::Page::F24Archive);
    p.gestione.show();
    F24Form *form = p.gestione.p_f24->form();
    form->setText("data", "16/03/2026");
    form->setText("er_trib1", "100E");
    form->setText("er_imp1", "12,5");
    dialogs.answers << true << false;
    p.gestione.p_f24->bbt_insClick();
    QCOMPARE(count(db, "select count(*) from f24 where tot_gen = 12.5"), 1);
    other.closeWriteChannel();
    QVERIFY(other.waitForFinished(30000));
}

void tst_SharedServer::lockAcrossWorkstations()
{
    QTemporaryDir dir;
    const QString db = serverDatabase(dir);
    // The other workstation is editing municipality H501.
    QProcess other;
    other.start(builtProgram(VERSIA_DBHOLDER_PATH), {db, "comuni", "H501"});
    QVERIFY(other.waitForReadyRead(30000));
    QCOMPARE(other.readAllStandardOutput().trimmed(), QByteArray("ready"));

    ScriptedDialogs dialogs;
    ProgramWindows p;
    p.data.db.setCredentials("SYSDBA", "masterkey");
    p.connectTo(dir.path() + "/", db);
    ComuniPage *page = p.tabelle.p_comuni;
    p.data.t_com.setSelectText("select * from comuni WHERE id<>'0' ORDER BY id");
    p.data.t_com.open();
    page->refresh();
    QTableView *grid = page->dbg_com;
    int row = -1;
    for (int r = 0; r < grid->model()->rowCount() && row < 0; ++r)
        if (grid->model()->index(r, 0).data().toString() == "H501")
            row = r;
    QVERIFY(row >= 0);
    auto click = [&] {
        grid->setCurrentIndex(grid->model()->index(row, 0));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(row, 0)).center());
    };
    QElapsedTimer t;
    t.start();
    click();
    QVERIFY(t.elapsed() < 3000); // refused at once, never waiting for the other
    QCOMPARE(dialogs.texts(), QStringList{"Record bloccato da un altro utente!"});

    // The other workstation done: the row is free again.
    other.closeWriteChannel();
    QVERIFY(other.waitForFinished(30000));
    dialogs.clear();
    click();
    QCOMPARE(dialogs.texts(), QStringList());
    QCOMPARE(page->edt_comune->text(), QString("ROMA"));
}

QTEST_MAIN(tst_SharedServer)
#include "tst_sharedserver.moc"
