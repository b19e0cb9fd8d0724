// Vozorod's icon in a real notification area (run by with-tray.sh on Xvfb with trayer).

#include "frm_tributi.h"
#include "picklist.h"
#include "scripteddialogs.h"
#include "vozorodlist.h"

#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QtTest>

class tst_TrayIcon : public QObject
{
    Q_OBJECT
private slots:
    void iconInTheTray();
};

void tst_TrayIcon::iconInTheTray()
{
    QTRY_VERIFY_WITH_TIMEOUT(QSystemTrayIcon::isSystemTrayAvailable(), 5000);
    QTemporaryDir dir;
    QString error;
    QVERIFY(vozorodlist::write(dir.filePath("Vozorod.txt"), {"IRPEF  [$F24-100E$]"}, &error));
    ScriptedDialogs dialogs;
    qApp->setQuitOnLastWindowClosed(false);
    frm_tributi w(dir.filePath("Vozorod.txt"), "/bin/true");
    QVERIFY(w.icona_trib->isVisible());
    // Docked for real: the notification area gave the icon a place on screen.
    QTRY_VERIFY_WITH_TIMEOUT(!w.icona_trib->geometry().isEmpty(), 5000);
    QVERIFY(!w.isVisible()); // only the icon at start
    emit w.icona_trib->activated(QSystemTrayIcon::Trigger);
    QVERIFY(w.isVisible());
    QCOMPARE(w.cmb_trib->count(), 1);
    // The close button hides the window; the icon stays and the program goes on.
    QVERIFY(!w.close());
    QVERIFY(!w.isVisible());
    QVERIFY(w.icona_trib->isVisible());
    QCOMPARE(dialogs.calls.size(), 0);
}

QTEST_MAIN(tst_TrayIcon)
#include "tst_trayicon.moc"
