// "AVVIA" and the main menu, headless, against real installation folders.

#include "builtprogram.h"
#include "connectionfile.h"
#include "networkidentity.h"
#include "remoteassistance.h"
#include "datamodule.h"
#include "frm_avvia.h"
#include "frm_gestione.h"
#include "frm_menu.h"
#include "comunipage.h"
#include "entepage.h"
#include "frm_tabelle.h"
#include "modalitapage.h"
#include "installpaths.h"
#include "scripteddialogs.h"
#include "soon.h"
#include "settings.h"
#include "pdftext.h"
#include "programwindows.h"
#include "testinstall.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QCryptographicHash>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <QMenuBar>
#include <QtTest>

namespace {

// A path as the program shows it to the user.
QString shown(const QString &path)
{
    // Changes "/" to "\" on Windows and leaves the path as it is elsewhere, so the expected texts
    // and file contents built with it hold on both.
    return QDir::toNativeSeparators(path);
}

// Gives an empty array both for a file that cannot be opened and for one with nothing in it. A
// check that must tell the two apart needs QFile::exists as well.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces the whole content and creates the file if needed, but not its folder, which has to
// exist already. A failing QVERIFY leaves just this helper: the failure is recorded and the
// calling test goes on. The data reaches the disk when f goes out of scope.
void writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// Changes the paying body through a connection of its own, before the program under test opens the
// database. The UPDATE has no WHERE, so it applies to whatever rows ente holds. An invalid
// QVariant stands for NULL, as the row "null, empty source" needs.
void setEnte(const QString &db, const QVariant &epIci, const QVariant &interfaccia)
{
    DataModule d;
    d.db.setDatabaseName(db);
    d.db.setCredentials("SYSDBA", "masterkey");
    d.db.connect();
    d.runCommand("UPDATE ente SET ep_ici=?, interfaccia=?", {epIci, interfaccia});
}

// The program's windows plus two questions about the menu, asked by object name.
struct Program : ProgramWindows {
    bool visible(const char *entry) { return menu.entry(entry)->isVisible(); }
    // A submenu is shown or hidden in its parent through its menuAction. QMenu::isVisible would
    // instead tell whether the menu is popped up at that moment, which is false here even for an
    // offered one.
    bool modelVisible(const char *m) { return menu.submenu(m)->menuAction()->isVisible(); }
};

} // namespace

// QtTest runs each private slot as a test, and a slot ending in _data fills the table whose rows
// its namesake goes through one by one. The class has no fields, so the tests pass nothing to each
// other through it. The usual pattern is to queue the answers and a Soon callback, start the modal
// window, and check afterwards what the callback recorded.
class tst_Startup : public QObject
{
    Q_OBJECT
private slots:
    void avviaEsciLeaves();
    void menusReachableByKeyboard();
    void avviaOnFreshInstallation();
    void firstStartMakesTheFolder_data();
    void firstStartMakesTheFolder();
    void firstStartOfAnOfficeWorkstation();
    void serverChange_data();
    void serverChange();
    void networkIdentity();
    void taxCodeListForTheTray();
    void userGuide();
    void copyAndRestoreFromTheMenu();
    void officialTablesFromTheMenu();
    void remoteAssistance_data();
    void remoteAssistance();
    void menuFromPayingBody_data();
    void menuFromPayingBody();
    void connectionFailures_data();
    void connectionFailures();
    void connectionFailuresExplained_data();
    void connectionFailuresExplained();
    void connectionFileUnusable_data();
    void connectionFileUnusable();
    void garbageSettings();
    void failingUpgradeStops();
    void modeHandOver_data();
    void modeHandOver();
    void bilancioMarker();
    void archiveEpListsTaxCodes();
    void comuniUsesChosenOrdering();
    void versionBox();
    void teleassistanceLinkIsTheMenuEntry();
    void exitQuestion();
};

// Follows a whole session from the start button to the exit question. The facts that hold just
// while the menu is open are recorded inside the callback, and what the session leaves behind is
// checked after the click has returned.
void tst_Startup::avviaOnFreshInstallation()
{
    TestInstall inst;
    inst.create();
    // The start button is given no drive, so the installation has to be made the program's root
    // beforehand. A test that hands the drive to connectTo can do without this, as exitQuestion
    // does.
    inst.useAsRoot();
    ScriptedDialogs dialogs;
    Program p;
    p.avvia.show();
    const QString cnt = installpaths::connectionFile(inst.drive());
    // The file must be absent at this point, or finding it after the click would not show that the
    // start wrote it.
    QVERIFY(!QFile::exists(cnt));

    bool menuShown = false, avviaHidden = false, connected = false;
    // Has to be set up before the click: the menu is modal, so the click comes back after the menu
    // is closed, and this callback is what closes it.
    Soon soon([&] {
        menuShown = p.menu.isVisible() && p.menu.isModal();
        avviaHidden = !p.avvia.isVisible();
        // Read here because closing the menu ends the connection, as the check after the click
        // shows.
        connected = p.data.db.isConnected();
        // Queued before close(), which asks its question at once and takes the answer from this
        // list.
        dialogs.answers << true; // "Uscire dal programma?"
        p.menu.close();
    });
    QTest::mouseClick(p.avvia.bbt_avvia, Qt::LeftButton);

    QVERIFY(menuShown);
    QVERIFY(avviaHidden);
    QVERIFY(connected);
    // The start writes one line: the database path with the platform's separators, ended by CR LF.
    QCOMPARE(readFile(cnt), (shown(inst.databaseFile()) + "\r\n").toUtf8());
    // The exit question is the only box of the session, so creating the connection file and
    // connecting went by without a word.
    QCOMPARE(dialogs.texts(), QStringList{"Uscire dal programma?"});
    QCOMPARE(dialogs.calls.first().caption, QString("Conferma"));
    QVERIFY(!p.menu.isVisible());
    QVERIFY(!p.data.db.isConnected());
    // No source chosen in the delivered body: no fetch entry, both model menus, archives stay.
    for (const char *e : {"v_dasissi_ep", "v_dasissi_ici", "v_daargo_ep", "v_daargo_ici", "v_dasidi_ep", "v_dasidi_ici"})
        QVERIFY2(!p.visible(e), e);
    QVERIFY(p.modelVisible("m_f24ep") && p.modelVisible("m_f24ici"));
    QVERIFY(p.visible("F24EditabileEP1") && p.visible("v_auton"));
}

// The first two columns are what ente holds, the other three what the menu must then show. The
// model decides between the m_f24ep and m_f24ici menus, the source decides which fetch entries
// appear.
void tst_Startup::menuFromPayingBody_data()
{
    // A QVariant column rather than a string one, so that a row can pass a null as well as a text.
    QTest::addColumn<QVariant>("epIci");
    QTest::addColumn<QVariant>("interfaccia");
    QTest::addColumn<bool>("ep");
    QTest::addColumn<bool>("ici");
    QTest::addColumn<QString>("source"); // entries shown: v_da<source>_ep / _ici
    QTest::newRow("EP model, Argo") << QVariant("1 - Modello F24-EP") << QVariant("Argo") << true << false << "argo";
    QTest::newRow("F24 model, Sissi") << QVariant("2 - Modello F24") << QVariant("Sissi/Axios") << false << true << "sissi";
    QTest::newRow("all models, Sidi") << QVariant("3 - Tutti i modelli") << QVariant("Sidi") << true << true << "sidi";
    // With no model chosen both menus are offered. The empty source equals none of "sissi", "argo"
    // and "sidi", so the test expects the six fetch entries hidden.
    QTest::newRow("null, empty source") << QVariant() << QVariant("") << true << true << "";
}

