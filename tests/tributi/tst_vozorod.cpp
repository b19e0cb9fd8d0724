// Vozorod and the list VERSIA writes for it: the lines and their tags, the copy
// routine's texts, the window's list and copy, and the start at logon.

#include "autostart.h"
#include "copyroutine.h"
#include "frm_tributi.h"
#include "picklist.h"
#include "scripteddialogs.h"
#include "taxcodes.h"
#include "vozorodlist.h"

#include <QClipboard>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Turns the built-in tax-code table into the rows the list writer takes, one row per code. Both
// tests that use it expect 16 lines, so adding or dropping a default code means changing both
// counts.
QList<vozorodlist::Row> defaults()
{
    QList<vozorodlist::Row> rows;
    for (const taxcodes::TaxCode &c : taxcodes::f24epDefaults())
        rows.append({c.codice, c.tributo, c.sezione});
    return rows;
}

} // namespace

class tst_Vozorod : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs these private slots in the order declared, and a slot ending in _data feeds its
    // rows to the slot of the same name. The two logon tests change environment variables for the
    // whole process, so each sets both variables again before using them.
    void listLines_data();
    void listLines();
    void listFileRoundTrip();
    void copyTexts_data();
    void copyTexts();
    void windowCopies();
    void startAtLogon();
    void startAtLogonOfTheInstalledProgram();
};

void tst_Vozorod::listLines_data()
{
    QTest::addColumn<QString>("region");
    QTest::addColumn<QStringList>("expected"); // lines that must be in the list
    // The trailing blank in "LAZIO " is deliberate: the expected tag ends in "-LAZIO$", so the
    // region must be trimmed. The municipality stays the word COMUNE whatever the region.
    QTest::newRow("the body's region")
        << "LAZIO "
        << QStringList{"Addizionale regionale IRPEF  [$F24-381E-LAZIO$]", "Addizionale comunale IRPEF (saldo)  [$F24-384E-COMUNE$]",
                       "IRPEF  [$F24-100E$]"};
    QTest::newRow("no region: the placeholder") << ""
                                                << QStringList{"Addizionale regionale IRPEF  [$F24-381E-REGIONE$]"};
}

void tst_Vozorod::listLines()
{
    QFETCH(QString, region);
    QFETCH(QStringList, expected);
    const QStringList lines = vozorodlist::lines(defaults(), region);
    QCOMPARE(lines.size(), 16);
    for (const QString &e : expected)
        QVERIFY2(lines.contains(e), qPrintable(e));
    // VMCF in the local-authorities section: the later rule wins.
    QCOMPARE(vozorodlist::tag({"VMCF", "Contributi", "S) ENTI LOCALI"}, region), QString("$F24-VMCF-CODICE$"));
    // The same code under another section gives the same tag, so the section makes no difference
    // for VMCF, with or without a region.
    QCOMPARE(vozorodlist::tag({"VMCF", "Contributi", "I) INPS"}, region), QString("$F24-VMCF-CODICE$"));
}

void tst_Vozorod::listFileRoundTrip()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Vozorod.txt");
    QString error;
    // The first line carries an accented letter, so that the encoding shows in the bytes.
    const QStringList lines = {"Ritenute su indennità  [$F24-110E$]", "IRAP  [$F24-380E-LAZIO$]"};
    QVERIFY(vozorodlist::write(path, lines, &error));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The raw bytes are checked before the list's own reader is used, since a round trip alone
    // would not show which line ending or encoding is on disk.
    const QByteArray bytes = f.readAll();
    f.close(); // Windows replaces no file that is open
    // The last line is terminated too, not just separated from the one before it.
    QVERIFY(bytes.endsWith("]\r\n"));
#ifdef Q_OS_WIN
    QVERIFY(bytes.contains("indennit\xe0 ")); // the Windows code page, as the original writes it
#else
    QVERIFY(bytes.contains("indennit\xc3\xa0 ")); // UTF-8, the one encoding of both programs here
