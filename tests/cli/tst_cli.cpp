// versia-cli as an administrator runs it.

#include "installpaths.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

struct Run {
    int code;
    QString out;
    QString err;
};

Run cli(const QStringList &args, const QString &envRoot = QString())
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("VERSIA_ROOT");
    if (!envRoot.isEmpty())
        env.insert("VERSIA_ROOT", envRoot);
    p.setProcessEnvironment(env);
    p.start(VERSIA_CLI_PATH, args);
    p.waitForFinished(60000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class tst_Cli : public QObject
{
    Q_OBJECT
private slots:
    void help();
    void badUsage_data();
    void badUsage();
    void initThenUpgrade();
    void rootFromEnvironment();
    void upgradeWithoutConnectionFile();
    void initOnUnusableRoot();
    void garbageSettings();
};

void tst_Cli::help()
{
    const Run r = cli({"--help"});
    QCOMPARE(r.code, 0);
    QVERIFY(r.out.contains("init"));
    QVERIFY(r.out.contains("upgrade"));
    QVERIFY(r.out.contains("--root"));
}

void tst_Cli::badUsage_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("no command") << QStringList{};
    QTest::newRow("unknown command") << QStringList{"frobnicate"};
    QTest::newRow("root without folder") << QStringList{"init", "--root"};
    QTest::newRow("extra argument") << QStringList{"upgrade", "now"};
}

void tst_Cli::badUsage()
{
    QFETCH(QStringList, args);
    const Run r = cli(args);
    QCOMPARE(r.code, 2);
    QVERIFY(r.out.contains("Uso:") || r.err.contains("Uso:"));
}

void tst_Cli::initThenUpgrade()
{
    QTemporaryDir dir;
    const QString drive = dir.path() + "/";
    Run r = cli({"init", "--root", dir.path()});
    QCOMPARE(r.code, 0);
    QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
    for (const QString &f : {installpaths::sysDir(drive), installpaths::databaseDir(drive),
                             installpaths::backupDir(drive), installpaths::f24OnlineDir(drive)})
        QVERIFY2(QFileInfo(f).isDir(), qPrintable(f));
    QVERIFY(r.out.contains("Creato il database " + installpaths::databaseFile(drive)));
    QCOMPARE(readFile(installpaths::connectionFile(drive)), (installpaths::databaseFile(drive) + "\r\n").toUtf8());
    QVERIFY(readFile(installpaths::settingsFile(drive)).contains("user=SYSDBA"));
    QVERIFY(r.out.contains("nessuna modifica"));
    // The password is a setting, never printed.
    QVERIFY(!r.out.contains("masterkey"));

    // Again: nothing is rebuilt or rewritten.
    const QByteArray dbBefore = readFile(installpaths::databaseFile(drive));
    r = cli({"--root", dir.path(), "init"});
    QCOMPARE(r.code, 0);
    QVERIFY(r.out.contains("Database già presente"));
    QVERIFY(!r.out.contains("Creat"));
    QCOMPARE(readFile(installpaths::databaseFile(drive)).size(), dbBefore.size());

    r = cli({"upgrade", "--root", dir.path()});
    QCOMPARE(r.code, 0);
    QVERIFY(r.out.contains("nessuna modifica"));
}

void tst_Cli::rootFromEnvironment()
{
    QTemporaryDir dir;
    const Run r = cli({"init"}, dir.path());
    QCOMPARE(r.code, 0);
    QVERIFY(QFile::exists(installpaths::databaseFile(dir.path() + "/")));
}

void tst_Cli::upgradeWithoutConnectionFile()
{
    QTemporaryDir dir;
    const Run r = cli({"upgrade", "--root", dir.path()});
    QCOMPARE(r.code, 1);
    QVERIFY(r.err.contains("File di connessione mancante"));
    QVERIFY(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

void tst_Cli::initOnUnusableRoot()
{
    QTemporaryDir dir;
    // "VERSIA" exists as a plain file: no folder can be made under it.
    QFile blocker(dir.filePath("VERSIA"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const Run r = cli({"init", "--root", dir.path()});
    QCOMPARE(r.code, 1);
    QVERIFY(r.err.contains("Impossibile creare la cartella"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{"VERSIA"});
}

void tst_Cli::garbageSettings()
{
    QTemporaryDir dir;
    const QString drive = dir.path() + "/";
    QDir().mkpath(installpaths::sysDir(drive));
    QFile ini(installpaths::settingsFile(drive));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("garbage\n");
    ini.close();
    const Run r = cli({"init", "--root", dir.path()});
    QCOMPARE(r.code, 1);
    QVERIFY(r.err.contains("Impostazioni non valide"));
    QCOMPARE(readFile(installpaths::settingsFile(drive)), QByteArray("garbage\n"));
    QVERIFY(!QFile::exists(installpaths::databaseFile(drive)));
}

QTEST_GUILESS_MAIN(tst_Cli)
#include "tst_cli.moc"