// Writes the row's values into ente, starts the program and records the visibility of six entries
// and two menus while the main menu is open.
void tst_Startup::menuFromPayingBody()
{
    QFETCH(QVariant, epIci);
    QFETCH(QVariant, interfaccia);
    QFETCH(bool, ep);
    QFETCH(bool, ici);
    QFETCH(QString, source);
    TestInstall inst;
    inst.create();
    inst.useAsRoot();
    // Comes before "AVVIA" is pressed, so that the menu opens on these values.
    setEnte(inst.databaseFile(), epIci, interfaccia);
    ScriptedDialogs dialogs;
    Program p;
    // Reading a missing key gives false. If the callback never ran, the test would still fail,
    // because each row expects at least one of the two model menus to be visible.
    QMap<QString, bool> seen;
    Soon soon([&] {
        for (const char *e : {"v_dasissi_ep", "v_dasissi_ici", "v_daargo_ep", "v_daargo_ici", "v_dasidi_ep", "v_dasidi_ici"})
            seen[e] = p.visible(e);
        seen["m_f24ep"] = p.modelVisible("m_f24ep");
        seen["m_f24ici"] = p.modelVisible("m_f24ici");
        dialogs.answers << true;
        p.menu.close();
    });
    p.avvia.bbt_avviaClick();
    QCOMPARE(seen["m_f24ep"], ep);
    QCOMPARE(seen["m_f24ici"], ici);
    // The entries follow the source alone, whatever the model. In the row "EP model, Argo", s =
    // "argo" expects both v_daargo_ep and v_daargo_ici visible, although the m_f24ici menu is
    // hidden; for "sissi" and "sidi" both entries must be hidden.
    for (const QString s : {"sissi", "argo", "sidi"}) {
        QCOMPARE(seen["v_da" + s + "_ep"], s == source);
        QCOMPARE(seen["v_da" + s + "_ici"], s == source);
    }
}

// The two states a first start can meet: nothing at all on the drive, or the folders and settings
// there with the database still to come.
void tst_Startup::firstStartMakesTheFolder_data()
{
    QTest::addColumn<bool>("halfWay");
    QTest::newRow("installed from the package, no folder yet") << false;
    QTest::newRow("a set-up stopped before the database") << true;
}

// Starts twice on the same drive. The first start must build what is lacking and announce it, the
// second must find it complete and stay silent. TestInstall::create is not called, since it would
// make the very folder this test wants made.
void tst_Startup::firstStartMakesTheFolder()
{
    QFETCH(bool, halfWay);
    TestInstall inst;
    inst.useAsRoot();
    const QString drive = inst.drive();
    // Compared byte for byte at the end, so even a harmless rewriting of the settings would show.
    const QByteArray officeKey = "[security]\nkey=chiave-di-prima\n";
    // The folders come first because writeFile does not make them. The database and the connection
    // file are left out, for the start to supply.
    if (halfWay) {
        QVERIFY(QDir().mkpath(installpaths::databaseDir(drive)));
        QVERIFY(QDir().mkpath(installpaths::sysDir(drive)));
        writeFile(installpaths::settingsFile(drive), officeKey);
    }
    ScriptedDialogs dialogs;
    {
        // Lives just to the end of this block, so the first program is gone before the second one
        // starts on the same installation.
        Program p;
        p.avvia.show();
        bool connected = false;
        Soon soon([&] {
            // Both facts are needed: the menu open and the database just created in use.
            connected = p.menu.isVisible() && p.data.db.isConnected();
            dialogs.answers << true;
            p.menu.close();
        });
        p.avvia.bbt_avviaClick();
        QVERIFY(connected);
    }
    // The order counts: the notice about the new folder comes before the exit question, therefore
    // before the menu is left. An exact comparison also proves that no other box appeared.
    QCOMPARE(dialogs.texts(), (QStringList{"Prima apertura di VERSIA su questo computer: creata la cartella dei dati "
                                           + shown(drive + "VERSIA/") + " con il database " + shown(inst.databaseFile()) + ".",
                                           "Uscire dal programma?"}));
    QCOMPARE(dialogs.calls.first().icon, Dialogs::Icon::Information);
    // What versia-cli init makes: every folder, settings with a key of its own, the connection file.
    for (const QString &dir : {installpaths::backupDir(drive), installpaths::f24OnlineDir(drive)})
        QVERIFY2(QDir(dir).exists(), qPrintable(dir));
    QCOMPARE(readFile(installpaths::connectionFile(drive)), (shown(inst.databaseFile()) + "\r\n").toUtf8());
    const QByteArray ini = readFile(installpaths::settingsFile(drive));
    if (halfWay) {
        QCOMPARE(ini, officeKey); // never rewritten
    } else {
        // This check alone would pass with the default key too; the next one rules that out. Each
        // new installation must get a key that differs from Settings::defaultKey().
        QVERIFY(ini.contains("key="));
        QVERIFY(!ini.contains(Settings::defaultKey().toUtf8()));
    }
    // No database build file may remain once the start has finished.
    QVERIFY(!QFile::exists(installpaths::databaseBuildFile(drive)));

    // The next start finds it all and says nothing of it.
    dialogs.clear();
    // A new Program on the files the first one left. The list of boxes was cleared before it, so
    // what is compared below belongs to this start alone.
    Program again;
    Soon soon([&] {
        dialogs.answers << true;
        again.menu.close();
    });
    again.avvia.bbt_avviaClick();
    QCOMPARE(dialogs.texts(), QStringList{"Uscire dal programma?"});
}