#endif
    QStringList back;
    QVERIFY(vozorodlist::read(path, &back, &error));
    QCOMPARE(back, lines);
    // Rewritten whole: an empty table gives an empty file.
    QVERIFY2(vozorodlist::write(path, {}, &error), qPrintable(error));
    // No stray line ending may remain for an empty list.
    QCOMPARE(QFileInfo(path).size(), 0);
    // Writing does not create the parent folder; it fails, and the reason names the path.
    QVERIFY(!vozorodlist::write(dir.filePath("missing/Vozorod.txt"), lines, &error));
    QVERIFY(error.contains("missing"));
}

void tst_Vozorod::copyTexts_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("clipboard"); // empty: refused
    QTest::addColumn<QString>("note");      // what the message ends with
    QTest::newRow("plain code") << "IRPEF  [$F24-100E$]" << "(Codice: $F24-100E$)" << "oppure con \"Ctrl + V\"";
    QTest::newRow("region: no note") << "Addizionale regionale IRPEF  [$F24-381E-LAZIO$]"
                                     << "(Codice: $F24-381E-LAZIO$)" << "oppure con \"Ctrl + V\"";
    QTest::newRow("municipality") << "Addizionale comunale  [$F24-384E-COMUNE$]" << "(Codice: $F24-384E-COMUNE$)"
                                  << "cui si riferisce il versamento.";
    QTest::newRow("VMCF") << "Contributi  [$F24-VMCF-CODICE$]" << "(Codice: $F24-VMCF-CODICE$)"
                          << "cui si riferisce il tributo.";
    QTest::newRow("a $ in the description: first to last") << "Spese $ varie  [$F24-100E$]"
                                                          << "(Codice: $ varie  [$F24-100E$)" << "Ctrl + V\"";
    // A single "$" has no closing partner, so there is no tag and nothing to compare further.
    QTest::newRow("fewer than two $") << "Riga senza tag [$F24-100E]" << "" << "";
}

void tst_Vozorod::copyTexts()
{
    QFETCH(QString, line);
    QFETCH(QString, clipboard);
    QFETCH(QString, note);
    const std::optional<QString> tag = copyroutine::tagOfLine(line);
    // An empty expected clipboard stands for "no tag"; the early return below keeps the empty
    // optional from being dereferenced.
    QCOMPARE(tag.has_value(), !clipboard.isEmpty());
    if (!tag)
        return;
    QCOMPARE(copyroutine::clipboardText(*tag), clipboard);
    const QString m = copyroutine::message(*tag);
    QVERIFY(m.startsWith("Il codice " + *tag + " è stato memorizzato.\nOra basta incollarlo"));
    // Checking the end of the message also proves that a plain code or a region gets no extra
    // advice after the paste hint.
    QVERIFY2(m.endsWith(note), qPrintable(m));
}

