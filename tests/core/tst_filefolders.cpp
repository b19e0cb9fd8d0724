/*
 * Remembers a file's folder per kind and checks that asking for the start folder of that kind
 * gives it back. Where nothing was remembered, or the folder has since gone, a default folder
 * under the install directory is expected. Each test works in its own temporary root, passed as
 * the drive with a trailing slash, and makes the system directory there before the first call.
 */
#include "filefolders.h"
#include "installpaths.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

class tst_FileFolders : public QObject
{
    Q_OBJECT

private slots:
    void lastFolderComesBack_data();
    void lastFolderComesBack();
    void ownFolderWhenNoneOrGone();
};

void tst_FileFolders::lastFolderComesBack_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << "Mandati";
    // Commas, semicolons, equals signs and quotes could be taken for syntax in stored text, and
    // trimming would lose a leading blank.
    QTest::newRow("blanks and a comma") << "Esportazioni SIDI, marzo 2026";
#ifdef Q_OS_WIN
    QTest::newRow("semicolon, equals") << "a; c=d"; // Windows takes no quote in a name
#else
    QTest::newRow("quote, semicolon, equals") << "a \"b\"; c=d";
#endif
    QTest::newRow("accents") << "Città di Forlì";
    QTest::newRow("leading blank") << " spazio";
}

void tst_FileFolders::lastFolderComesBack()
{
    QFETCH(QString, name);
    QTemporaryDir root;
    const QString drive = root.path() + "/";
    QVERIFY(QDir().mkpath(installpaths::sysDir(drive)));
    const QString folder = root.filePath(name);
    const QString other = root.filePath("pdf");
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(QDir().mkpath(other));
    filefolders::remember(drive, filefolders::Kind::Pdf, other + "/riepilogo.pdf");
    filefolders::remember(drive, filefolders::Kind::Import, folder + "/lista.xls");
    // A file path goes in and its folder comes out with a slash: ".../Mandati/lista.xls" gives
    // ".../Mandati/".
    QCOMPARE(filefolders::start(drive, filefolders::Kind::Import), folder + "/");
    // Remembering one kind keeps the others.
    QCOMPARE(filefolders::start(drive, filefolders::Kind::Pdf), other + "/");
    filefolders::remember(drive, filefolders::Kind::Telematic, other + "/f.f24");
    QCOMPARE(filefolders::start(drive, filefolders::Kind::Import), folder + "/");
}

void tst_FileFolders::ownFolderWhenNoneOrGone()
{
    QTemporaryDir root;
    const QString drive = root.path() + "/";
    QVERIFY(QDir().mkpath(installpaths::sysDir(drive)));
    const QString own = filefolders::start(drive, filefolders::Kind::Import);
    QCOMPARE(own, installpaths::installDir(drive) + "Importazioni/");
    QVERIFY(QDir(own).exists());
    const QString gone = root.filePath("via");
    QVERIFY(QDir().mkpath(gone));
    filefolders::remember(drive, filefolders::Kind::Import, gone + "/x.xls");
    // The stored path now leads nowhere, so start must fall back to the default.
    QVERIFY(QDir(gone).removeRecursively());
    QCOMPARE(filefolders::start(drive, filefolders::Kind::Import), own);
}

QTEST_GUILESS_MAIN(tst_FileFolders)
#include "tst_filefolders.moc"