void tst_Startup::firstStartOfAnOfficeWorkstation()
{
    // Pointed at the office's server (versia-cli connection) before its first start: the rest
    // of the folder is made, no local database, and the user is told to copy the office's key.
    const QString host = qEnvironmentVariable("VERSIA_TEST_FB_SERVER");
    // Used when a test server is named in the environment. The test takes one of two ways: with a
    // server the start must succeed, without one it must stop with an explanation. The checks at
    // the end hold for both.
    QTemporaryDir serverDir; // written by the server's own user
    // In Qt's flags the four hex digits are owner, user, group and others, and 7 is read, write
    // and execute. The server may run as another user and must be able to enter this folder and
    // write there.
    QFile::setPermissions(serverDir.path(), QFileDevice::Permissions(0x7777));
    // The form is host/port:path. Without a server the address is port 1 of this machine, so the
    // refusal comes without needing a network.
    const QString connection = host.isEmpty() ? QString("127.0.0.1/1:/srv/VERSIA/Database/F24.FDB")
                                              : host + ":" + serverDir.filePath("UFFICIO.FDB");
    if (!host.isEmpty()) {
        // The start makes no database when the connection names a server, so one has to be waiting
        // there. It is then opened to reading and writing for everybody (6 in each digit), because
        // this process owns the copy, not the server.
        TestInstall::copyDeliveredDatabase(serverDir.filePath("UFFICIO.FDB"));
        QFile::setPermissions(serverDir.filePath("UFFICIO.FDB"), QFileDevice::Permissions(0x6666));
    }
    TestInstall inst;
    inst.useAsRoot();
    const QString drive = inst.drive();
    // Just the Sys folder and the connection file exist beforehand. The settings file and the
    // Backup folder checked at the end must therefore come from the start itself.
    QVERIFY(QDir().mkpath(installpaths::sysDir(drive)));
    writeFile(installpaths::connectionFile(drive), (connection + "\r\n").toUtf8());

    ScriptedDialogs dialogs;
    Program p;
    bool connected = false;
    Soon soon([&] {
        connected = p.menu.isVisible() && p.data.db.isConnected();
        dialogs.answers << true;
        p.menu.close();
    });
    p.avvia.bbt_avviaClick();
    // The last part of the notice expected when the server answers. A workstation joining a shared
    // database has to use the key of the one that created it, so the user is told where to put it.
    const QString key = "Copiare in " + installpaths::settingsFile(drive)
                        + " la chiave ([security] key) del posto di lavoro che ha creato il database.";
    if (host.isEmpty()) {
        // Nothing listens there: the start stops, saying why.
        QCOMPARE(dialogs.calls.size(), 1);
        QCOMPARE(dialogs.calls.first().icon, Dialogs::Icon::Error);
        const QString text = dialogs.calls.first().text;
        // The connection error is wrapped in a message about preparing the data folder, since on a
        // first start this is the step that fails. The prefix and the inner reason are checked
        // separately, which leaves the rest of the wording free.
        QVERIFY2(text.startsWith("Preparazione della cartella dei dati " + shown(drive + "VERSIA/") + " non riuscita:\n"),
                 qPrintable(text));
        QVERIFY2(text.contains("Connessione al database fallita!"), qPrintable(text));
        QVERIFY(!connected);
    } else {
        QVERIFY(connected);
        QCOMPARE(dialogs.texts(), (QStringList{"Prima apertura di VERSIA su questo computer: creata la cartella dei "
                                               "dati " + drive + "VERSIA/; il database è quello del server ("
                                               + connection + ").\n" + key,
                                               "Uscire dal programma?"}));
    }
    // From here on the checks hold whether the server answered or not: the connection file is
    // untouched, the rest of the folder is made and no local database appears.
    QCOMPARE(readFile(installpaths::connectionFile(drive)), (connection + "\r\n").toUtf8());
    // Unlike a first start with a local database, this one writes the default key instead of a new
    // one. The office's key has to be copied in by hand, as the notice says.
    QVERIFY(readFile(installpaths::settingsFile(drive)).contains("key=" + Settings::defaultKey().toUtf8()));
    QVERIFY(QDir(installpaths::backupDir(drive)).exists());
    QVERIFY(!QFile::exists(inst.databaseFile()));
}

// The texts hold two markers filled in by the test: DRIVE/ for the installation's drive and FILE
// for the resulting path. An empty "why" means that the general failure line must stand alone.
void tst_Startup::connectionFailures_data()
{
    QTest::addColumn<QString>("firstLine");
    QTest::addColumn<QString>("why"); // the second line's start, with what to do
    QTest::newRow("unreachable server") << "127.0.0.1/1:/srv/VERSIA/Database/F24.FDB" << "";
    QTest::newRow("missing database file") << "DRIVE/VERSIA/Database/MISSING.FDB"
                                           << "Il file del database FILE non esiste: controllare il file di connessione";
    QTest::newRow("not a database") << "DRIVE/VERSIA/Sys/notadb.fdb"
                                    << "Il file FILE non è un database di VERSIA, o è danneggiato";
    QTest::newRow("empty file") << "" << "";
}

// Starts with a bad connection file, checks the message and that nothing was changed, then
// corrects the file and starts again in the same program.
void tst_Startup::connectionFailures()
{
    QFETCH(QString, firstLine);
    QFETCH(QString, why);
    TestInstall inst;
    inst.create();
    inst.useAsRoot();
    // The order matters: the next line puts firstLine into "why", so its DRIVE/ must be resolved
    // by then. "DRIVE/VERSIA/Sys/notadb.fdb" becomes the drive followed by
    // "VERSIA/Sys/notadb.fdb". The drive already ends in a slash, which is why the marker includes
    // its own.
    firstLine.replace("DRIVE/", inst.drive());
    why.replace("FILE", shown(firstLine));
    const QString cnt = installpaths::connectionFile(inst.drive());
    // The empty row gives a file of zero bytes, without even a line end.
    const QByteArray cntContent = firstLine.isEmpty() ? QByteArray() : (firstLine + "\r\n").toUtf8();
    writeFile(cnt, cntContent);
    const QString notDb = inst.drive() + "VERSIA/Sys/notadb.fdb";
    // A file that exists and has some size but is no database. It is written for each row, though
    // just "not a database" points to it, and is compared again at the end to show that the failed
    // start did not write into it.
    writeFile(notDb, QByteArray(8192, 'z'));

    ScriptedDialogs dialogs;
    Program p;
    p.avvia.show();
    p.avvia.bbt_avviaClick();
    // An empty file is named, with what to do: never taken as "no database".
    if (firstLine.isEmpty()) {
        QCOMPARE(dialogs.texts(), QStringList{shown(cnt) + ": il file di connessione è vuoto. Eliminarlo perché VERSIA lo "
                                                           "rifaccia per il database di questo PC, o indicare il server "
                                                           "con \"versia-cli connection\"."});
    } else if (why.isEmpty()) {
        QCOMPARE(dialogs.texts(), QStringList{"Connessione al database fallita!"});
    } else {
        // The database file's own trouble, in Italian with what to do, never the engine's words.
        QCOMPARE(dialogs.texts().size(), 1);
        QVERIFY2(dialogs.texts().first().startsWith("Connessione al database fallita!\n" + why),
                 qPrintable(dialogs.texts().first()));
        // The advice closes the message. FILE is literal here, a part of the command shown to the
        // user, not the marker replaced above.
        QVERIFY(dialogs.texts().first().endsWith("\"versia-cli restore --from FILE\"."));
    }
    QCOMPARE(dialogs.calls.first().icon, Dialogs::Icon::Error);
    // The start window has to stay, because it is where the user tries again.
    QVERIFY(p.avvia.isVisible());
    QVERIFY(!p.data.db.isConnected());
    // A wait cursor set for the connection must be taken off on the failing path too; otherwise it
    // would stay over the whole application.
    QVERIFY(!QApplication::overrideCursor());
    // The fetch entries were hidden before connecting, and the files are as they were.
    QVERIFY(!p.visible("v_dasissi_ici"));
    QCOMPARE(readFile(cnt), cntContent);
    QCOMPARE(readFile(notDb), QByteArray(8192, 'z'));

    // Put right by hand, "AVVIA" works again.
    writeFile(cnt, (inst.databaseFile() + "\r\n").toUtf8());
    // The same Program is kept on purpose: a failed attempt must leave nothing in it that stops
    // the next one from connecting.
    dialogs.clear();
    bool menuShown = false;
    Soon soon([&] {
        menuShown = p.menu.isVisible();
        dialogs.answers << true;
        p.menu.close();
    });
    p.avvia.bbt_avviaClick();
    QVERIFY(menuShown);
}

// Two failures that need a live counterpart: a server that accepts and stays silent, and a second
// process that holds the database file.
void tst_Startup::connectionFailuresExplained_data()
{
    QTest::addColumn<bool>("silentServer");
    QTest::addColumn<QString>("why");
    QTest::newRow("a server that never answers") << true << "non ha risposto entro 2 secondi";
    QTest::newRow("the file held by another program") << false << "è già in uso da VERSIA o da un altro programma";
}