void tst_Vozorod::windowCopies()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Vozorod.txt");
    QString error;
    QVERIFY(vozorodlist::write(path, vozorodlist::lines(defaults(), "LAZIO"), &error));
    ScriptedDialogs dialogs;
    frm_tributi w(path, "/bin/true");
    QVERIFY(w.windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(w.windowTitle(), QString("Software VERSIA: Elenco tributi"));
    QCOMPARE(w.icona_trib->toolTip(), QString("VERSIA: Elenco codici tributi"));
    w.Aprielencocodicitributi1Click();
    QCOMPARE(w.cmb_trib->count(), 16);
    // Nothing is preselected after loading, which is what lets the next click meet the "nothing
    // chosen" case.
    QCOMPARE(w.cmb_trib->text(), QString());

    // "COPIA" with nothing chosen.
    w.SpeedButton1->click();
    QCOMPARE(dialogs.texts(), QStringList{"Selezionare il codice tributo interessato!"});
    // A pick in the list copies silently; "COPIA" copies again and says so.
    const int row = w.cmb_trib->findText("Addizionale comunale IRPEF (saldo)  [$F24-384E-COMUNE$]");
    // The test sets the row and then emits the signal itself, standing in for a pick by the user.
    w.cmb_trib->setCurrentIndex(row);
    emit w.cmb_trib->activated(row);
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("(Codice: $F24-384E-COMUNE$)"));
    // Still the one dialog from the refused "COPIA": the pick added none.
    QCOMPARE(dialogs.calls.size(), 1);
    // Emptied so that the next check can't pass on the text the pick left behind.
    QGuiApplication::clipboard()->clear();
    w.SpeedButton1->click();
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("(Codice: $F24-384E-COMUNE$)"));
    QCOMPARE(dialogs.texts().last(), copyroutine::message("$F24-384E-COMUNE$"));

    // Shown again: the list is read afresh from the file.
    QVERIFY(vozorodlist::write(path, {"IRPEF  [$F24-100E$]"}, &error));
    // Hidden first, because a window already visible gets no new show event.
    w.hide();
    w.Aprielencocodicitributi1Click();
    QCOMPARE(w.cmb_trib->count(), 1);
    // A list that can't be read is said, and the old list stays.
    QFile::remove(path);
    // Cleared so that the count and the first call below belong to the failed read alone.
    dialogs.clear();
    w.hide();
    w.Aprielencocodicitributi1Click();
    QCOMPARE(dialogs.calls.size(), 1);
    QCOMPARE(dialogs.calls.first().icon, Dialogs::Icon::Error);
    QCOMPARE(w.cmb_trib->count(), 1);
    w.closing = true;
    w.hide();
}

