// A test program, and whatever it starts, lives in folders of its own: the user's home,
// installation and autostart folders are never reached, even by a test that makes no
// installation and lets the programs fall back to their defaults.

#include "builtprogram.h"
#include "installpaths.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QtTest>

#ifdef Q_OS_WIN
#include <shlobj.h>
#else
#include <pwd.h>
#include <unistd.h>
#endif

namespace {

// The account's own home, as the system knows it, whatever HOME says.
QString accountHome()
{
#ifdef Q_OS_WIN
    wchar_t path[MAX_PATH];
    return SHGetFolderPathW(nullptr, CSIDL_PROFILE, nullptr, 0, path) == S_OK
               ? QDir::cleanPath(QDir::fromNativeSeparators(QString::fromWCharArray(path)))
               : QString();
#else
    const passwd *pw = getpwuid(getuid());
    return pw ? QDir::cleanPath(QFile::decodeName(pw->pw_dir)) : QString();
#endif
}

const char *const folderVariables[] = {"HOME",           "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
                                       "XDG_STATE_HOME", "XDG_CONFIG_DIRS", "XDG_RUNTIME_DIR", "VERSIA_ROOT"};

// The folder all of this program's folders are in.
QString ownBase()
{
    return QFileInfo(qEnvironmentVariable("VERSIA_ROOT")).path();
}

} // namespace

class tst_OwnFolders : public QObject
{
    Q_OBJECT
private slots:
    void foldersAreThisProgramsOwn_data();
    void foldersAreThisProgramsOwn();
    void defaultsFallBackInside();
    void startedProgramsFallBackInside();
};

void tst_OwnFolders::foldersAreThisProgramsOwn_data()
{
    QTest::addColumn<QByteArray>("name");
    for (const char *name : folderVariables)
        QTest::newRow(name) << QByteArray(name);
}

void tst_OwnFolders::foldersAreThisProgramsOwn()
{
    QFETCH(QByteArray, name);
    const QString base = ownBase();
    QVERIFY2(QFileInfo(base).fileName().startsWith("versia-test-"), qPrintable(base));
    QVERIFY2(base.startsWith(QDir::tempPath() + '/'), qPrintable(base));
    const QString value = qEnvironmentVariable(name.constData());
    QVERIFY2(QDir::isAbsolutePath(value), qPrintable(value));
    QVERIFY2(QDir::cleanPath(value).startsWith(base + '/'), qPrintable(value));
    QVERIFY2(QFileInfo(value).isDir(), qPrintable(value));
    const QString home = accountHome();
    QVERIFY(!home.isEmpty());
    QVERIFY2(QDir::cleanPath(value) != home, qPrintable(value));
    // Windows keeps the temporary folder inside the profile: there only the profile itself is out.
    if (!QDir::tempPath().startsWith(home + '/'))
        QVERIFY2(!QDir::cleanPath(value).startsWith(home + '/'), qPrintable(value));
}

void tst_OwnFolders::defaultsFallBackInside()
{
#ifdef Q_OS_WIN
    QSKIP("on Windows the programs fall back to the drive they run from, never to HOME: a test names its "
          "folder with VERSIA_ROOT");
#endif
    const QByteArray saved = qgetenv("VERSIA_ROOT");
    QCOMPARE(installpaths::computeDrive(QString()), QString::fromUtf8(saved) + '/');
    QVERIFY(QDir(QString::fromUtf8(saved)).isEmpty());
    // Without VERSIA_ROOT the programs take HOME, which is this program's too.
    qunsetenv("VERSIA_ROOT");
    const QString drive = installpaths::computeDrive(QString());
    qputenv("VERSIA_ROOT", saved);
    QCOMPARE(drive, QDir::homePath() + '/');
    QVERIFY(drive.startsWith(ownBase() + '/'));
}

void tst_OwnFolders::startedProgramsFallBackInside()
{
#ifdef Q_OS_WIN
    QSKIP("on Windows the programs fall back to the drive they run from, never to HOME: a test names its "
          "folder with VERSIA_ROOT");
#endif
    // versia-cli with no root at all, as the command-line tests start it: its installation
    // is made in this program's HOME, and the account's own folder is left as it was.
    QVERIFY2(QDir::cleanPath(QDir::homePath()) != accountHome(), "HOME is the account's own: not started");
    const QString accountInstall = accountHome() + "/VERSIA/Database/F24.FDB";
    const QFileInfo before(accountInstall);
    const bool existed = before.exists();
    const qint64 size = existed ? before.size() : -1;
    const QDateTime modified = existed ? before.lastModified() : QDateTime();

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("VERSIA_ROOT");
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(builtProgram(VERSIA_CLI_PATH), {"init"});
    QVERIFY(p.waitForFinished(120000));
    QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());

    QVERIFY(QFileInfo::exists(QDir::homePath() + "/VERSIA/Database/F24.FDB"));
    const QFileInfo after(accountInstall);
    QCOMPARE(after.exists(), existed);
    if (existed) {
        QCOMPARE(after.size(), size);
        QCOMPARE(after.lastModified(), modified);
    }
}

QTEST_GUILESS_MAIN(tst_OwnFolders)
#include "tst_ownfolders.moc"