// Sets up the counterpart, starts the program against it and expects one error box that gives the
// particular reason after the general line.
void tst_Startup::connectionFailuresExplained()
{
    QFETCH(bool, silentServer);
    QFETCH(QString, why);
    TestInstall inst;
    inst.create();
    inst.useAsRoot();
    // The operating system completes incoming connections for a listening socket, so the client
    // gets through and then waits for an answer that never comes.
    QTcpServer silent; // takes connections, never says a word
    QProcess holder;
    QString connection = inst.databaseFile();
    if (silentServer) {
        // No port is given, so the system picks a free one. serverPort() is known just after this
        // call, and the connection text has to be built after it.
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        connection = QString("127.0.0.1/%1:/x.fdb").arg(silent.serverPort());
    } else {
        holder.start(builtProgram(VERSIA_DBHOLDER_PATH), {connection});
        // The start may go ahead only once the helper has said "ready". Without the wait, the
        // program could open the file before the helper holds it, and the expected failure would
        // not happen.
        QVERIFY(holder.waitForReadyRead(30000));
        QCOMPARE(holder.readLine().trimmed(), QByteArray("ready"));
    }
    writeFile(installpaths::connectionFile(inst.drive()), (connection + "\r\n").toUtf8());
    // The 2 here is the number expected in "non ha risposto entro 2 secondi"; the two have to
    // change together. The file is written for both rows, but the limit matters for the silent
    // server.
    writeFile(installpaths::settingsFile(inst.drive()), "[database]\nconnect_timeout=2\n");

    ScriptedDialogs dialogs;
    Program p;
    p.avvia.show();
    p.avvia.bbt_avviaClick();
    // Closing its input tells the helper to finish. This stands before the checks, since a failing
    // one leaves the test at once. In the silent-server row the helper was never started, and
    // waitForFinished returns immediately.
    holder.closeWriteChannel();
    holder.waitForFinished();
    QCOMPARE(dialogs.calls.size(), 1);
    QCOMPARE(dialogs.calls.first().icon, Dialogs::Icon::Error);
    const QString text = dialogs.calls.first().text;
    QVERIFY2(text.startsWith("Connessione al database fallita!\n"), qPrintable(text));
    QVERIFY2(text.contains(why), qPrintable(text));
    QVERIFY(p.avvia.isVisible());
    QVERIFY(!p.data.db.isConnected());
}

// One row makes the connection file impossible to create, the other impossible to read.
void tst_Startup::connectionFileUnusable_data()
{
    QTest::addColumn<bool>("sysMissing");
    QTest::newRow("Sys folder missing: can't be written") << true;
    QTest::newRow("a folder in its place: can't be read") << false;
}

// Either way the start must stop with one error box that begins with the path of the file, and
// must not try to repair the place it found.
void tst_Startup::connectionFileUnusable()
{
    QFETCH(bool, sysMissing);
    TestInstall inst;
    inst.create();
    inst.useAsRoot();
    // Neither row writes this file: the first removes the folder it belongs in, the second makes a
    // directory of the same name.
    const QString cnt = installpaths::connectionFile(inst.drive());
    if (sysMissing)
        QDir(installpaths::sysDir(inst.drive())).removeRecursively();
    else
        QDir().mkpath(cnt);
    ScriptedDialogs dialogs;
    Program p;
    p.avvia.bbt_avviaClick();
    QCOMPARE(dialogs.calls.size(), 1);
    QCOMPARE(dialogs.calls.first().icon, Dialogs::Icon::Error);
    QVERIFY(dialogs.calls.first().text.startsWith(shown(cnt) + ": "));
    QVERIFY(!p.data.db.isConnected());
    // With Sys removed the path must still not exist, so the start did not quietly make the folder
    // again. In the other row the path exists and, by the next check, is still a directory.
    QCOMPARE(QFileInfo::exists(cnt), !sysMissing);
    QCOMPARE(QFileInfo(cnt).isDir(), !sysMissing);
}

// A settings file that cannot be read as settings must stop the start before anything else is
// touched.
void tst_Startup::garbageSettings()
{
    TestInstall inst;
    inst.create();
    inst.useAsRoot();
    const QString ini = installpaths::settingsFile(inst.drive());
    // The first line is a proper section. The second has no "=" between name and value, hence
    // "riga 2" in the message.
    writeFile(ini, "[database]\nuser SYSDBA\n");
    ScriptedDialogs dialogs;
    Program p;
    p.avvia.bbt_avviaClick();
    QCOMPARE(dialogs.calls.size(), 1);
    QCOMPARE(dialogs.calls.first().text, "Impostazioni non valide in " + shown(ini) + ", riga 2.");
    QVERIFY(!p.data.db.isConnected());
    QCOMPARE(readFile(ini), QByteArray("[database]\nuser SYSDBA\n"));
    // The settings are read before the connection file is made: a fresh installation has none, and
    // after the refusal there is still none.
    QVERIFY(!QFile::exists(installpaths::connectionFile(inst.drive())));
}

// An upgrade that fails must leave the user at the start window with the reason, never in a menu
// working on a database half brought up to date.
void tst_Startup::failingUpgradeStops()
{
    TestInstall inst;
    // False leaves out the database, which the test then makes itself with a content of its own.
    inst.create(false);
    inst.useAsRoot();
    // A valid database with just the ENTE table, so that connecting works and the failure comes
    // later, when the missing tables are needed. The message is checked for "F24", the name it
    // must contain.
    TestInstall::createDatabase(inst.databaseFile(), {"CREATE TABLE ENTE (DENOM VARCHAR(60))"});
    ScriptedDialogs dialogs;
    Program p;
    p.avvia.show();
    p.avvia.bbt_avviaClick();
    QCOMPARE(dialogs.calls.size(), 1);
    QCOMPARE(dialogs.calls.first().icon, Dialogs::Icon::Error);
    QVERIFY2(dialogs.calls.first().text.contains("F24"), qPrintable(dialogs.calls.first().text));
    QVERIFY(p.avvia.isVisible());
    QVERIFY(!p.menu.isVisible());
}

// One row for each menu entry that opens the F24 window. "chi" is the source page, "cosa" the
// model, "chilavora" the caption and "page" the tab that must be in front.
void tst_Startup::modeHandOver_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("chi");
    QTest::addColumn<QString>("cosa");
    QTest::addColumn<QString>("chilavora");
    QTest::addColumn<QString>("page");
    // Before each entry the mode is SIDI, EP, "Z": the archives leave the model and the caption alone.
    QTest::newRow("v_dasissi_ici") << "v_dasissi_ici" << "SISSI" << "ICI" << "F24 ICI" << "p_sissi";
    QTest::newRow("v_daargo_ici") << "v_daargo_ici" << "ARGO" << "ICI" << "F24 ICI" << "p_sissi";
    QTest::newRow("v_dasidi_ici") << "v_dasidi_ici" << "SIDI" << "ICI" << "F24 ICI" << "p_sissi";
    QTest::newRow("v_dasissi_ep") << "v_dasissi_ep" << "SISSI" << "EP" << "F24 ENTI PUBBLICI" << "p_sissi";
    QTest::newRow("v_daargo_ep") << "v_daargo_ep" << "ARGO" << "EP" << "F24 ENTI PUBBLICI" << "p_sissi";
    QTest::newRow("v_dasidi_ep") << "v_dasidi_ep" << "SIDI" << "EP" << "F24 ENTI PUBBLICI" << "p_sissi";
    QTest::newRow("v_auton") << "v_auton" << "EDIT" << "EP" << "Z" << "p_f24";
    QTest::newRow("F24EditabileEP1") << "F24EditabileEP1" << "EDIT_EP" << "EP" << "Z" << "p_editep";
}