void tst_Vozorod::startAtLogon()
{
#ifdef Q_OS_WIN
    QSKIP("Windows starts Vozorod at logon from the user's Run key, not from an autostart entry");
#endif
    QTemporaryDir dir;
    // Both folders are redirected into the temporary one, so the real system and user autostart
    // folders stay untouched. The variables are read at each call, so a change takes effect at
    // once.
    qputenv("XDG_CONFIG_DIRS", dir.filePath("system").toUtf8());
    qputenv("XDG_CONFIG_HOME", dir.filePath("user").toUtf8());
    ScriptedDialogs dialogs;
    frm_tributi w(dir.filePath("none.txt"), "/opt/VERSIA/Vozorod");
    // The answer is queued before the click that asks for it.
    dialogs.answers << true;
    w.AttivaiconaallavviodiWindows1Click();
    QCOMPARE(dialogs.texts(), QStringList{"Confermi ATTIVAZIONE?"});
    const QString entry = dir.filePath("system/autostart/versia-vozorod.desktop");
    // No menu entry is found in /opt/share/applications, so the entry goes under the program's own
    // name; the system folder is chosen because it can be created and written here.
    QCOMPARE(autostart::entryPath("/opt/VERSIA/Vozorod"), entry);
    // Opens the file afresh at each call, since the entry is rewritten in between; a missing file
    // gives an empty string, which fails the checks.
    auto read = [&] {
        QFile f(entry);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };
    QVERIFY(read().contains("Exec=\"/opt/VERSIA/Vozorod\"\n"));
    QVERIFY(read().contains("Hidden=false\n"));
    dialogs.clear();
    dialogs.answers << false;
    w.Disattivaiconaalla1Click();
    QVERIFY(read().contains("Hidden=false\n")); // No leaves it
    dialogs.answers << true;
    w.Disattivaiconaalla1Click();
    QVERIFY(read().contains("Hidden=true\n"));
    QVERIFY(read().contains("Exec=\"/opt/VERSIA/Vozorod\"\n")); // the entry stays, turned off
    // A system folder that can't be made (even by root: a file stands there): the user's own.
    QFile blocker(dir.filePath("blocked"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The folder wanted is now blocked/autostart, which can't be made beneath a plain file, so the
    // choice falls to the user's folder.
    qputenv("XDG_CONFIG_DIRS", dir.filePath("blocked").toUtf8());
    QCOMPARE(autostart::entryPath("/opt/VERSIA/Vozorod"), dir.filePath("user/autostart/versia-vozorod.desktop"));
    // A path with characters the entry's quoting must escape.
    QString error;
    QVERIFY(autostart::enable("/opt/V$R \"S\"\\A 100%/Vozorod", &error));
    QFile user(dir.filePath("user/autostart/versia-vozorod.desktop"));
    QVERIFY(user.open(QIODevice::ReadOnly));
    // In the file, "$" and the quote each gain two backslashes, the one backslash becomes four,
    // and "%" becomes "%%".
    QVERIFY2(user.readAll().contains("Exec=\"/opt/V\\\\$R \\\\\"S\\\\\"\\\\\\\\A 100%%/Vozorod\"\n"), "escaping");
    w.closing = true;
}

void tst_Vozorod::startAtLogonOfTheInstalledProgram()
{
#ifdef Q_OS_WIN
    QSKIP("Windows starts Vozorod at logon from the user's Run key, not from an autostart entry");
#endif
    // Installed by the package: the menu's entry, copied under its own name, starts it.
    QTemporaryDir dir;
    qputenv("XDG_CONFIG_DIRS", dir.filePath("system").toUtf8());
    qputenv("XDG_CONFIG_HOME", dir.filePath("user").toUtf8());
    QVERIFY(QDir().mkpath(dir.filePath("usr/share/applications")));
    // Built to exercise the rewriting: a Hidden=true that must be replaced, and a second group
    // that must come through without the autostart keys.
    const QByteArray menuEntry = "[Desktop Entry]\nType=Application\nName=Vozorod\nExec=Vozorod\nIcon=vozorod\n"
                                 "Hidden=true\n\n[Desktop Action other]\nName=Altro\nExec=Vozorod --altro\n";
    QFile installed(dir.filePath("usr/share/applications/it.scuola.vozorod.desktop"));
    QVERIFY(installed.open(QIODevice::WriteOnly));
    installed.write(menuEntry);
    // Closed so that the content is on disk before the entry is copied.
    installed.close();
    // What an earlier start at logon wrote under our own name.
    QVERIFY(QDir().mkpath(dir.filePath("system/autostart")));
    QFile old(dir.filePath("system/autostart/versia-vozorod.desktop"));
    // An empty file is enough, as only its presence matters.
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.close();

    // The executable itself need not exist: the menu entry is looked for from its path,
    // usr/bin/../share/applications.
    const QString program = dir.filePath("usr/bin/Vozorod");
    QCOMPARE(autostart::installedEntry(program), installed.fileName());
    const QString entry = dir.filePath("system/autostart/it.scuola.vozorod.desktop");
    QCOMPARE(autostart::entryPath(program), entry);
    auto read = [&] {
        QFile f(entry);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };
    QString error;
    QVERIFY2(autostart::enable(program, &error), qPrintable(error));
    // The two keys go right after the main group's header, the old Hidden line is dropped, and the
    // other lines keep their order.
    QCOMPARE(read(), QString("[Desktop Entry]\nHidden=false\nX-GNOME-Autostart-enabled=true\nType=Application\n"
                             "Name=Vozorod\nExec=Vozorod\nIcon=vozorod\n\n[Desktop Action other]\nName=Altro\n"
                             "Exec=Vozorod --altro\n"));
    // Left in place, it would start the program a second time at logon.
    QVERIFY(!old.exists());
    QVERIFY2(autostart::disable(program, &error), qPrintable(error));
    QVERIFY(read().startsWith("[Desktop Entry]\nHidden=true\nX-GNOME-Autostart-enabled=false\nType=Application\n"));
    // Turning off builds the copy again from the menu's entry, so the keys don't pile up over
    // repeated changes.
    QCOMPARE(read().count("Hidden="), 1);
    // The menu's own entry is never touched.
    QVERIFY(installed.open(QIODevice::ReadOnly));
    QCOMPARE(installed.readAll(), menuEntry);
}

// Supplies a main with the application object that the windows and the clipboard need.
QTEST_MAIN(tst_Vozorod)
#include "tst_vozorod.moc"
