// versia-cli as an administrator runs it.

#include "datamodule.h"
#include "f24form.h"
#include "installpaths.h"
#include "pdftext.h"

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
    void f24FileAndPdf();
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

void tst_Cli::f24FileAndPdf()
{
    QTemporaryDir dir;
    const QString drive = dir.path() + "/";
    QCOMPARE(cli({"init", "--root", dir.path()}).code, 0);
    {
        // Only one process opens an embedded database at a time: this one closes before the command runs.
        DataModule d;
        d.db.setDatabaseName(installpaths::databaseFile(drive));
        d.db.connect();
        d.runCommand("UPDATE ente SET cf='97000000001', denom='SCUOLA', dnasc_dir='1970-03-15', cogn_dir='ROSSI', "
                     "nome_dir='MARIA'");
        F24Form form;
        form.clearFields();
        form.setText("mke_data", "16/03/2026");
        form.setText("edt_111", "100E");
        form.setText("edt_141", "12,5");
        form.setId(d.runCommand("INSERT INTO f24(data) VALUES('2026-03-16') RETURNING id").value(0).toString());
        d.runCommand(F24Form::updateSql(), form.updateParameters());
    }
    const QString file = dir.filePath("uno.f24");
    Run r = cli({"--root", dir.path(), "f24", "file", "--id", "1", "--out", file});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    QCOMPARE(bytes.size(), 7600);
    QCOMPARE(bytes.mid(3800 + 1792, 15), QByteArray("000000000001250"));

    const QString copies = dir.filePath("copie.pdf");
    r = cli({"--root", dir.path(), "f24", "pdf", "--id", "1", "--copies", "--nome-ds", "--out", copies});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QCOMPARE(pdfPages(copies), 3);
    QVERIFY(pdfText(copies).contains("COPIA PER IL SOGGETTO CHE EFFETTUA IL VERSAMENTO"));
    const QString two = dir.filePath("due.pdf");
    r = cli({"--root", dir.path(), "f24", "pdf", "--id", "1,1", "--out", two});
    QCOMPARE(r.code, 0);
    QCOMPARE(pdfPages(two), 2);
    QVERIFY(!pdfText(two).contains("COPIA PER"));

    r = cli({"--root", dir.path(), "f24", "pdf", "--id", "99", "--out", dir.filePath("x.pdf")});
    QCOMPARE(r.code, 1);
    QVERIFY(r.err.contains("non trovato"));
    QVERIFY(!QFile::exists(dir.filePath("x.pdf")));
    QCOMPARE(cli({"--root", dir.path(), "f24", "file", "--id", "1,2", "--out", file}).code, 2);
    QCOMPARE(cli({"--root", dir.path(), "f24", "pdf", "--id", "uno", "--out", file}).code, 2);
}

QTEST_GUILESS_MAIN(tst_Cli)
#include "tst_cli.moc"