// Triggers the entry through its menu action and records the mode of the window it opens. In the
// row v_auton the mode goes from (Sidi, EP, "Z") to the archive page, with EP and "Z" kept; in
// v_dasissi_ici all three parts change.
void tst_Startup::modeHandOver()
{
    QFETCH(QString, entry);
    TestInstall inst;
    inst.create();
    inst.useAsRoot();
    ScriptedDialogs dialogs;
    Program p;
    p.connectTo(inst.drive(), inst.databaseFile());
    // Before each entry: a mode no entry sets, so an archive shows what it keeps.
    p.gestione.setWorkMode({frm_gestione::WorkMode::Page::Sidi, true, "Z"});
    QString chi, cosa, chilavora, page;
    QStringList visibleTabs;
    bool modal = false;
    // The window is modal, so trigger() returns after reject() has closed it. The mode must be
    // copied out in here, while the window is open.
    Soon soon([&] {
        modal = p.gestione.isVisible() && p.gestione.isModal();
        using Page = frm_gestione::WorkMode::Page;
        const frm_gestione::WorkMode &m = p.gestione.workMode();
        // Turns the page into the short names of the table. A page other than the four named comes
        // out as "EDIT_EP".
        chi = m.page == Page::Sissi ? "SISSI" : m.page == Page::Argo ? "ARGO" : m.page == Page::Sidi ? "SIDI"
            : m.page == Page::F24Archive ? "EDIT" : "EDIT_EP";
        cosa = m.ep ? "EP" : "ICI";
        chilavora = p.gestione.lbl_chilavora->text();
        page = p.gestione.pgc_f24->currentWidget()->objectName();
        for (int i = 0; i < p.gestione.pgc_f24->count(); ++i)
            if (p.gestione.pgc_f24->isTabVisible(i))
                visibleTabs << p.gestione.pgc_f24->widget(i)->objectName();
        p.gestione.reject();
    });
    p.menu.entry(entry)->trigger();
    QVERIFY(modal);
    // QTEST compares the variable with the column of that name in the current row, so these four
    // columns need no QFETCH.
    QTEST(chi, "chi");
    QTEST(cosa, "cosa");
    QTEST(chilavora, "chilavora");
    QTEST(page, "page");
    // The window has one tab for each way of working. The one in front must also be the only one
    // visible, or the user could move to a page that the mode was not set for.
    QCOMPARE(visibleTabs, QStringList{page});
    QVERIFY(dialogs.calls.isEmpty());
}

// The tick must follow the marker file each time the window opens. Going from present to absent
// and back to present shows that the tick is not kept from the time before, in either direction.
void tst_Startup::bilancioMarker()
{
    TestInstall inst;
    inst.create();
    ScriptedDialogs dialogs;
    Program p;
    // The drive is set directly, without connectTo: the marker is looked up by path and this
    // window opens here without a connected database.
    p.data.drive = inst.drive();
    for (bool marker : {true, false, true}) {
        if (marker)
            writeFile(installpaths::bilFile(inst.drive()), "");
        else
            QFile::remove(installpaths::bilFile(inst.drive()));
        // Starts as the opposite of what is expected, so a callback that never ran cannot pass for
        // a right answer.
        bool ticked = !marker;
        Soon soon([&] {
            ticked = p.gestione.ckb_bil->isChecked();
            p.gestione.reject();
        });
        p.menu.v_dasidi_epClick();
        QCOMPARE(ticked, marker);
    }
}

// Opening the archive must fill the search list afresh from the modalita table, in the order of
// section number, section name and code.
void tst_Startup::archiveEpListsTaxCodes()
{
    TestInstall inst;
    inst.create();
    ScriptedDialogs dialogs;
    Program p;
    p.connectTo(inst.drive(), inst.databaseFile());
    // A code that the delivered table lacks, so the list is shown to come from the database. With
    // sez 1 and "F) ERARIO" it must land after 620E and before C10.
    p.data.runCommand("INSERT INTO modalita(codice, tributo, sezione, sez) VALUES('AAA1', 'Nuovo', 'F) ERARIO', '1')");
    // Left from an earlier filling, as it were: the exact comparison below fails if opening the
    // window adds to the list without emptying it.
    p.gestione.cmb_cerca_trib->addItem("stale");
    QStringList codes;
    // A value that is neither empty nor a code, so that the final check for an empty choice proves
    // the callback did run.
    QString chosen = "not read";
    Soon soon([&] {
        for (int i = 0; i < p.gestione.cmb_cerca_trib->count(); ++i)
            codes << p.gestione.cmb_cerca_trib->itemText(i);
        chosen = p.gestione.cmb_cerca_trib->currentText();
        p.gestione.reject();
    });
    p.menu.F24EditabileEP1Click();
    QCOMPARE(p.data.t_mod.selectText(),
             QString("select sez, sezione, codice, tributo, id from modalita ORDER BY sez,sezione,codice"));
    // Section number, section name, code.
    QCOMPARE(codes, (QStringList{"100E", "102E", "104E", "110E", "620E", "AAA1", "C10", "CXX", "DM10", "380E",
                                 "381E", "892E", "384E", "385E", "P101", "P708", "P909"}));
    QCOMPARE(chosen, QString()); // offered, none chosen: the list is not filtered unasked
}

// The ordering chosen in the list before the window opens must reach the query. The first
// municipality under region, province and name shows that it did.
void tst_Startup::comuniUsesChosenOrdering()
{
    TestInstall inst;
    inst.create();
    ScriptedDialogs dialogs;
    Program p;
    p.connectTo(inst.drive(), inst.databaseFile());
    p.tabelle.cmb_ordine_com->setCurrentText("reg,pr,comune");
    QString first, page;
    bool pEnteShown = true;
    // The record is read while the window is open, since closing it closes the dataset, as the
    // last check confirms.
    Soon soon([&] {
        first = p.data.t_com.value("comune").toString();
        page = p.tabelle.pgc_tab->currentWidget()->objectName();
        pEnteShown = p.tabelle.pgc_tab->isTabVisible(p.tabelle.pgc_tab->indexOf(p.tabelle.p_ente));
        p.tabelle.reject();
    });
    p.menu.Comuni1Click();
    QCOMPARE(page, QString("p_comuni"));
    QVERIFY(!pEnteShown);
    QCOMPARE(first, QString("ACCIANO")); // ABR, AQ, first by name
    // Closing the window closed the datasets.
    QVERIFY(!p.data.t_com.isOpen());
}

// "answers" are given to the boxes in order: a bool for a question, a text for the input box, an
// invalid QVariant for cancelling it. "texts" are the boxes that must appear, so each row shows
// how far the dialogue goes.
void tst_Startup::serverChange_data()
{
    QTest::addColumn<QVariantList>("answers");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("line"); // the connection file's line after; "-" unchanged
    // The first two boxes, shared by the rows that get past the first question.
    const QStringList asked = {"Proseguire per il cambio connessione?",
                               "Digitare l'indirizzo IP del SERVER e cliccare su OK"};
    QTest::newRow("server by address")
        << QVariantList{true, "192.168.1.10", true} << asked + QStringList{"Confermare indirizzo IP: 192.168.1.10?",
                                                                            "Connessione cambiata... Riavviare il programma!"}
        << "192.168.1.10:%1"; // %1: this installation's database
    // A text that already has a host and a path is stored unchanged; the local path is not added a
    // second time.
    QTest::newRow("host and path taken as they are")
        << QVariantList{true, "srv:/dati/F24.FDB", true}
        << asked + QStringList{"Confermare indirizzo IP: srv:/dati/F24.FDB?", "Connessione cambiata... Riavviare il programma!"}
        << "srv:/dati/F24.FDB";
    QTest::newRow("no at the start") << QVariantList{false} << QStringList{asked.first()} << "-";
    QTest::newRow("cancelled input") << QVariantList{true, QVariant()} << asked << "-";
    // Two blanks count as nothing entered. The refusal comes instead of the confirmation, so no
    // further answer is needed.
    QTest::newRow("empty input") << QVariantList{true, "  "} << asked + QStringList{"Indirizzo IP non indicato!"} << "-";
    QTest::newRow("address not confirmed") << QVariantList{true, "10.0.0.1", false}
                                           << asked + QStringList{"Confermare indirizzo IP: 10.0.0.1?"} << "-";
}

// Goes through the dialogue and then compares the connection file and the state of the connection.
// Just the full set of confirmations may change either.
void tst_Startup::serverChange()
{
    QFETCH(QVariantList, answers);
    QFETCH(QStringList, texts);
    QFETCH(QString, line);
    TestInstall inst;
    inst.create();
    ScriptedDialogs dialogs;
    Program p;
    p.connectTo(inst.drive(), inst.databaseFile());
    const QString file = installpaths::connectionFile(inst.drive());
    QFile::remove(file);
    connectionfile::rewrite(file, inst.databaseFile());
    dialogs.answers = answers;
    p.menu.ModificaconnessionealSERVER1Click();
    QCOMPARE(dialogs.texts(), texts);
    // When the first question is refused the input box never opens, and there is no second call to
    // look at.
    if (dialogs.calls.size() > 1)
        QCOMPARE(dialogs.calls.at(1).caption, QString("Indirizzo IP o Nome PC"));
    // arg() puts the database path in place of %1. A line without that marker, such as
    // "srv:/dati/F24.FDB", comes through unchanged.
    QCOMPARE(connectionfile::readExisting(file), line == "-" ? inst.databaseFile() : line.arg(shown(inst.databaseFile())));
    QCOMPARE(p.data.db.isConnected(), line == "-"); // a change ends the program
}

// The entry writes the tax code list, starts the tray program and ends VERSIA. A small script
// takes the tray program's place and leaves a file behind as proof that it ran.
void tst_Startup::taxCodeListForTheTray()
{
    TestInstall inst;
    inst.create();
    ScriptedDialogs dialogs;
    Program p;
    p.connectTo(inst.drive(), inst.databaseFile());
    // The region goes into the regional tax code: with LAZIO, 381E must be written as
    // "381E-LAZIO".
    p.data.runCommand("UPDATE ente SET regione='LAZIO'");
    QTemporaryDir dir;
    const QString started = dir.filePath("started");
    const QString tray = dir.filePath("tray.sh");
    QFile script(tray);
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write(("#!/bin/sh\ntouch '" + started + "'\n").toUtf8());
    // Closed before it is run: the text must be on the disk, and Linux refuses to execute a file
    // that is still open for writing.
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    p.menu.setTrayProgram(tray);
    p.menu.entry("v_icona")->trigger();
    QCOMPARE(dialogs.texts(), QStringList{"Icona attivata in basso a destra vicino all'orologio!"});
    QFile list(installpaths::vozorodList(inst.drive()));
    QVERIFY(list.open(QIODevice::ReadOnly));
    // The lines end in CR LF. Splitting at the line feed leaves the "\r", which is why the
    // expected lines below carry it.
    const QList<QByteArray> lines = list.readAll().split('\n');
    QCOMPARE(lines.first(), QByteArray("IRPEF  [$F24-100E$]\r")); // the tax codes' order: sez, sezione, codice
    QVERIFY(lines.contains("Addizionale regionale IRPEF  [$F24-381E-LAZIO$]\r"));
    QVERIFY(!p.data.db.isConnected()); // VERSIA ends, without the exit question
#ifndef Q_OS_WIN
    // The stand-in tray program is a shell script.
    QTRY_VERIFY(QFile::exists(started));
#endif
}

// Each row is one way the assistance client can be configured, and tells whether it ends up
// running or in which words it is refused.
void tst_Startup::remoteAssistance_data()
{
    QTest::addColumn<QString>("where");  // "file", "http": how the client is served; "" not configured
    QTest::addColumn<bool>("rightSum");
    QTest::addColumn<QString>("message"); // the last box; empty: the client started
    QTest::newRow("not configured") << "" << true << "Tele-Assistenza non configurata";
    QTest::newRow("from a folder, checksum right") << "file" << true << "";
    QTest::newRow("over http on this machine") << "http" << true << "";
    QTest::newRow("checksum wrong: deleted, not run") << "file" << false << "non corrisponde all'impronta attesa";
}

// Serves a small script as the client, from a folder or over HTTP, and follows what the menu entry
// does with it. The script leaves the file "started", so running it can be told from merely
// downloading it.
void tst_Startup::remoteAssistance()
{
    QFETCH(QString, where);
    QFETCH(bool, rightSum);
#ifdef Q_OS_WIN
    if (rightSum)
        QSKIP("The stand-in assistance program is a shell script");
#endif
    QFETCH(QString, message);
    TestInstall inst;
    inst.create();
    QTemporaryDir dir;
    const QString started = dir.filePath("started");
    // The same bytes are written to the file, sent by the HTTP server and hashed for the checksum,
    // so the three cannot drift apart.
    const QByteArray client = "#!/bin/sh\ntouch '" + started.toUtf8() + "'\n";
    const QString served = dir.filePath("assistenza.sh");
    QFile f(served);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(client);
    f.close();
    // A one-shot HTTP server on the loopback address.
    QTcpServer http;
    QVERIFY(http.listen(QHostAddress::LocalHost));
    connect(&http, &QTcpServer::newConnection, &http, [&] {
        QTcpSocket *s = http.nextPendingConnection();
        // The script is captured by copy and the socket is the context object, so the handler does
        // not depend on the outer callback's scope, which has ended by the time data arrives.
        connect(s, &QTcpSocket::readyRead, s, [s, client] {
            // The request is read and dropped: whatever is asked for, the answer is the script.
            s->readAll();
            s->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(client.size())
                     + "\r\nConnection: close\r\n\r\n" + client);
            // Closes after what is still waiting has been sent, so the client gets the whole
            // content.
            s->disconnectFromHost();
        });
    });
    const QString url = where == "http" ? QString("http://127.0.0.1:%1/assistenza.sh").arg(http.serverPort())
                                        : QUrl::fromLocalFile(served).toString();
    // The wrong sum has the 64 hex digits of a real SHA-256, so it is refused for its value and
    // not for its form.
    const QString sum = rightSum ? QString(QCryptographicHash::hash(client, QCryptographicHash::Sha256).toHex())
                                 : QString(64, 'a');
    if (!where.isEmpty()) {
        QFile settings(installpaths::settingsFile(inst.drive()));
        QVERIFY(settings.open(QIODevice::Append));
        // Added at the end, keeping the settings already there. The leading line break puts the
        // section header on a line of its own even if the file does not end with one.
        settings.write(("\n[assistance]\nfile=assistenza.sh\nurl=" + url + "\nsha256=" + sum + "\n").toUtf8());
    }
    ScriptedDialogs dialogs;
    Program p;
    p.connectTo(inst.drive(), inst.databaseFile());
    // Two answers for the first run: one to go ahead, one to allow the download. When the client
    // is already there, the second run below takes just one.
    dialogs.answers << true << true;
    p.menu.eleAssistenza1Click();
    const QString target = installpaths::sysDir(inst.drive()) + "assistenza.sh";
    if (message.isEmpty()) {
        QCOMPARE(dialogs.texts().last(), QString("Scaricare Teleassistenza dal sito?"));
        // The client runs as a separate process and may start after the click has returned, so the
        // check is repeated until it holds or time runs out.
        QTRY_VERIFY(QFile::exists(started));
        // Present and right: run again without asking to download.
        dialogs.clear();
        dialogs.answers << true;
        // Without this the file from the first run would satisfy the check after the second.
        QFile::remove(started);
        p.menu.eleAssistenza1Click();
        QCOMPARE(dialogs.calls.size(), 1);
        QTRY_VERIFY(QFile::exists(started));
    } else {
        QVERIFY2(dialogs.texts().last().contains(message), qPrintable(dialogs.texts().last()));
        // Leaves time for a client started by mistake to make its file. Checked at once, its
        // absence would prove nothing.
        QTest::qWait(200);
        QVERIFY(!QFile::exists(started));
        QVERIFY(!QFile::exists(target));
    }
    // Plain http is refused for an outside host and https is accepted. The "http" row above works
    // because its address is this machine's own.
    QVERIFY(!remoteassistance::allowedAddress(QUrl("http://example.com/a.exe")));
    QVERIFY(remoteassistance::allowedAddress(QUrl("https://example.com/a.exe")));
}

// Picks a table file through the menu three times: cancelled, newer than the one in use, older
// than it. The last is refused just because the second was taken in before.
void tst_Startup::officialTablesFromTheMenu()
{
    TestInstall inst;
    inst.create();
    ScriptedDialogs dialogs;
    Program p;
    p.connectTo(inst.drive(), inst.databaseFile());
    QTemporaryDir downloads;
    const QString newer = downloads.filePath("Causali_INPS_01_12_2025.xls");
    // The content is that of the delivered table; the name alone carries the later date. The
    // reading must therefore take 01_12_2025 from the name and report it as 01/12/2025.
    QVERIFY(QFile::copy(QFINDTESTDATA("../../import/official/Causali_INPS_08_09_2025.xls"), newer));
    QAction *entry = p.menu.entry("v_codici_ufficiali");
    QVERIFY(entry);
    QCOMPARE(entry->text().remove('&'), QString("Aggiorna tabelle codici ufficiali"));
    QCOMPARE(entry->parent(), p.menu.submenu("to00"));
    // Cancelled: nothing.
    dialogs.answers << QString();
    entry->trigger();
    QCOMPARE(dialogs.calls.size(), 1);
    QCOMPARE(dialogs.calls.at(0).kind, QString("open"));
    dialogs.clear();
    dialogs.answers << newer;
    entry->trigger();
    QCOMPARE(dialogs.texts().last(),
             QString("Lette 186 causali INPS da Causali_INPS_01_12_2025.xls (aggiornamento: 01/12/2025)."));
    QCOMPARE(dialogs.calls.last().icon, Dialogs::Icon::Information);
    // The one it ships is older now: refused, with both dates.
    dialogs.clear();
    dialogs.answers << QFINDTESTDATA("../../import/official/Causali_INPS_08_09_2025.xls");
    entry->trigger();
    QCOMPARE(dialogs.calls.last().icon, Dialogs::Icon::Warning);
    QVERIFY2(dialogs.texts().last().contains(QString::fromUtf8("è più vecchia di quella in uso, "
                                                               "Causali_INPS_01_12_2025.xls")),
             qPrintable(dialogs.texts().last()));
}

// Makes a copy, changes the data and restores. The name in ente tells the two states apart:
// ORIGINALE goes into the copy, MODIFICATO is written afterwards and must be gone at the end.
void tst_Startup::copyAndRestoreFromTheMenu()
{
    TestInstall inst;
    inst.create();
    ScriptedDialogs dialogs;
    Program p;
    p.connectTo(inst.drive(), inst.databaseFile());
    p.data.runCommand("UPDATE ente SET denom='ORIGINALE'");
    dialogs.answers << true;
    p.menu.entry("v_Copia")->trigger();
    // The name is today's date, a dash and six more characters. Exactly one match is expected, so
    // the copy is found without knowing its full name.
    const QStringList made = QDir(inst.drive() + "VERSIA/Backup")
                                 .entryList({QDate::currentDate().toString("dd-MM-yyyy") + "-??????.copia"});
    QCOMPARE(made.size(), 1);
    const QString copy = inst.drive() + "VERSIA/Backup/" + made.first();
    // Where the copy went is said.
    QCOMPARE(dialogs.texts(), (QStringList{"Avviare la copia del database?", "Copia effettuata!\nFile: " + shown(copy)}));
    QVERIFY(QFileInfo::exists(copy));
    p.data.runCommand("UPDATE ente SET denom='MODIFICATO'");
    // Cancelled in the file dialog: still at work.
    dialogs.clear();
    // Yes to the question, then an empty file name, which is how the file dialog reports that it
    // was cancelled.
    dialogs.answers << true << QString();
    p.menu.entry("v_Ripristino")->trigger();
    // The question says VERSIA closes, and No is the default.
    QCOMPARE(dialogs.texts().first(),
             QString::fromUtf8("Avviare il ripristino del database?\nL'archivio in uso sarà sostituito dalla copia scelta "
                               "(prima se ne fa una copia di sicurezza) e VERSIA si chiuderà."));
    QVERIFY(dialogs.calls.first().defaultNo);
    QCOMPARE(dialogs.calls.at(1).kind, QString("open"));
    QVERIFY(p.data.db.isConnected());
    dialogs.clear();
    dialogs.answers << true << copy;
    p.menu.entry("v_Ripristino")->trigger();
    QCOMPARE(dialogs.texts().last(), QString("Ripristino effettuato!"));
    QVERIFY(!p.data.db.isConnected()); // the program ends
    // The program's own connection has ended, so the result is read through a new one, which also
    // shows that the restored file opens.
    DataModule d;
    d.db.setDatabaseName(inst.databaseFile());
    d.db.connect();
    d.t_reg.setSelectText("select denom from ente");
    d.t_reg.open();
    QCOMPARE(d.t_reg.value(0, 0).toString(), QString("ORIGINALE"));
}

// Checks the guide itself, then the three outcomes of asking for it: the file is missing, it
// opens, or nothing on the PC can open it.
void tst_Startup::userGuide()
{
    // Built with the programs, beside them.
    const QString guide = VERSIA_HELP_PDF;
    QVERIFY(pdfPages(guide) >= 4);
#ifndef Q_OS_WIN // no pdftotext on Windows
    const QString text = pdfText(guide);
    for (const char *chapter : {"1. Avvio", "4. Importare i mandati", "5. Produrre i modelli", "8. Il file telematico",
                                "9. Vozorod", "10. Copia e ripristino", "11. Più postazioni e il server"})
        QVERIFY2(text.contains(QString::fromUtf8(chapter)), chapter);
#endif
    ScriptedDialogs dialogs;
    Program p;
    p.menu.setHelpFile("/nessuna/cartella/Help.pdf");
    p.menu.entry("HelpformatoPDF1")->trigger();
    QCOMPARE(dialogs.texts(), QStringList{"Guida non trovata: " + shown("/nessuna/cartella/Help.pdf")});

    // F1 in a window opens the guide; with no PDF reader on the PC, it says where the guide is.
    p.menu.setHelpFile(guide);
    QStringList opened;
    // Stands in for opening the file, so no reader is started. The file is added before the count
    // is looked at: the first call sees 1 and reports success, the second sees 2 and reports
    // failure.
    p.menu.setOpener([&](const QString &file) {
        opened << file;
        return opened.size() == 1;
    });
    p.gestione.show();
    // Key presses need a window that is really on the screen. The F24 window is used rather than
    // the menu, to show that F1 also works outside it.
    QVERIFY(QTest::qWaitForWindowExposed(&p.gestione));
    p.gestione.activateWindow();
    dialogs.clear();
    QTest::keyClick(&p.gestione, Qt::Key_F1);
    QCOMPARE(opened, QStringList{guide});
    QCOMPARE(dialogs.texts(), QStringList());
    QTest::keyClick(&p.gestione, Qt::Key_F1);
    QCOMPARE(opened.size(), 2);
    QCOMPARE(dialogs.texts(), QStringList{QString::fromUtf8("Su questo PC non c'è un programma per leggere i file PDF.\n"
                                                            "La guida di VERSIA si trova in:\n")
                                          + shown(guide) + "\nAprirla con un lettore PDF, o installarne uno."});
    p.gestione.hide();
}

// The wording is checked with fixed values, and the entry itself by pattern alone, since the
// address and name depend on the machine.
void tst_Startup::networkIdentity()
{
    ScriptedDialogs dialogs;
    Program p;
    QCOMPARE(networkidentity::message({"192.168.1.10", "segreteria"}), QString("IP:  192.168.1.10\nNome PC:  segreteria"));
    p.menu.IndirizzoIPeNomePC1Click();
    QCOMPARE(dialogs.texts().size(), 1);
    // The address may be lacking, as on a PC without a network, and the name may be empty; the two
    // labels must be there in any case.
    QVERIFY(QRegularExpression("^IP:  (\\d+\\.\\d+\\.\\d+\\.\\d+)?\nNome PC:  \\S*$").match(dialogs.texts().first()).hasMatch());
}

void tst_Startup::versionBox()
{
    ScriptedDialogs dialogs;
    Program p;
    p.menu.entry("VERSIAVersione511")->trigger();
    // The version is joined to the text as the program is built, so a new project version needs no
    // change here.
    QCOMPARE(dialogs.texts(), QStringList{"Software VERSIA Vers. " VERSIA_PROJECT_VERSION});
    QCOMPARE(dialogs.calls.first().icon, Dialogs::Icon::Information);
}

// Uses the menu entry and then the link in the start window. Two equal texts show that the link
// leads to the same action and that each of them speaks once.
void tst_Startup::teleassistanceLinkIsTheMenuEntry()
{
    ScriptedDialogs dialogs;
    Program p;
    p.menu.entry("eleAssistenza1")->trigger();
    emit p.avvia.lbl_teleass->linkActivated(QStringLiteral("teleassistenza"));
    QCOMPARE(dialogs.texts().size(), 2);
    QCOMPARE(dialogs.texts().at(1), dialogs.texts().at(0));
}

// Refusing must cancel the closing altogether, with the menu and the connection kept. Accepting
// then ends both.
void tst_Startup::exitQuestion()
{
    TestInstall inst;
    inst.create();
    ScriptedDialogs dialogs;
    Program p;
    p.connectTo(inst.drive(), inst.databaseFile());
    p.menu.show();
    dialogs.answers << false;
    p.menu.close();
    QVERIFY(p.menu.isVisible());
    QVERIFY(p.data.db.isConnected());
    dialogs.answers << true;
    p.menu.close();
    QVERIFY(!p.menu.isVisible());
    QVERIFY(!p.data.db.isConnected());
    QCOMPARE(dialogs.texts(), (QStringList{"Uscire dal programma?", "Uscire dal programma?"}));
    // No box came up beyond those the test had an answer for.
    QVERIFY(dialogs.unexpected.isEmpty());
}

// Every menu opens with Alt and its letter, every entry with its own letter within the
// menu, and F10 opens the first menu.
void tst_Startup::menusReachableByKeyboard()
{
    Program p;
    auto *bar = p.menu.findChild<QMenuBar *>();
    QVERIFY(bar);
    // Gives the letter after the first "&", in lower case because Alt does not tell cases apart:
    // "Es&ci" gives "c". A text without a mark, or with one at its very end, gives a null
    // character, which the callers treat as a failure.
    const auto letter = [](const QString &text) {
        const int at = text.indexOf('&');
        return at >= 0 && at + 1 < text.size() ? text.at(at + 1).toLower() : QChar();
    };
    QSet<QChar> menus;
    for (QAction *m : bar->actions()) {
        const QChar l = letter(m->text());
        QVERIFY2(!l.isNull(), qPrintable(m->text()));
        QVERIFY2(!menus.contains(l), qPrintable(m->text()));
        menus << l;
        // A new set for each menu: letters must differ within a menu but may be used again in
        // another.
        QSet<QChar> entries;
        // This item acts directly and has no entries to go through. Its letter was added above, so
        // it too must differ from those of the menus.
        if (!m->menu()) { // "Esci"
            QCOMPARE(m->text(), QString("Es&ci"));
            continue;
        }
        for (QAction *a : m->menu()->actions()) {
            if (a->isSeparator())
                continue;
            const QChar e = letter(a->text());
            QVERIFY2(!e.isNull(), qPrintable(a->text()));
            QVERIFY2(!entries.contains(e), qPrintable(a->text()));
            entries << e;
        }
    }
    p.menu.show();
    QVERIFY(QTest::qWaitForWindowExposed(&p.menu));
    p.menu.activateWindow();
    QTest::keyClick(&p.menu, Qt::Key_F10);
    QCOMPARE(bar->activeAction(), bar->actions().first());
    // The popup opened by F10 is closed before the window that owns it is hidden, so it does not
    // stay on the screen.
    bar->activeAction()->menu()->close();
    p.menu.hide();
}

// The start window's own way out: closed, nothing connected, nothing asked.
void tst_Startup::avviaEsciLeaves()
{
    ScriptedDialogs dialogs;
    Program p;
    p.avvia.show();
    // The click is aimed at a real button, so the window has to be on the screen first.
    QVERIFY(QTest::qWaitForWindowExposed(&p.avvia));
    QTest::mouseClick(p.avvia.bbt_esci, Qt::LeftButton);
    QVERIFY(!p.avvia.isVisible());
    QVERIFY(!p.menu.isVisible());
    QVERIFY(!p.data.db.isConnected());
    QCOMPARE(dialogs.texts(), QStringList());
}

// Supplies a main() with a QApplication, which the windows need, and runs the slots of the class.
QTEST_MAIN(tst_Startup)
#include "tst_startup.moc"
