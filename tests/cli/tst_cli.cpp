// versia-cli as an administrator runs it.

#include "builtprogram.h"
#include "datamodule.h"
#include "f24eparchive.h"
#include "f24epform.h"
#include "f24form.h"
#include "f24online.h"
#include "installpaths.h"
#include "pdftext.h"
#include "sidiexport.h"
#include "schemaupgrade.h"
#include "settings.h"
#include "testinstall.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTcpServer>
#include <QThread>
#include <QTemporaryDir>
#include <QtTest>


#include <sys/stat.h>
#ifdef Q_OS_LINUX
#include <sys/inotify.h>
#include <unistd.h>
#endif

// Windows has no pdftotext: there the wine check reads a PDF's text from outside.
#ifdef Q_OS_WIN
#define VERIFY_PDF_TEXT(condition)
#else
// On Windows the argument vanishes before compilation, so the condition is never evaluated there.
// Nothing a test depends on, such as a run of the program, may stand inside it.
#define VERIFY_PDF_TEXT(condition) QVERIFY(condition)
#endif

namespace {

// What one run left behind: code is the exit code, or -1 when the process crashed or was killed,
// and out and err are the two streams decoded as UTF-8 with "\n" line ends.
struct Run {
    int code;
    QString out;
    QString err;
};

// Starts the program and returns without waiting, so a test can kill it or let several run side by
// side; finished() collects the result. An empty envRoot or lockDir means that variable isn't set
// by the test.
void startCli(QProcess &p, const QStringList &args, const QString &envRoot = QString(), const QString &lockDir = QString())
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A VERSIA_ROOT in the shell that runs the tests would otherwise reach the program and could
    // point it at a real installation. After this line only envRoot can set it.
    env.remove("VERSIA_ROOT");
    if (!envRoot.isEmpty())
        env.insert("VERSIA_ROOT", envRoot);
    if (!lockDir.isEmpty())
        env.insert("FIREBIRD_LOCK", QDir::toNativeSeparators(lockDir));
    p.setProcessEnvironment(env);
    p.start(builtProgram(VERSIA_CLI_PATH), args);
}

// What the program wrote, lines ended by "\n": a Windows console program ends them by CR LF.
QString linesOf(const QByteArray &written)
{
    QString text = QString::fromUtf8(written);
#ifdef Q_OS_WIN
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
#endif
    return text;
}

// Waits up to two minutes, then takes both streams whole. A process ended by a crash or a kill has
// no exit code of its own; -1 stands for it, which none of the expected codes equals.
Run finished(QProcess &p)
{
    p.waitForFinished(120000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, linesOf(p.readAllStandardOutput()),
            linesOf(p.readAllStandardError())};
}

// A path as the program shows it to the user.
QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Waits for the program through finished() before returning. The tests count on this: once the
// child process has ended it no longer holds the embedded database, and the test may open the file
// itself.
Run cli(const QStringList &args, const QString &envRoot = QString())
{
    QProcess p;
    startCli(p, args, envRoot);
    return finished(p);
}

// A missing or unreadable file gives the same empty bytes as an empty one. Where the difference
// matters, a test has to check existence separately.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Makes the missing folders first, so a test can place a connection file before init has ever made
// Sys. An existing file is cut to nothing and rewritten. By default a failing QVERIFY leaves only
// this helper: the test is marked failed but its function goes on.
void writeFile(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// Reads through Settings::load and not from the file's text, so the tests compare the key in
// effect, as a DataModule or the program would take it from that file.
QString keyIn(const QString &settingsFile)
{
    return Settings::load(settingsFile).passwordKey;
}

// Takes the first column of the first row as a number, so it serves for any select that yields one
// integer, not just count(*). It reuses the module's t_reg dataset: rows a test had open there are
// replaced.
int countIn(DataModule &d, const QString &sql)
{
    d.t_reg.setSelectText(sql);
    d.t_reg.open();
    return d.t_reg.value(0, 0).toInt();
}

// The F24 forms a database file holds, read on a connection of its own.
int f24FormsIn(const QString &db)
{
    // The module lives only inside this function. Its end closes the connection, and the file is
    // free again for the next run of the program.
    DataModule d;
    d.db.setDatabaseName(db);
    d.db.connect();
    return countIn(d, "select count(*) from f24");
}

// An installation made by init holding one stored F24, number 1.
void installWithForm(const QString &root)
{
    // The installpaths functions get the folder with a trailing slash throughout these tests,
    // while --root is given the bare folder; hence the two spellings of one path.
    const QString drive = root + "/";
    QCOMPARE(cli({"init", "--root", root}).code, 0);
    // Only one process opens an embedded database at a time: this one closes before the command runs.
    DataModule d;
    d.db.setDatabaseName(installpaths::databaseFile(drive));
    d.db.connect();
    // init has already stored the single row of ente, so it is updated, not inserted. The commands
    // that write files and PDFs take the payer's tax code, name and account from it.
    d.runCommand("UPDATE ente SET cf='97000000006', denom='SCUOLA', dnasc_dir='1970-03-15', cogn_dir='ROSSI', "
                 "nome_dir='MARIA', cc_banca='IT52K0100003245000000123456'");
    F24Form form;
    form.clear();
    form.setText("data", "16/03/2026");
    form.setText("er_trib1", "1001");
    form.setText("er_mese1", "0003");
    form.setText("er_anno1", "2026");
    form.setText("er_imp1", "12,5");
    // The row goes in with its date alone so that the database assigns the number; the form then
    // needs that number for its own update statement, which stores the other fields. Turned round,
    // the update would find no row to change.
    form.setId(d.runCommand("INSERT INTO f24(data) VALUES('2026-03-16') RETURNING id").value(0).toInt());
    d.runCommand(F24Form::updateSql(), form.updateParameters());
}

// An installation made by init holding three F24 EP forms (1 and 2 alike, both of 10/02/2026).
void installWithEpForms(const QString &root)
{
    const QString drive = root + "/";
    QCOMPARE(cli({"init", "--root", root}).code, 0);
    DataModule d;
    d.db.setDatabaseName(installpaths::databaseFile(drive));
    d.db.connect();
    d.runCommand("UPDATE ente SET cf='97000000006', denom='SCUOLA', cc_banca='IT52K0100003245000000123456'");
    // Amounts are typed the Italian way: "1.234,5" is 1234.50, later expected as 123450 cents in
    // the file and 1234,50 in the summary. The two equal forms add 20,00 to code 100E, or 10,00
    // when duplicates are skipped.
    const std::tuple<const char *, const char *, const char *> forms[] = {
        {"10/02/2026", "100E", "10"}, {"10/02/2026", "100E", "10"}, {"12/03/2026", "381E", "1.234,5"}};
    for (const auto &[date, code, amount] : forms) {
        F24EpForm form;
        form.clear(QDate(2026, 1, 1));
        form.setText("data", date);
        form.setText("sez1", "F) ERARIO");
        form.setText("trib1", code);
        form.setText("imp1", amount);
        F24EpArchive(d).insert(form);
    }
}

// Names removed from a folder while it was watched (Linux: inotify); a file replaced by
// a rename over it is not among them.
class RemovalWatch
{
public:
    // Removals count from this moment, so the watch has to exist before the program starts.
    // IN_NONBLOCK lets removed() take what has queued up and stop; a blocking descriptor would
    // wait there for a further event that may never come.
    explicit RemovalWatch(const QString &dir)
    {
#ifdef Q_OS_LINUX
        m_fd = inotify_init1(IN_NONBLOCK);
        inotify_add_watch(m_fd, QFile::encodeName(dir).constData(), IN_DELETE);
#else
        Q_UNUSED(dir);
#endif
    }
    ~RemovalWatch()
    {
#ifdef Q_OS_LINUX
        close(m_fd);
#endif
    }
    // False outside Linux, where m_fd stays -1, and when the system gave no descriptor. Callers
    // ask first, because removed() would then return an empty list that looks like a good result.
    bool available() const { return m_fd >= 0; }
    QStringList removed()
    {
        QStringList names;
#ifdef Q_OS_LINUX
        // The kernel fills the buffer with whole event records, read in place through a cast, so
        // the array needs the alignment of inotify_event and not just that of char.
        alignas(inotify_event) char buf[4096];
        ssize_t n;
        while ((n = read(m_fd, buf, sizeof buf)) > 0) {
            for (char *p = buf; p < buf + n;) {
                const auto *e = reinterpret_cast<const inotify_event *>(p);
                if (e->len)
                    names << QFile::decodeName(e->name);
                // Records differ in length: len bytes of name, padding included, follow the fixed
                // part. Stepping by the struct's size alone would land inside the name and read
                // its letters as an event.
                p += sizeof(inotify_event) + e->len;
            }
        }
#endif
        return names;
    }

private:
    int m_fd = -1;
};

// Hidden names are listed as well, so a leftover temporary file that starts with a dot can't go
// unnoticed, and sorting lets the tests compare whole lists. A folder that doesn't exist gives an
// empty list, just like an empty one.
QStringList entriesOf(const QString &dir)
{
    return QDir(dir).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden, QDir::Name);
}

} // namespace

// Qt Test calls the private slots in the order declared, and a slot with a _data partner once for
// each row. The tests that need an installation make it in a temporary folder; f24epRefusals alone
// shares one among its rows. So a single test or row can be run by itself.
class tst_Cli : public QObject
{
    Q_OBJECT
private slots:
    void help_data();
    void help();
    void badUsage_data();
    void badUsage();
    void initThenUpgrade();
    void initProtectsSettings();
    void initOnOfficeWorkstation();
    void initKilled_data();
    void initKilled();
    void rootFromEnvironment();
    void upgradeWithoutConnectionFile();
    void connectFailuresExplained_data();
    void connectFailuresExplained();
    void initOnUnusableRoot();
    void garbageSettings_data();
    void garbageSettings();
    void f24FileAndPdf();
    void pdfReplacedWhole_data();
    void pdfReplacedWhole();
    void upgradeRaceThroughServer();
    void f24epCommands();
    void checkCommand();
    void officialTablesUpdatedAndUsed();
    void f24epRefusals_data();
    void f24epRefusals();
    void importSidi();
    void connectionLine();
    void backupAndRestore();
    void servicesEndCleanly();
    void newerSchemaRefused_data();
    void newerSchemaRefused();
    void outputsNeverDestroyInputs_data();
    void outputsNeverDestroyInputs();
    void unusableDatabaseExplainedAndReplaced_data();
    void unusableDatabaseExplainedAndReplaced();
    void produceF24AndEp();
    void produceLeavesOutWhatWasProduced();
    void produceRefusals_data();
    void produceRefusals();
    void importRefusals_data();
    void importRefusals();
};

void tst_Cli::help_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("alone") << QStringList{"--help"};
    QTest::newRow("short") << QStringList{"-h"};
    QTest::newRow("after a command") << QStringList{"f24", "--help"};
}

void tst_Cli::help()
{
    QFETCH(QStringList, args);
    const Run r = cli(args);
    // Help counts as an answer, not as a mistake: exit code 0, text on standard output and nothing
    // on standard error, even after "f24", whose required options are missing here.
    QCOMPARE(r.code, 0);
    QVERIFY(r.out.contains("init"));
    QVERIFY(r.out.contains("upgrade"));
    QVERIFY(r.out.contains("--root"));
    QCOMPARE(r.err, QString());
}

// Each row breaks a rule of the command line that can be judged from the words alone. The test
// expects code 2 for all of them without any installation, so a refusal that needs a database or
// an existing file belongs in another test.
void tst_Cli::badUsage_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("no command") << QStringList{};
    QTest::newRow("only the folder") << QStringList{"--root", "/tmp"};
    QTest::newRow("unknown command") << QStringList{"frobnicate"};
    QTest::newRow("import without source") << QStringList{"import", "--file", "x.xlsx"};
    QTest::newRow("import, unknown source") << QStringList{"import", "--source", "excel", "--file", "x.xlsx"};
    QTest::newRow("import, file source without file") << QStringList{"import", "--source", "sidi"};
    QTest::newRow("import, unknown model") << QStringList{"import", "--source", "sidi", "--file", "x", "--model", "x"};
    QTest::newRow("import, range for a source without one") << QStringList{"import", "--source", "sidi", "--file", "x", "--from", "5", "--to", "9"};
    QTest::newRow("import, year not a number") << QStringList{"import", "--source", "axios", "--file", "x", "--year", "20a6"};
    QTest::newRow("root without folder") << QStringList{"init", "--root"};
    QTest::newRow("root given twice") << QStringList{"--root", "/a", "init", "--root", "/b"};
    // The word after --root is itself an option, so the folder counts as missing. The run must
    // neither take "--help" as a folder's name nor print the help and succeed.
    QTest::newRow("root's value is an option") << QStringList{"--root", "--help", "init"};
    QTest::newRow("extra argument") << QStringList{"upgrade", "now"};
    QTest::newRow("unknown option") << QStringList{"init", "--force"};
    QTest::newRow("another command's option") << QStringList{"upgrade", "--id", "1"};
    QTest::newRow("f24 without what") << QStringList{"f24", "--id", "1", "--out", "x.pdf"};
    QTest::newRow("f24 unknown what") << QStringList{"f24", "mail", "--id", "1", "--out", "x.pdf"};
    // An option that needs a value must not swallow the option after it: taken literally, this
    // line would write a file called "--id" and leave "1" as a stray word.
    QTest::newRow("value is another option") << QStringList{"f24", "pdf", "--out", "--id", "1"};
    QTest::newRow("id's value is an option") << QStringList{"f24", "pdf", "--id", "--out", "x.pdf"};
    QTest::newRow("value missing at the end") << QStringList{"f24", "file", "--id", "1", "--out"};
    QTest::newRow("repeated option") << QStringList{"f24", "file", "--id", "1", "--id", "2", "--out", "x.f24"};
    QTest::newRow("repeated flag") << QStringList{"f24", "pdf", "--id", "1", "--copies", "--copies", "--out", "x.pdf"};
    QTest::newRow("missing --out") << QStringList{"f24", "pdf", "--id", "1"};
    QTest::newRow("missing --id") << QStringList{"f24", "file", "--out", "x.f24"};
    QTest::newRow("printing flag for the file") << QStringList{"f24", "file", "--id", "1", "--copies", "--out", "x.f24"};
    QTest::newRow("id not a number") << QStringList{"f24", "pdf", "--id", "uno", "--out", "x.pdf"};
    QTest::newRow("empty id in the list") << QStringList{"f24", "pdf", "--id", "1,,2", "--out", "x.pdf"};
    // A telematic file carries a single form, so a list of numbers is refused here. The same list
    // is good for "f24 pdf", where each form gets its own page.
    QTest::newRow("two forms in one file") << QStringList{"f24", "file", "--id", "1,2", "--out", "x.f24"};
    QTest::newRow("stray word after f24 what") << QStringList{"f24", "pdf", "extra", "--id", "1", "--out", "x.pdf"};
    // Qt's own options are no options of this program.
    QTest::newRow("Qt's platform option") << QStringList{"init", "-platform", "x"};
    QTest::newRow("Qt's session option") << QStringList{"upgrade", "-session", "x"};
}

void tst_Cli::badUsage()
{
    QFETCH(QStringList, args);
    // The folder is handed over through VERSIA_ROOT, because adding --root would change the very
    // arguments being tested. A run that wrongly went ahead would leave its traces in this folder,
    // where the last check looks.
    QTemporaryDir dir;
    // Refused before anything is touched: no folder, no output file.
    const Run r = cli(args, dir.path());
    QCOMPARE(r.code, 2);
    QVERIFY2(r.err.contains("Uso: versia-cli"), qPrintable(r.err));
    QCOMPARE(r.out, QString());
    QCOMPARE(entriesOf(dir.path()), QStringList());
}

void tst_Cli::initThenUpgrade()
{
    QTemporaryDir dir;
    const QString drive = dir.path() + "/";
    Run r = cli({"init", "--root", dir.path()});
    QCOMPARE(r.code, 0);
    // Progress is a message: standard output stays for data.
    QCOMPARE(r.out, QString());
    for (const QString &f : {installpaths::sysDir(drive), installpaths::databaseDir(drive),
                             installpaths::backupDir(drive), installpaths::f24OnlineDir(drive)})
        QVERIFY2(QFileInfo(f).isDir(), qPrintable(f));
    QVERIFY2(r.err.contains("Creato il database " + shown(installpaths::databaseFile(drive))), qPrintable(r.err));
    // The file holds one line, the path with the system's own separators, ended by CR LF on Linux
    // as well. The comparison is by bytes, so a changed line end shows.
    QCOMPARE(readFile(installpaths::connectionFile(drive)), (shown(installpaths::databaseFile(drive)) + "\r\n").toUtf8());
    QVERIFY(readFile(installpaths::settingsFile(drive)).contains("user=SYSDBA"));
    // A database just built already has the latest schema, so init finds nothing to change, with
    // the same words upgrade prints further down.
    QVERIFY(r.err.contains("nessuna modifica"));
    // The password is a setting, never printed.
    QVERIFY(!r.err.contains("masterkey"));
    // The database is built under a second name and has its final one only when complete. A build
    // file still present after success would mean that this last step, or the clean-up, was
    // missed.
    QVERIFY(!QFile::exists(installpaths::databaseBuildFile(drive)));

    // Again: nothing is rebuilt or rewritten.
    const QByteArray dbBefore = readFile(installpaths::databaseFile(drive));
    const QByteArray iniBefore = readFile(installpaths::settingsFile(drive));
    r = cli({"--root", dir.path(), "init"});
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out, QString());
    QVERIFY(r.err.contains("Database già presente"));
    // The stem covers "Creato" and "Creata" alike, so a message about anything newly made fails
    // the test, not just the one about the database.
    QVERIFY(!r.err.contains("Creat"));
    // For the database only the size is compared: merely opening a Firebird file may change
    // counters in its header. The settings are plain text that a second init has no reason to
    // touch, so they must match byte for byte.
    QCOMPARE(readFile(installpaths::databaseFile(drive)).size(), dbBefore.size());
    QCOMPARE(readFile(installpaths::settingsFile(drive)), iniBefore);

    r = cli({"upgrade", "--root", dir.path()});
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out, QString());
    QVERIFY(r.err.contains("nessuna modifica"));
}

void tst_Cli::initProtectsSettings()
{
    QTemporaryDir one, two;
#ifdef Q_OS_UNIX
    // With no umask to narrow them, the files get exactly the modes init gives.
    const mode_t saved = umask(0);
#endif
    const Run a = cli({"init", "--root", one.path()});
    const Run b = cli({"init", "--root", two.path()});
#ifdef Q_OS_UNIX
    // The mask is put back before the first check. A failing QCOMPARE returns at once, and the
    // rest of the test process would go on creating files with no mask at all.
    umask(saved);
#endif
    QCOMPARE(a.code, 0);
    QCOMPARE(b.code, 0);
    const QString drive = one.path() + "/";
#ifdef Q_OS_UNIX
    // Windows has no such modes: the data folder's access list is the installer's.
    QCOMPARE(QFileInfo(installpaths::settingsFile(drive)).permissions(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    // The settings hold the key and are for their owner alone (0600); the connection file is
    // readable by everyone (0644). Qt reports the owner's bits twice, as Owner and as User, when
    // the file belongs to whoever runs the test, hence the doubled flags.
    QCOMPARE(QFileInfo(installpaths::connectionFile(drive)).permissions(),
             QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser | QFile::ReadGroup | QFile::ReadOther);
#endif

    // A database of its own gets a key of its own: 32 random bytes, another on every installation.
    const QString key = keyIn(installpaths::settingsFile(drive));
    // With AbortOnBase64DecodingErrors a malformed text decodes to nothing, so a size of 32 proves
    // both that the key is valid base64 and that it has its full length. In the settings such a
    // key takes 44 characters.
    QCOMPARE(QByteArray::fromBase64(key.toLatin1(), QByteArray::AbortOnBase64DecodingErrors).size(), 32);
    QVERIFY(key != Settings::defaultKey());
    QVERIFY(key != keyIn(installpaths::settingsFile(two.path() + "/")));
    QVERIFY(!a.err.contains(key));
}

void tst_Cli::initOnOfficeWorkstation()
{
    // The connection file names the office's server: no local database, no key of its own.
    QTemporaryDir dir;
    const QString drive = dir.path() + "/";
    // The server is this same machine on a port where nothing answers: the connection is refused
    // at once, and the test needs neither a network nor a timeout.
    const QByteArray line = "127.0.0.1/1:/srv/VERSIA/Database/F24.FDB\r\n";
    writeFile(installpaths::connectionFile(drive), line);
    const Run r = cli({"init", "--root", dir.path()});
    QCOMPARE(r.code, 1); // nothing listens on port 1
    QVERIFY(r.err.contains("Connessione al database fallita!"));
    QVERIFY(r.err.contains("nessun database locale"));
    QVERIFY(r.err.contains("[security] key"));
    QCOMPARE(entriesOf(installpaths::databaseDir(drive)), QStringList());
    // Values protected with one workstation's key have to be readable on the others, so init must
    // not invent a key here. The settings stay on the default, and the message points to
    // "[security] key" as the entry to fill in.
    QCOMPARE(keyIn(installpaths::settingsFile(drive)), Settings::defaultKey());
    QCOMPARE(readFile(installpaths::connectionFile(drive)), line);

    // An existing key is never replaced, whatever the connection says.
    writeFile(installpaths::settingsFile(drive), "[security]\nkey=chiave-ufficio\n");
    QFile::remove(installpaths::connectionFile(drive));
    // With the connection file gone, init builds a local database, the very case in which
    // initProtectsSettings sees a new key made. The key already in the settings wins, and the file
    // keeps every byte.
    QCOMPARE(cli({"init", "--root", dir.path()}).code, 0);
    QCOMPARE(readFile(installpaths::settingsFile(drive)), QByteArray("[security]\nkey=chiave-ufficio\n"));
}

void tst_Cli::initKilled_data()
{
    QTest::addColumn<int>("afterMs"); // how long the half-built database exists before the kill
    // The delays aim at different stages but guarantee none of them. On a fast machine the build
    // may be over before the kill, which the test accepts: the final file must then be complete.
    QTest::newRow("as the build starts") << 0;
    QTest::newRow("while the data goes in") << 300;
    QTest::newRow("later") << 900;
}

void tst_Cli::initKilled()
{
    // Kills init at a chosen moment and checks two promises: a database under its final name is
    // usable, and a second init recovers from whatever was left behind with no help from the user.
    QFETCH(int, afterMs);
    QTemporaryDir dir;
    const QString drive = dir.path() + "/";
    const QString temp = installpaths::databaseBuildFile(drive);
    const QString db = installpaths::databaseFile(drive);
    {
        // The engine's shared lock files of a process killed in the middle of them may stay
        // held: the victim gets lock files of its own, which no other process ever uses.
        // Once it is dead nobody has the database open, so the next init can use the usual ones.
        // Windows frees a killed process's locks itself, and names them whatever the folder.
        QTemporaryDir locks;
        QProcess p;
#ifdef Q_OS_WIN
        startCli(p, {"init", "--root", dir.path()});
#else
        startCli(p, {"init", "--root", dir.path()}, QString(), locks.path());
#endif
        QVERIFY(p.waitForStarted());
        QElapsedTimer guard;
        guard.start();
        // Looks every 2 ms until the build file appears, and gives up when the program ends or a
        // minute has passed. The next check accepts the final name as well, since a quick build
        // may come and go between two looks.
        while (!QFile::exists(temp) && p.state() == QProcess::Running && guard.elapsed() < 60000)
            QThread::msleep(2);
        QVERIFY2(QFile::exists(temp) || QFile::exists(db),
                 qPrintable("init never began the database: " + linesOf(p.readAllStandardError())));
        QThread::msleep(afterMs);
        p.kill(); // SIGKILL: no clean-up of any kind
        // kill() only sends the signal and returns. The process must really be gone before the
        // database is opened below, or two processes would hold the file at once.
        p.waitForFinished();
    }
    // Under its final name a database is complete or absent.
    if (QFile::exists(db)) {
        // This connection belongs to the branch and closes with it, before the second init opens
        // the same file.
        DataModule d;
        d.db.setDatabaseName(db);
        d.db.connect();
        QVERIFY(countIn(d, "select count(*) from comuni") > 0);
    }
    const Run r = cli({"init", "--root", dir.path()});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QVERIFY(!QFile::exists(temp));
    DataModule d;
    d.db.setDatabaseName(db);
    d.db.connect();
    QVERIFY(countIn(d, "select count(*) from comuni") > 0);
    QVERIFY(countIn(d, "select count(*) from regioni") > 0);
    QVERIFY(countIn(d, "select count(*) from modalita") > 0);
    // run() returns the statements it had to execute. An empty list shows that the recovered
    // database is not just filled but already at the latest schema.
    QCOMPARE(SchemaUpgrade(d).run(), QStringList());
}

void tst_Cli::rootFromEnvironment()
{
    QTemporaryDir dir;
    // No --root among the arguments: VERSIA_ROOT alone decides where the installation goes.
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
    // upgrade works on an installation that exists and must not begin one: not even the folders
    // init would make may appear after the refusal.
    QVERIFY(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

void tst_Cli::connectFailuresExplained_data()
{
    QTest::addColumn<bool>("silentServer");
    QTest::addColumn<QString>("why");
    // The one second in this message comes from the test itself, which writes connect_timeout=1
    // into the settings. With another value there, both the number and the singular "secondo"
    // would have to change.
    QTest::newRow("a server that never answers") << true << "non ha risposto entro 1 secondo";
    QTest::newRow("the file held by another program") << false << "è già in uso da VERSIA o da un altro programma";
}

void tst_Cli::connectFailuresExplained()
{
    QFETCH(bool, silentServer);
    QFETCH(QString, why);
    TestInstall inst;
    inst.create();
    QTcpServer silent; // takes connections, never says a word
    // Declared out here and not in the branch that connects it, because it has to keep the file
    // open while the program runs. Closed too early, the program would simply find the database
    // free.
    DataModule holder;
    QString connection = inst.databaseFile();
    if (silentServer) {
        // The system completes connections to a listening socket even though nobody accepts them
        // here. The program is therefore connected and waits for an answer that never comes, the
        // case only a timeout can end; a closed port would fail at once.
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        connection = QString("127.0.0.1/%1:/x.fdb").arg(silent.serverPort());
    } else {
        holder.db.setDatabaseName(connection);
        holder.db.connect();
    }
    writeFile(installpaths::connectionFile(inst.drive()), (connection + "\r\n").toUtf8());
    writeFile(installpaths::settingsFile(inst.drive()), "[database]\nconnect_timeout=1\n");
    const Run r = cli({"upgrade", "--root", inst.drive()});
    QCOMPARE(r.code, 1);
    QCOMPARE(r.out, QString());
    QVERIFY2(r.err.startsWith("Connessione al database fallita!\n"), qPrintable(r.err));
    QVERIFY2(r.err.contains(why), qPrintable(r.err));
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
    // The blocking file is still the only entry: the failed init hasn't put anything beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{"VERSIA"});
}

void tst_Cli::garbageSettings_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");
    QTest::newRow("garbage") << QByteArray("garbage\n") << "Impostazioni non valide";
    // What a write cut short leaves: never taken for the defaults and their public key.
    QTest::newRow("empty") << QByteArray() << "è vuoto: rimetterlo da una copia";
    // A file with nothing but line ends has a size and still no setting in it, so it gets the same
    // answer as an empty one.
    QTest::newRow("blank lines") << QByteArray("\r\n\r\n") << "è vuoto: rimetterlo da una copia";
    // Read whole into memory, a file of gigabytes would fill it.
    QTest::newRow("absurdly large") << QByteArray(2 * 1024 * 1024, '#') << "non è un file di impostazioni (troppo grande)";
    // FOLDER and FIFO are not contents but signals: garbageSettings then puts a folder or a named
    // pipe where the settings file should be.
    QTest::newRow("a folder") << QByteArray("FOLDER") << "non è un file di impostazioni (non è un file)";
#ifdef Q_OS_UNIX
    QTest::newRow("a FIFO") << QByteArray("FIFO") << "non è un file di impostazioni (non è un file)";
#endif
}

void tst_Cli::garbageSettings()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString drive = dir.path() + "/";
    QDir().mkpath(installpaths::sysDir(drive));
    const QString path = installpaths::settingsFile(drive);
    if (content == "FOLDER") {
        QVERIFY(QDir().mkpath(path));
#ifdef Q_OS_UNIX
    } else if (content == "FIFO") {
        // Opening a pipe for reading waits until somebody writes to it. A program that opened the
        // settings before looking at what kind of file they are would hang here, not report an
        // error.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
#endif
    } else {
        QFile ini(path);
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write(content);
        ini.close();
    }
    const Run r = cli({"init", "--root", dir.path()});
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    QVERIFY2(r.err.contains(shown(path)), qPrintable(r.err));
    // Only an ordinary file is read back. On the pipe, readFile() would block and hang the test
    // itself.
    if (QFileInfo(path).isFile())
        QCOMPARE(readFile(path), content);
    // The settings are judged before the database is built, so a refused file leaves no database
    // behind that was made with other settings than the intended ones.
    QVERIFY(!QFile::exists(installpaths::databaseFile(drive)));
}

void tst_Cli::f24FileAndPdf()
{
    QTemporaryDir dir;
    // The installation holds form 1 alone, so every number asked for below is either that form or
    // one that doesn't exist.
    installWithForm(dir.path());
    const QString file = dir.filePath("uno.f24");
    Run r = cli({"--root", dir.path(), "f24", "file", "--id", "1", "--out", file});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QCOMPARE(r.out, QString());
    QCOMPARE(r.err, "File telematico scritto (tracciato A): " + shown(file) + "\n");
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // Four records of 1900 bytes make 7600, so the third starts at offset 3800. Offsets here count
    // from 0, while the positions in the checker's messages count from 1: offset 3800 + 1792 is
    // "record 3 position 1793".
    QCOMPARE(bytes.size(), 7600);
    // This byte tells the layout: A when no option is given, 3 after "--layout 3" further down.
    QCOMPARE(bytes.at(3800 + 89), 'A');
    // The form was filled with "12,5", that is 12.50 or 1250 cents, written in 15 digits with
    // zeros on the left.
    QCOMPARE(bytes.mid(3800 + 1792, 15), QByteArray("000000000001250"));
    // The checker reads back what was written.
    r = cli({"check", file});
    QVERIFY2(r.code == 0, qPrintable(r.out + r.err));
    // check prints its findings on standard output, so silence there together with code 0 means it
    // found none.
    QCOMPARE(r.out, QString());

    // The older layout by option; an unknown one is a usage error and writes nothing.
    const QString old = dir.filePath("vecchio.f24");
    r = cli({"--root", dir.path(), "f24", "file", "--id", "1", "--layout", "3", "--out", old});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QCOMPARE(readFile(old).at(3800 + 89), '3');
    QCOMPARE(cli({"check", old}).code, 0);
    r = cli({"--root", dir.path(), "f24", "file", "--id", "1", "--layout", "B", "--out", dir.filePath("b.f24")});
    QCOMPARE(r.code, 2);
    QVERIFY(r.err.contains("Tracciato sconosciuto: B"));
    QVERIFY(!QFile::exists(dir.filePath("b.f24")));

    const QString copies = dir.filePath("copie.pdf");
    r = cli({"--root", dir.path(), "f24", "pdf", "--id", "1", "--copies", "--nome-ds", "--out", copies});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QCOMPARE(r.out, QString());
    QCOMPARE(r.err, "PDF scritto: " + shown(copies) + "\n");
    QCOMPARE(pdfPages(copies), 3);
    VERIFY_PDF_TEXT(pdfText(copies).contains("COPIA PER IL SOGGETTO CHE EFFETTUA IL VERSAMENTO"));
    const QString two = dir.filePath("due.pdf");
    // Form 1 is asked for twice and gives two pages: repeated numbers are not merged. Without
    // --copies each form takes one page, where the run before gave three, and the copies' heading
    // is missing.
    r = cli({"--root", dir.path(), "f24", "pdf", "--id", "1,1", "--out", two});
    QCOMPARE(r.code, 0);
    QCOMPARE(pdfPages(two), 2);
    VERIFY_PDF_TEXT(!pdfText(two).contains("COPIA PER"));

    r = cli({"--root", dir.path(), "f24", "pdf", "--id", "99", "--out", dir.filePath("x.pdf")});
    QCOMPARE(r.code, 1);
    QVERIFY(r.err.contains("non trovato"));
    // The number is looked up before anything is left at the target, so an unknown form doesn't
    // produce an empty or half-made PDF.
    QVERIFY(!QFile::exists(dir.filePath("x.pdf")));

    // A file that can't be written is named, once.
    r = cli({"--root", dir.path(), "f24", "file", "--id", "1", "--out", dir.filePath("missing/uno.f24")});
    QCOMPARE(r.code, 1);
    QCOMPARE(r.err, "Impossibile scrivere " + shown(dir.filePath("missing/uno.f24"))
                        + ": il file o la sua cartella non si possono aprire (la cartella esiste?)\n");
}

// What the checker says about a damaged file, and when it cannot read one.
void tst_Cli::checkCommand()
{
    QTemporaryDir dir;
    installWithEpForms(dir.path());
    const QString file = dir.filePath("ep.f24");
    QCOMPARE(cli({"--root", dir.path(), "f24ep", "file", "--id", "3", "--out", file}).code, 0);
    QByteArray bytes = readFile(file);
    // Offset 14 is the last of the amount's 15 digits: 123450 cents becomes 123451. The other
    // balance stays as it was, and the checker has to notice that 1.234,51 and 1.234,50 disagree.
    bytes[3800 + 1792 + 14] = '1'; // the final balance a cent off
    // Offset 50 of the first record is position 51 in the message, and a tab is byte 0x09. A
    // damaged byte in an early record and one in a late record also show that checking goes on
    // after the first finding.
    bytes[50] = '\t';
    const QString damaged = dir.filePath("danneggiato.f24");
    QFile out(damaged);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    out.close();
    Run r = cli({"check", damaged});
    QCOMPARE(r.code, 1);
    const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
    // Findings go to standard output, one to a line and in the file's order, so another program
    // can read them. The tables used and the number of findings go to standard error, compared
    // further down.
    QCOMPARE(lines, (QStringList{"record 1 position 51: carattere non ammesso nel file (byte 0x09)",
                                 "record 3 position 1793: saldo finale 1.234,51 diverso dal saldo 1.234,50"}));
    // No installation to open: the tables the program ships judge.
    QCOMPARE(r.err, QString::fromUtf8("Tabelle dei codici fornite con il programma: TABELLA_EREL_11_11_2025.xlsx "
                                      "(aggiornamento: 11/11/2025), Causali_INPS_08_09_2025.xls (aggiornamento: "
                                      "08/09/2025)\n2 rilievi: ")
                        + shown(damaged) + "\n");

    r = cli({"check", dir.filePath("nessuno.f24")});
    // For check, code 2 also covers a file that could not be read, while 1 means it was read and
    // found wrong. A script can so tell a bad file from one never judged.
    QCOMPARE(r.code, 2);
    QVERIFY(r.err.contains("non esiste"));
    r = cli({"check", dir.path()});
    QCOMPARE(r.code, 2);
    QCOMPARE(r.out, QString());
    r = cli({"check"});
    QCOMPARE(r.code, 2);
}

// An office loads a newer table it downloaded; older ones and other files are refused;
// the checker then judges by the installation's tables.
void tst_Cli::officialTablesUpdatedAndUsed()
{
    QTemporaryDir dir;
    installWithForm(dir.path());
    const QString shipped = QFINDTESTDATA("../../import/official/TABELLA_EREL_11_11_2025.xlsx");
    const QString newer = dir.filePath("TABELLA_EREL_03_02_2026.xlsx");
    // The update's date is taken from the file's name, so a copy of the shipped table under a
    // later name counts as newer although its contents are the same. No second real table is
    // needed.
    QVERIFY(QFile::copy(shipped, newer));
    Run r = cli({"--root", dir.path(), "codici", "aggiorna", newer});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QCOMPARE(r.err, QString("Letti 1489 codici tributo da TABELLA_EREL_03_02_2026.xlsx (aggiornamento: 03/02/2026).\n"));
    QCOMPARE(r.out, QString());
    // The shipped one is older now; a file that is no table; a missing word.
    r = cli({"--root", dir.path(), "codici", "aggiorna", shipped, dir.filePath("VERSIA/Sys/versia.ini")});
    // Two files in one command, both refused for different reasons. Each is judged by itself: the
    // second complaint must appear even though the first file has already failed.
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains(QString::fromUtf8("La tabella TABELLA_EREL_11_11_2025.xlsx (aggiornamento: 11/11/2025) è "
                                              "più vecchia di quella in uso, TABELLA_EREL_03_02_2026.xlsx "
                                              "(aggiornamento: 03/02/2026): nulla è cambiato.")),
             qPrintable(r.err));
    QVERIFY2(r.err.contains(QString::fromUtf8("non è una delle tabelle ufficiali dei codici F24")), qPrintable(r.err));
    // Without the word "aggiorna" the path stands where the action belongs, which is a mistake of
    // usage and not a refused table.
    QCOMPARE(cli({"--root", dir.path(), "codici", newer}).code, 2);

    // A file written by another program with an EP code in ERARIO: found, by the installation's table.
    F24Form form;
    form.clear();
    form.setText("data", "16/03/2026");
    form.setText("er_trib1", "100E");
    form.setText("er_imp1", "12,5");
    form.setText("er_tot", "12,50");
    form.setText("er_saldo", "12,50");
    form.setText("tot_gen", "12,50");
    const QVariantMap ente{{"cf", "97000000006"}, {"denom", "SCUOLA"}, {"dnasc_dir", QDate(1970, 3, 15)},
                           {"cc_banca", "IT52K0100003245000000123456"}};
    // The file is made in memory by the builder itself, with a small map in place of the ente row.
    // Nothing is stored in the installation, so the code under test comes to the checker only
    // through the file.
    const f24online::Result file = f24online::build([&](const QString &c) { return form.text(c); }, ente,
                                                    f24online::Layout::A);
    QVERIFY2(file.ok(), qPrintable(file.error));
    const QString path = dir.filePath("altro.f24");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(file.bytes);
    f.close();
    r = cli({"--root", dir.path(), "check", path});
    // 100E is one of the codes the F24 EP tests use, but the official table has no such row for
    // the ordinary form. The finding names the table of 03/02/2026: with --root it is the
    // installation's copy that judges, not the one shipped.
    QCOMPARE(r.code, 1);
    QCOMPARE(r.out, QString::fromUtf8("record 3 position 105: Sezione ERARIO, riga 1 (codice 100E): il codice non è "
                                      "nella tabella ufficiale dei codici tributo (TABELLA_EREL_03_02_2026.xlsx "
                                      "(aggiornamento: 03/02/2026))\n"));
    QVERIFY2(r.err.startsWith(QString::fromUtf8("Tabelle dei codici dell'installazione: TABELLA_EREL_03_02_2026.xlsx")),
             qPrintable(r.err));
}

void tst_Cli::f24epCommands()
{
    QTemporaryDir dir;
    installWithEpForms(dir.path());
    const QString file = dir.filePath("ep.f24");
    Run r = cli({"--root", dir.path(), "f24ep", "file", "--id", "3", "--out", file});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QCOMPARE(r.out, QString());
    QCOMPARE(r.err, "File telematico scritto: " + shown(file) + "\n");
    const QByteArray bytes = readFile(file);
    QCOMPARE(bytes.size(), 7600);
    // Form 3 is 1.234,50: the third record has it as the letter P and 15 digits of cents,
    // 000000000123450. The second record, checked next, has the same amount as text with dot and
    // comma, filled up with blanks to 15 characters.
    QCOMPARE(bytes.mid(3800 + 1772, 16), QByteArray("P000000000123450"));
    QCOMPARE(bytes.mid(1900 + 1872, 15), QByteArray("1.234,50       "));
    QCOMPARE(cli({"check", file}).code, 0);

    const QString pdf = dir.filePath("ep.pdf");
    r = cli({"--root", dir.path(), "f24ep", "pdf", "--id", "1,3", "--out", pdf});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QCOMPARE(pdfPages(pdf), 2);
    // The date's parts are matched with any blanks between them, because the gaps in the extracted
    // text depend on where the digits are printed. The same pattern must fail after --no-data,
    // which leaves the date off the form.
    VERIFY_PDF_TEXT(QRegularExpression("12\\s+03\\s+2026").match(pdfText(pdf)).hasMatch());
    r = cli({"--root", dir.path(), "f24ep", "pdf", "--id", "3", "--no-data", "--out", pdf});
    QCOMPARE(r.code, 0);
    VERIFY_PDF_TEXT(!QRegularExpression("12\\s+03\\s+2026").match(pdfText(pdf)).hasMatch());

    const QString summary = dir.filePath("riepilogo.pdf");
    r = cli({"--root", dir.path(), "f24ep", "summary", "--all-codes", "--skip-duplicates", "--out", summary});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 17); // the 16 codes, zero totals included, then the total
    // Forms 1 and 2 are alike and --skip-duplicates counts them once: 100E gives 10,00 and not
    // 20,00, and the total is 10,00 + 1234,50 = 1244,50. The amounts on standard output carry no
    // thousands dot.
    QCOMPARE(lines.first(), QString("100E\t10,00"));
    QVERIFY(lines.contains("381E\t1234,50"));
    QVERIFY(lines.contains("DM10\t0,00"));
    QCOMPARE(lines.last(), QString("TOTALE GENERALE\t1244,50"));
    VERIFY_PDF_TEXT(pdfText(summary).contains("TOTALE GENERALE"));

    // The summary of a single code has a line for each payment and then the total. Both equal
    // forms are listed here, 10,00 + 10,00 = 20,00, and form 3 is left out by its code as well as
    // by its date in March.
    r = cli({"--root", dir.path(), "f24ep", "summary", "--code", "100E", "--from", "01/01/2026", "--to", "28/02/2026",
             "--out", summary});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QCOMPARE(r.out, QString("10/02/2026\t10,00\n10/02/2026\t10,00\nTOTALE TRIBUTO\t20,00\n"));
    VERIFY_PDF_TEXT(pdfText(summary).contains("RIEPILOGO VERSAMENTI TRIBUTO [100E] dal 01/01/2026 al 28/02/2026"));
    r = cli({"--root", dir.path(), "f24ep", "summary", "--code", "100e", "--out", summary});
    QCOMPARE(r.out, QString("TOTALE TRIBUTO\t0,00\n")); // codes compare exactly
}

void tst_Cli::f24epRefusals_data()
{
    // The code tells the two kinds of refusal apart: 2 when the arguments themselves are wrong, 1
    // when they were fine and only the database could tell that the form isn't there.
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    QTest::newRow("no such form") << QStringList{"file", "--id", "9"} << 1 << "F24 EP numero 9 non trovato.";
    QTest::newRow("two forms in one file") << QStringList{"file", "--id", "1,2"} << 2 << "un F24 EP alla volta";
    QTest::newRow("flag of another command") << QStringList{"file", "--id", "1", "--no-data"} << 2 << "--no-data";
    QTest::newRow("summary of nothing") << QStringList{"summary"} << 2 << "Indicare --all-codes oppure --code.";
    QTest::newRow("both summaries") << QStringList{"summary", "--all-codes", "--code", "100E"} << 2 << "oppure";
    QTest::newRow("one date") << QStringList{"summary", "--all-codes", "--from", "01/01/2026"} << 2
                              << "Le date devono esserci entrambe o nessuna!";
    QTest::newRow("end before start") << QStringList{"summary", "--code", "100E", "--from", "02/01/2026", "--to",
                                                     "01/01/2026"}
                                      << 2 << "precedente";
    QTest::newRow("no such day") << QStringList{"summary", "--all-codes", "--from", "31/02/2026", "--to", "01/03/2026"}
                                 << 2 << "non esiste";
    QTest::newRow("skip with one code") << QStringList{"summary", "--code", "100E", "--skip-duplicates"} << 2
                                        << "--skip-duplicates";
}

void tst_Cli::f24epRefusals()
{
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, message);
    // Shared by all the rows, so init runs once and not for each of them. That works because every
    // row is refused and leaves the installation as it was; a row that stored something would
    // disturb the ones after it.
    static QTemporaryDir dir;
    static bool installed = false;
    if (!installed) {
        installWithEpForms(dir.path());
        installed = true;
    }
    const QString target = dir.filePath("out.x");
    // --out is added to every row, so that no refusal can be about a missing target, and the
    // target must not exist afterwards.
    const Run r = cli(QStringList{"--root", dir.path(), "f24ep"} + args + QStringList{"--out", target});
    QCOMPARE(r.code, code);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    QCOMPARE(r.out, QString());
    QVERIFY(!QFile::exists(target));
}

void tst_Cli::pdfReplacedWhole_data()
{
    QTest::addColumn<QStringList>("flags");
    QTest::newRow("preview layout") << QStringList{};
    QTest::newRow("three copies") << QStringList{"--copies"};
}

void tst_Cli::pdfReplacedWhole()
{
    QFETCH(QStringList, flags);
    QTemporaryDir dir;
    installWithForm(dir.path());
    // A folder apart from the installation: the only names in it are the target and whatever the
    // writer makes on its way, so both the watch and the listing below speak of the writer alone.
    QTemporaryDir outDir;
    const QString pdf = outDir.filePath("f24.pdf");
    writeFile(pdf, "old contents");
    // Set up after the old file is written and before the program runs. A writer that first
    // deleted the old PDF and then put the new one in place would be caught here, though the end
    // result looks the same.
    RemovalWatch watch(outDir.path());
    Run r = cli(QStringList{"--root", dir.path(), "f24", "pdf", "--id", "1", "--out", pdf} + flags);
    QVERIFY2(r.code == 0, qPrintable(r.err));
    // Replaced by a rename over it: never a moment without the file.
    if (watch.available())
        QCOMPARE(watch.removed(), QStringList());
    QVERIFY(readFile(pdf).startsWith("%PDF"));
    QCOMPARE(pdfPages(pdf), flags.isEmpty() ? 1 : 3);
    // Only the target is left: a temporary file the writer used has to be gone or to have become
    // the target.
    QCOMPARE(entriesOf(outDir.path()), QStringList{"f24.pdf"});

    // A target that can't be replaced (a folder in its place): the error names it, nothing is left over.
    const QString blocked = outDir.filePath("cartella.pdf");
    QVERIFY(QDir().mkpath(blocked));
    r = cli(QStringList{"--root", dir.path(), "f24", "pdf", "--id", "1", "--out", blocked} + flags);
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains(shown(blocked)), qPrintable(r.err));
    QCOMPARE(entriesOf(outDir.path()), (QStringList{"cartella.pdf", "f24.pdf"}));
    QVERIFY(entriesOf(blocked).isEmpty());
}

void tst_Cli::upgradeRaceThroughServer()
{
    const QString host = qEnvironmentVariable("VERSIA_TEST_FB_SERVER");
    if (host.isEmpty())
        QSKIP("VERSIA_TEST_FB_SERVER is unset: no Firebird server to share (scripts/test.sh starts one)");
    // Several workstations start at once on one old database through the server.
    for (int round = 0; round < 3; ++round) {
        QTemporaryDir dir;
        // The server, running as its own user, creates and writes the database there; this
        // process never opens the file itself (embedded and server must not share a file).
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                              | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                                              | QFile::WriteOther | QFile::ExeOther);
        const QString connection = host + ":" + dir.filePath("OLD.FDB");
        // A cut-down old schema, so that the upgrade has tables and columns to add. The last
        // statement makes 200 F24_EP rows by numbering the rows of a system table, which gives the
        // race data to convert and not just empty tables.
        QStringList old{
            "CREATE TABLE ENTE (DENOM VARCHAR(60), EP_ICI VARCHAR(30), INTERFACCIA VARCHAR(20))",
            "CREATE TABLE MODALITA (ID INTEGER NOT NULL PRIMARY KEY, CODICE VARCHAR(10))",
            "CREATE TABLE F24 (ID INTEGER NOT NULL PRIMARY KEY, DATA DATE, ER_TRIB1 VARCHAR(4), TOT_GEN NUMERIC(12,2))",
            "CREATE TABLE F24_EP (ID INTEGER NOT NULL PRIMARY KEY, DATA DATE, TRIB1 VARCHAR(6), IMP1 NUMERIC(12,2), "
            "TOT_IMP NUMERIC(12,2))",
            "INSERT INTO ENTE (DENOM) VALUES ('SCUOLA')",
            "INSERT INTO F24_EP (ID, DATA, IMP1, TOT_IMP) "
            "SELECT R, '2011-03-15', 1, 1 FROM (SELECT ROW_NUMBER() OVER () AS R FROM RDB$TYPES ROWS 200)"};
        TestInstall::createDatabase(connection, old);
        writeFile(installpaths::connectionFile(dir.path() + "/"), (connection + "\r\n").toUtf8());

        // All four are started before any is waited for, so that their upgrades overlap. The loop
        // that collects them runs one after the other, but by then they are all under way.
        QProcess starts[4];
        for (QProcess &p : starts)
            startCli(p, {"upgrade", "--root", dir.path()});
        QStringList executed;
        int recorded = 0;
        for (QProcess &p : starts) {
            const Run r = finished(p);
            QVERIFY2(r.code == 0, qPrintable(QString("round %1: %2").arg(round).arg(r.err)));
            executed += r.err.split('\n').filter(QRegularExpression("^Eseguito: "));
            recorded += r.err.count("Versione dello schema del database");
        }
        // Taking turns, one workstation did each statement and recorded the version; the others found it done.
        QVERIFY(!executed.isEmpty());
        // A set drops repeats, so equal sizes mean that no statement was executed twice, whichever
        // of the four processes ran it.
        QCOMPARE(executed.size(), QSet<QString>(executed.begin(), executed.end()).size());
        QCOMPARE(recorded, 1);
        DataModule d;
        d.db.setDatabaseName(connection);
        // This connection goes through the server, which asks for a user and password. The
        // embedded connections in the other tests set none.
        d.db.setCredentials("SYSDBA", "masterkey");
        d.db.connect();
        SchemaUpgrade upgrade(d);
        QCOMPARE(upgrade.run(), QStringList());
        QCOMPARE(upgrade.storedVersion(), upgrade.latestVersion());
        // All 200 old rows must have values in the new columns. A column added without filling the
        // existing rows would leave nulls there, which match none of these comparisons, and the
        // count would fall short.
        QCOMPARE(countIn(d, "select count(*) from f24_ep where cred1 = 0 and tot_deb = 0 and id_trib_loc = ''"), 200);
        // Positions count from 0, so 3 is the fourth column. The old table already had five, which
        // means NOTE was moved to its place and not just appended at the end.
        QCOMPARE(countIn(d, "select rdb$field_position from rdb$relation_fields where rdb$relation_name = 'F24_EP' "
                            "and rdb$field_name = 'NOTE'"),
                 3);
    }
}

namespace {

// A SIDI export: orders 14 (tagged), 3 (no tag), 9 (a code unknown to the tax-code table),
// one with a tab and a line break in its description.
QString writeSidi(const QString &folder)
{
    const QString path = folder + "/Lista SIDI.xlsx";
    lxw_workbook *wb = workbook_new(path.toUtf8().constData());
    // The orders are written out of sequence, and none of them gives a payment date: the
    // 16/03/2026 the test expects comes from the helper that writes the sheet.
    writeSidiSheet(wb, "Lista mandati",
                   {{14, 1234.5, "Ritenute\tmarzo $F24-1001$"}, {3, 50, "Senza tag"}, {9, 7, "Altro\n$F24-ZZZZ$"}},
                   "ERARIO");
    workbook_close(wb);
    return path;
}

} // namespace

void tst_Cli::importSidi()
{
    TestInstall inst;
    inst.create();
    TestInstall::addOrdinaryCodes(inst.databaseFile());
    // Here the path is written without a line end, while init writes it with CR LF; the program
    // has to take both.
    writeFile(installpaths::connectionFile(inst.drive()), inst.databaseFile().toUtf8());
    QTemporaryDir files;
    const QString path = writeSidi(files.path());
    const Run r = cli({"import", "--root", inst.drive(), "--source", "sidi", "--file", path});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    // Order 3 has no tag and is left out, and the others come by number, 9 before 14. The tab and
    // the line break in their descriptions turn into blanks, since a tab parts the columns and a
    // line break the rows. Order 9 stays in the list and is named among the checks for its unknown
    // code.
    QCOMPARE(r.out, QString("Mandato\tImportoPagato\tDataPagamento\tCreditore\tDescrizionePagamento\n"
                            "9\t7,00\t16/03/2026\tERARIO\tAltro $F24-ZZZZ$\n"
                            "14\t1234,50\t16/03/2026\tERARIO\tRitenute marzo $F24-1001$\n"
                            "\n"
                            "<< VERIFICHE >>\n\n"
                            "Regioni o Province autonome mancanti o errate nei mandati/impegni:\nNESSUNO\n\n"
                            "Denominazioni COMUNI mancanti o errati nei mandati/impegni:\nNESSUNO\n\n"
                            "Codice tributo mancante o errato nei mandati/impegni:\n - 9\n\n"
                            "Codice relativo al tributo VMCF non indicato nei mandati/impegni:\nNESSUNO\n"));
    // The checks are part of the data on standard output and must not be repeated among the
    // messages.
    QVERIFY(!r.err.contains("VERIFICHE"));
}

namespace {

// A SIDI export of tagged orders, for production.
// An installation the command line can produce on: its connection file, and a paying
// body with what the forms and the files need.
void readyToProduce(TestInstall &inst)
{
    inst.create();
    writeFile(installpaths::connectionFile(inst.drive()), inst.databaseFile().toUtf8());
    DataModule d;
    d.db.setDatabaseName(inst.databaseFile());
    d.db.connect();
    d.runCommand("UPDATE ente SET cf='97000000006', denom='SCUOLA', cumulo='S', sede_inps='7000', "
                 "matr_inps='7000123', cc_banca='IT52K0100003245000000123456'");
    // The connection is given up here and not at the end of the function, because addOrdinaryCodes
    // gets only the file's path and needs the database free.
    d.disconnect();
    TestInstall::addOrdinaryCodes(inst.databaseFile());
}

QString writeTaggedSidi(const QString &folder)
{
    const QString path = folder + "/mandati.xlsx";
    lxw_workbook *wb = workbook_new(path.toUtf8().constData());
    // Orders 21 to 24 add up to 100 + 20.50 + 300 + 5 = 425.50, or 405.00 without 22. Order 24 has
    // a payment date of its own, 2 April 2026, and order 25 a code that doesn't exist, which the
    // producing tests leave out by --exclude.
    writeSidiSheet(wb, "Lista mandati",
                   {{21, 100, "Ritenute $F24-1001$"}, {22, 20.5, "Ritenute $F24-1001$"}, {23, 300, "$F24-DM10$"},
                    {24, 5, "$F24-1001$", 20260402}, {25, 9, "Codice errato $F24-ZZZZ$"}},
                   "ERARIO");
    workbook_close(wb);
    return path;
}

} // namespace

void tst_Cli::backupAndRestore()
{
    QTemporaryDir dir;
    const QString drive = dir.path() + "/";
    QCOMPARE(cli({"init", "--root", dir.path()}).code, 0);
    // Both helpers open a connection of their own and close it on return, since the program needs
    // the file free between one call and the next. A single module kept for the whole test would
    // block every backup and restore.
    auto setDenom = [&](const QString &text) {
        DataModule d;
        d.db.setDatabaseName(installpaths::databaseFile(drive));
        d.db.connect();
        d.runCommand("UPDATE ente SET denom=?", {text});
    };
    auto denom = [&] {
        DataModule d;
        d.db.setDatabaseName(installpaths::databaseFile(drive));
        d.db.connect();
        d.t_reg.setSelectText("select denom from ente");
        d.t_reg.open();
        return d.t_reg.value(0, 0).toString();
    };
    setDenom("COPIATO");
    Run r = cli({"--root", dir.path(), "backup"});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    // A name of its own: the day and the time.
    const QStringList made = QDir(drive + "VERSIA/Backup").entryList({QDate::currentDate().toString("dd-MM-yyyy") + "-??????.copia"});
    QCOMPARE(made.size(), 1);
    const QString copy = drive + "VERSIA/Backup/" + made.first();
    // Standard output holds the copy's path and nothing else, so a script can pass it straight on
    // to the next command.
    QCOMPARE(r.out, shown(copy) + "\n");
    // A change made after the copy tells the two states apart: CAMBIATO after the refused restore
    // shows that nothing was touched, COPIATO after the good one that the copy's contents are
    // back.
    setDenom("CAMBIATO");
    // A file that is no copy: refused, nothing changed.
    const QString bad = dir.filePath("rotta.copia");
    writeFile(bad, "niente");
    r = cli({"--root", dir.path(), "restore", "--from", bad});
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains("non si può ripristinare"), qPrintable(r.err));
    QCOMPARE(denom(), QString("CAMBIATO"));
    r = cli({"--root", dir.path(), "restore", "--from", copy});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QCOMPARE(denom(), QString("COPIATO"));
    QVERIFY(r.err.contains("prima-del-ripristino-"));
    QCOMPARE(cli({"--root", dir.path(), "restore"}).code, 2);
}

void tst_Cli::servicesEndCleanly()
{
    // The engine's service thread must never outlive the process: many short runs, each
    // ending right after its backup or its failed restore, all end normally.
    QTemporaryDir dir;
    QCOMPARE(cli({"init", "--root", dir.path()}).code, 0);
    const QString bad = dir.filePath("rotta.copia");
    writeFile(bad, QByteArray(2048, 'x'));
    for (int i = 0; i < 20; ++i) {
        // Every run writes the same c.copia, so from the second one on the backup also has to
        // replace an existing copy.
        const Run r = cli({"--root", dir.path(), "backup", "--out", dir.filePath("c.copia")});
        QVERIFY2(r.code == 0, qPrintable(QString("run %1: %2").arg(i).arg(r.err)));
    }
    // A crash on the way out would come back from finished() as -1. The code 1 therefore says both
    // that the restore was refused and that the process ended by itself.
    for (int i = 0; i < 5; ++i)
        QCOMPARE(cli({"--root", dir.path(), "restore", "--from", bad}).code, 1);
}

void tst_Cli::newerSchemaRefused_data()
{
    QTest::addColumn<QStringList>("command");
    QTest::newRow("upgrade") << QStringList{"upgrade"};
    // OUT is replaced by a real path in the test, since the temporary folder isn't known yet when
    // the rows are made.
    QTest::newRow("backup") << QStringList{"backup", "--out", "OUT"};
    QTest::newRow("telematic file") << QStringList{"f24", "file", "--id", "1", "--out", "OUT"};
}

void tst_Cli::newerSchemaRefused()
{
    // A database a later release has upgraded: this one neither uses nor changes it.
    QFETCH(QStringList, command);
    QTemporaryDir dir;
    installWithForm(dir.path());
    const QString db = installpaths::databaseFile(dir.path() + "/");
    // One more than the last step this program knows, the smallest number that counts as newer.
    // Being computed, it stays right when a step is added.
    const int later = SchemaUpgrade::steps().last().version + 1;
    {
        DataModule d;
        d.db.setDatabaseName(db);
        d.db.connect();
        d.runCommand("UPDATE versione_schema SET versione = ? WHERE id = 1", {later});
    }
    const QString out = dir.filePath("uscita");
    // The replacement distinguishes capitals, so the option "--out" is left alone and only the
    // placeholder changes.
    command.replaceInStrings("OUT", out);
    const Run r = cli(QStringList{"--root", dir.path()} + command);
    QCOMPARE(r.code, 1);
    QCOMPARE(r.err, QString("Il database è di una versione più recente di VERSIA (schema %1): aggiornare il "
                            "programma.\n").arg(later));
    QVERIFY(!QFile::exists(out));
    DataModule d;
    d.db.setDatabaseName(db);
    d.db.connect();
    // The stored number is read again, because a program that refused but had first written its
    // own version would make the database look older than it is.
    QCOMPARE(SchemaUpgrade(d).storedVersion(), later);
}

void tst_Cli::outputsNeverDestroyInputs_data()
{
    QTest::addColumn<QString>("target"); // under the installation's folder, or a kind of target made here
    QTest::addColumn<QString>("why");
    QTest::newRow("the live database") << "VERSIA/Database/F24.FDB" << "è il database in uso";
    QTest::newRow("the settings") << "VERSIA/Sys/versia.ini" << "è nella cartella";
    QTest::newRow("the connection file") << "VERSIA/Sys/F24.cnt" << "è nella cartella";
    // There is no such file yet, so nothing would be overwritten: the name is refused for its
    // folder alone.
    QTest::newRow("a new name in Sys") << "VERSIA/Sys/nuovo.f24" << "è nella cartella";
#ifdef Q_OS_UNIX
    QTest::newRow("a link to the database") << "LINK" << "è un collegamento";
    // A hard link is a second name for the same file and nothing in its path gives that away.
    // Comparing paths would let it through; the files themselves have to be compared.
    QTest::newRow("a hard link to the database") << "HARDLINK" << "è il database in uso";
    // A FIFO stands for the devices too: a real one, replaced by a faulty writer run as root, would be the machine's.
    QTest::newRow("a FIFO") << "FIFO" << "non è un file normale";
#endif
    QTest::newRow("a folder") << "VERSIA/Backup" << "non è un file normale";
}

void tst_Cli::outputsNeverDestroyInputs()
{
    QFETCH(QString, target);
    QFETCH(QString, why);
    QTemporaryDir dir;
    installWithForm(dir.path());
    const QString drive = dir.path() + "/";
    const QString db = installpaths::databaseFile(drive);
    // For LINK, HARDLINK and FIFO this first value is no real target; the branches below create
    // the thing itself in the installation's folder and put its path here.
    QString out = target.startsWith('/') ? target : drive + target;
#ifdef Q_OS_UNIX
    if (target == "LINK") {
        out = dir.filePath("collegamento.f24");
        QVERIFY(QFile::link(db, out));
    } else if (target == "HARDLINK") {
        out = dir.filePath("stesso.f24");
        QCOMPARE(::link(QFile::encodeName(db).constData(), QFile::encodeName(out).constData()), 0);
    } else if (target == "FIFO") {
        out = dir.filePath("coda.f24");
        QCOMPARE(::mkfifo(QFile::encodeName(out).constData(), 0600), 0);
    }
#endif
    // Files of Sys byte for byte; the database (also through a link) by its contents below.
    const QByteArray before = target.startsWith("VERSIA/Sys/") ? readFile(out) : QByteArray();
    // The telematic file and the PDF are both tried, so each of the two commands has to refuse the
    // target in the same words.
    for (const QStringList &command : {QStringList{"f24", "file", "--id", "1"}, QStringList{"f24", "pdf", "--id", "1"}}) {
        const Run r = cli(QStringList{"--root", dir.path()} + command + QStringList{"--out", out});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.startsWith("Il file " + shown(out) + " non si può scrivere: " + why), qPrintable(r.err));
        // Exactly one line end: the refusal is the whole message, with no second error after it
        // from an attempt to write all the same.
        QVERIFY2(r.err.endsWith(". Scegliere un altro nome.\n") && r.err.count('\n') == 1, qPrintable(r.err));
    }
    if (!before.isEmpty())
        QCOMPARE(readFile(out), before);
    // A writer that renames its result over the link would turn it into a plain file and leave the
    // database whole, so the count of forms below wouldn't notice. This check does.
    QCOMPARE(QFileInfo(out).isSymLink(), target == "LINK");
    // For the new name in Sys, before is empty and the comparison above is skipped; this line
    // covers that row.
    QVERIFY(!QFile::exists(drive + "VERSIA/Sys/nuovo.f24"));
    // The database is still the database, with its form.
    QCOMPARE(f24FormsIn(db), 1);
}

void tst_Cli::unusableDatabaseExplainedAndReplaced_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("said"); // after "Connessione al database fallita!\n"; DB: the file as shown
    QTest::newRow("missing") << "missing" << "Il file del database DB non esiste: controllare il file di connessione";
    QTest::newRow("empty") << "empty" << "Il file del database DB è vuoto o troncato";
    QTest::newRow("truncated") << "truncated" << "Il file del database DB è vuoto o troncato";
    QTest::newRow("not a database") << "foreign" << "Il file DB non è un database di VERSIA, o è danneggiato";
}

void tst_Cli::unusableDatabaseExplainedAndReplaced()
{
    // What the clerk reads, in Italian with what to do, and the command that mends it.
    QFETCH(QString, damage);
    QFETCH(QString, said);
    QTemporaryDir dir;
    installWithForm(dir.path());
    const QString drive = dir.path() + "/";
    const QString db = installpaths::databaseFile(drive);
    const QString copy = dir.filePath("buona.copia");
    QCOMPARE(cli({"--root", dir.path(), "backup", "--out", copy}).code, 0);
    // Taken while no process has the database open, as a source for the truncated file and for the
    // size of the false one. The copy made just before is what the restore uses.
    const QByteArray good = readFile(db);
    if (damage == "missing")
        QVERIFY(QFile::remove(db));
    else if (damage == "empty")
        writeFile(db, QByteArray());
    else if (damage == "truncated")
        writeFile(db, good.left(good.size() / 3));
    else
        writeFile(db, QByteArray(good.size(), 'x'));
    Run r = cli({"--root", dir.path(), "upgrade"});
    QCOMPARE(r.code, 1);
    // DB in the row's text stands for the path. The path ends in "FDB" itself, but replace()
    // doesn't look again at what it has just put in.
    said.replace("DB", shown(db));
    QVERIFY2(r.err.startsWith("Connessione al database fallita!\n" + said), qPrintable(r.err));
    // Two line ends in all: the fixed first line, then one line with both the cause and the
    // command that mends it.
    QVERIFY2(r.err.contains("versia-cli restore --from FILE") && r.err.count('\n') == 2, qPrintable(r.err));
    // The proven copy takes its place; the unusable file is kept aside.
    r = cli({"--root", dir.path(), "restore", "--from", copy});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QVERIFY(r.err.startsWith("Ripristino effettuato al posto di un database inutilizzabile."));
    // A missing file leaves nothing to put aside, so that row expects none. In the other three the
    // bad file must still be there under its new name, once.
    QCOMPARE(QDir(installpaths::databaseDir(drive)).entryList({"F24.FDB.inutilizzabile-*"}).size(),
             damage == "missing" ? 0 : 1);
    QCOMPARE(cli({"--root", dir.path(), "upgrade"}).code, 0);
    QCOMPARE(f24FormsIn(db), 1);
}

void tst_Cli::connectionLine()
{
    QTemporaryDir dir;
    const QString drive = dir.path() + "/";
    Run r = cli({"--root", dir.path(), "connection"});
    QCOMPARE(r.code, 1);
    QVERIFY(r.err.contains("File di connessione assente"));
    QCOMPARE(cli({"init", "--root", dir.path()}).code, 0);
    r = cli({"--root", dir.path(), "connection"});
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out, shown(installpaths::databaseFile(drive)) + "\n");
    // A server by name: this installation's path on it; a full line as it is.
    r = cli({"--root", dir.path(), "connection", "ufficio"});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    // Only the server's name was given. The stored line joins it with the path this installation
    // uses for its own database, which is right when the server has the same folders.
    QCOMPARE(cli({"--root", dir.path(), "connection"}).out, "ufficio:" + shown(installpaths::databaseFile(drive)) + "\n");
    QCOMPARE(cli({"--root", dir.path(), "connection", "192.168.1.10:/srv/F24.FDB"}).code, 0);
    QCOMPARE(readFile(installpaths::connectionFile(drive)), QByteArray("192.168.1.10:/srv/F24.FDB\r\n"));
    QCOMPARE(cli({"--root", dir.path(), "connection", "a", "b"}).code, 2);
    // Back to this PC's own database; what is no host refused.
    QCOMPARE(cli({"--root", dir.path(), "connection", installpaths::databaseFile(drive)}).code, 0);
    // A full line is kept as typed, which is why the path is compared here without shown(), unlike
    // the line init wrote.
    QCOMPARE(cli({"--root", dir.path(), "connection"}).out, installpaths::databaseFile(drive) + "\n");
    // An address in brackets has colons of its own before the one that parts host and path, so the
    // line can't simply be split at the first colon.
    QCOMPARE(cli({"--root", dir.path(), "connection", "[fe80::1]:/srv/F24.FDB"}).code, 0);
    // A fresh installation folder takes the office's server before anything else.
    QTemporaryDir fresh;
    r = cli({"--root", fresh.path(), "connection", "ufficio"});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QCOMPARE(cli({"--root", fresh.path(), "connection"}).out,
             "ufficio:" + shown(installpaths::databaseFile(fresh.path() + "/")) + "\n");
    // A name with a blank in it can't be a host. It is refused as a mistake of usage, and the last
    // good line must still be in the file afterwards.
    const Run bad = cli({"--root", dir.path(), "connection", "nome sbagliato"});
    QCOMPARE(bad.code, 2);
    QVERIFY(bad.err.contains("non valido"));
    QCOMPARE(readFile(installpaths::connectionFile(drive)), QByteArray("[fe80::1]:/srv/F24.FDB\r\n"));
}

void tst_Cli::produceF24AndEp()
{
    TestInstall inst;
    readyToProduce(inst);
    QTemporaryDir files;
    const QString sidi = writeTaggedSidi(files.path());
    const QStringList source = {"--root", inst.drive(), "--source", "sidi", "--file", sidi};
    const QString pdf = files.filePath("f24.pdf");
    // Order 25's unknown code would refuse the run; left out, it is as if never listed.
    Run r = cli(QStringList{"produce", "--model", "f24", "--date", "16/04/2026", "--exclude", "22,25,99", "--pdf", pdf}
                + source);
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QCOMPARE(r.out, QString("1\t405,00\n")); // 21 and 24 on two ERARIO lines, 23 on INPS; 22 left out
    // Excluding a number that isn't in the list brings a warning, not a refusal: the run still
    // ends with 0 and the form is made.
    QVERIFY2(r.err.contains("il mandato 99 non è nell'elenco"), qPrintable(r.err));
    // One form, three pages: the PDF made by produce has the copies that "f24 pdf" prints only
    // with --copies.
    QCOMPARE(pdfPages(pdf), 3);

    // The same list as F24 EP, one form, its telematic file in the folder.
    r = cli(QStringList{"produce", "--model", "ep", "--month", "03", "--year", "2026", "--date", "16/04/2026",
                        "--exclude", "25", "--online", files.path()}
            + source);
    QVERIFY2(r.code == 0, qPrintable(r.err));
    // This time only 25 is left out, so the sum is 425,50. The number is 1 again because F24 EP
    // forms are counted in a table of their own, and it returns in the name F24EP-1.f24.
    QCOMPARE(r.out, QString("1\t425,50\n"));
    QCOMPARE(readFile(files.filePath("F24EP-1.f24")).size(), 7600);
    DataModule d;
    d.db.setDatabaseName(inst.databaseFile());
    d.db.connect();
    // The form's note names each order with its payment date in brackets, so the office can trace
    // a payment back to the orders behind it.
    QCOMPARE(countIn(d, "select count(*) from f24_ep where note like '%[23 del 16/03/2026] %'"), 1);
    // Month 03 and year 2026 are joined to 032026, and ente3 holds the 7000 that readyToProduce
    // stored as sede_inps. Both are found on the form's third line.
    QCOMPARE(countIn(d, "select count(*) from f24_ep where mm3='032026' and ente3='7000'"), 1);
}

void tst_Cli::produceLeavesOutWhatWasProduced()
{
    TestInstall inst;
    readyToProduce(inst);
    QTemporaryDir files;
    // The list for F24 EP further down takes the file's path from here by its index, 6. An
    // argument put in before it would shift that and hand over the wrong word.
    const QStringList run = {"produce", "--root", inst.drive(), "--source", "sidi", "--file",
                             writeTaggedSidi(files.path()), "--model", "f24", "--date", "16/04/2026", "--exclude", "25"};
    Run r = cli(run);
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QCOMPARE(r.out, QString("1\t425,50\n"));
    // Each look at the database lets it go: the command line's engine opens the file alone.
    const auto count = [&inst](const QString &sql) {
        DataModule d;
        d.db.setDatabaseName(inst.databaseFile());
        d.db.connect();
        return countIn(d, sql);
    };
    // One row for each of the orders 21 to 24, tied to form 1. These rows, and not the form
    // itself, are what the next run is checked against.
    QCOMPARE(count("select count(*) from mandati_prodotti where fonte='sidi' and modello='F24' and id_modello=1"), 4);

    // The same list again, as a rerun or a resumed run would: nothing produced twice.
    r = cli(run);
    QVERIFY2(r.code == 0, qPrintable(r.err));
    // Having nothing left to do is a success: code 0 and no line on standard output, so a script
    // that resumes after an interruption neither stops nor counts a form that wasn't made.
    QCOMPARE(r.out, QString());
    QVERIFY2(r.err.contains("I mandati N. 21, 22, 23, 24 sono già stati prodotti (F24 n. 1). Nessun modello nuovo"),
             qPrintable(r.err));
    QCOMPARE(count("select count(*) from f24"), 1);

    // On purpose: produced again, the orders now on the new form.
    r = cli(run + QStringList{"--rerun"});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QCOMPARE(r.out, QString("2\t425,50\n"));
    QCOMPARE(count("select count(*) from mandati_prodotti where id_modello=2"), 4);

    // A deleted form frees its orders.
    {
        DataModule d;
        d.db.setDatabaseName(inst.databaseFile());
        d.db.connect();
        // Removed with plain SQL and not through a command of the program, so the orders have to
        // be freed whichever way a form disappears.
        d.runCommand("DELETE FROM f24 WHERE id=2");
    }
    // The whole table is empty, not just the rows of form 2. None is left for form 1 either: the
    // run with --rerun moved the orders to the new form and didn't add a second set.
    QCOMPARE(count("select count(*) from mandati_prodotti"), 0);
    r = cli(run);
    QVERIFY2(r.code == 0 && !r.err.contains("già stati prodotti"), qPrintable(r.err));
    // The deleted form's number isn't given out again, so the new one is 3.
    QCOMPARE(r.out, QString("3\t425,50\n"));

    // As F24 EP the same orders are new; once produced, the check after a load says they
    // were sent, from the record of produced orders even when the notes no longer name them.
    const QStringList ep = {"--root", inst.drive(), "--source", "sidi", "--file", run.at(6), "--model", "ep"};
    // The orders were produced once more as F24 just above, and still count as new here: what has
    // been produced is remembered separately for each model.
    r = cli(QStringList{"produce", "--month", "03", "--year", "2026", "--date", "16/04/2026", "--exclude", "25"} + ep);
    QVERIFY2(r.code == 0 && !r.err.contains("già stati prodotti"), qPrintable(r.err));
    {
        DataModule d;
        d.db.setDatabaseName(inst.databaseFile());
        d.db.connect();
        d.runCommand("UPDATE f24_ep SET note=''");
    }
    r = cli(QStringList{"import"} + ep);
    QVERIFY2(r.err.contains("Uno o più mandati presenti in elenco sono stati già inviati...verificare!"), qPrintable(r.err));
}

void tst_Cli::produceRefusals_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    QTest::newRow("no model") << QStringList{} << 2 << "--model";
    // Outputs are judged before anything is stored ("INPUT": the list read; "SYS": the program's folder).
    QTest::newRow("PDF over the list being read") << QStringList{"--model", "f24", "--exclude", "25", "--pdf", "INPUT"}
                                                  << 1 << "è il file che si sta leggendo";
    QTest::newRow("telematic files into Sys") << QStringList{"--model", "ep", "--month", "03", "--year", "2026",
                                                              "--exclude", "25", "--online", "SYS"}
                                              << 1 << "è nella cartella";
    QTest::newRow("EP without its period") << QStringList{"--model", "ep"} << 2 << "--month e --year";
    // A month of 13 is a number and passes the command line; it fails only when the period is
    // judged as a date, hence code 1 where a missing period gives 2.
    QTest::newRow("EP period that is no date") << QStringList{"--model", "ep", "--month", "13", "--year", "2026"} << 1
                                               << "Prima di produrre il modulo F24 indicare mese e anno di riferimento";
    QTest::newRow("bad payment date") << QStringList{"--model", "f24", "--date", "31/02/2026"} << 2
                                      << "Data di versamento non valida";
    QTest::newRow("cumulate what") << QStringList{"--model", "f24", "--cumulate", "si"} << 2 << "yes oppure no";
    QTest::newRow("every order excluded") << QStringList{"--model", "f24", "--exclude", "21,22,23,24,25"} << 1
                                          << "Tutti i mandati dell'elenco sono esclusi";
    QTest::newRow("PDF into a missing folder") << QStringList{"--model", "f24", "--pdf", "/manca/questa/cartella/f24.pdf"}
                                               << 1 << "non si può scrivere: nessun modello prodotto";
    QTest::newRow("file into a missing folder") << QStringList{"--model", "f24", "--online", "/manca/questa/cartella"}
                                                << 1 << "non esiste o non si può scrivere: nessun modello prodotto";
    // Order 25 is the only one with a wrong code, and it stops the whole run: no form is made for
    // the four good ones. The message names it so that it can be put right or excluded.
    QTest::newRow("unknown tax code") << QStringList{"--model", "f24"} << 1
                                      << "Prima di produrre il modulo F24 modificare i record con i codici tributi "
                                         "mancanti o errati!\nMandato N.  - 25";
}

void tst_Cli::produceRefusals()
{
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, message);
    // The paying body's data are left as created, unlike in readyToProduce: every row here has to
    // be refused for its own reason, before a form is stored.
    TestInstall inst;
    inst.create();
    TestInstall::addOrdinaryCodes(inst.databaseFile());
    writeFile(installpaths::connectionFile(inst.drive()), inst.databaseFile().toUtf8());
    QTemporaryDir files;
    const QString sidi = writeTaggedSidi(files.path());
    const QByteArray list = readFile(sidi);
    args.replaceInStrings("INPUT", sidi);
    args.replaceInStrings("SYS", installpaths::sysDir(inst.drive()));
    const Run r = cli(QStringList{"produce", "--root", inst.drive(), "--source", "sidi", "--file", sidi} + args);
    QCOMPARE(r.code, code);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    QCOMPARE(r.out, QString());
    // One row names this very list as the target of the PDF, so its bytes are compared with those
    // read before the run.
    QCOMPARE(readFile(sidi), list);
    DataModule d;
    d.db.setDatabaseName(inst.databaseFile());
    d.db.connect();
    // The counts of both tables are added up, so zero means that neither kind of form was stored,
    // whichever model the row asked for.
    QCOMPARE(countIn(d, "select count(*) from f24") + countIn(d, "select count(*) from f24_ep"), 0);
}

void tst_Cli::importRefusals_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    QTest::newRow("not a spreadsheet") << QStringList{"--source", "sidi", "--file", "NOT"}
                                       << QString::fromUtf8("Impossibile connettere il database... Verificare il percorso: <<");
    QTest::newRow("missing worksheet") << QStringList{"--source", "emilia-romagna", "--file", "SIDI"}
                                       << "Impossibile aprire il file Excel... Verificare il percorso <<";
    QTest::newRow("axios without range") << QStringList{"--source", "axios", "--file", "SIDI"}
                                         << "Indicare DA quale A quale numero considerare!";
    // The pair of messages for axios shows the order of the checks: first that both ends of the
    // range are there, then that they don't run backwards.
    QTest::newRow("axios range reversed") << QStringList{"--source", "axios", "--file", "SIDI", "--from", "9", "--to", "2"}
                                          << "Il campo \"DA\" deve essere inferiore al campo \"A\"!";
    QTest::newRow("half a range") << QStringList{"--source", "sidi-impegni", "--file", "SIDI", "--from", "2"}
                                  << "I campi Dal / Al devono essere presenti entrambi o nessuno!";
    QTest::newRow("unreachable data source") << QStringList{"--source", "sissi"}
                                             << "Impossibile leggere la fonte sissi:\n";
    QTest::newRow("a list the year does not have") << QStringList{"--source", "argo-file", "--file", "SIDI", "--sheet", "Lista mandati"}
                                                   << "Impossibile aprire il file Excel";
}

void tst_Cli::importRefusals()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    TestInstall inst;
    inst.create();
    writeFile(installpaths::connectionFile(inst.drive()), inst.databaseFile().toUtf8());
    QTemporaryDir files;
    const QString sidi = writeSidi(files.path());
    const QString notSpreadsheet = files.filePath("elenco.xlsx");
    // Plain text under the name of a workbook: the extension alone must not be enough for the file
    // to be accepted.
    writeFile(notSpreadsheet, "Numero;Importo\n");
    // The anchors limit the change to an argument that is the placeholder and nothing else. The
    // list's own name contains "SIDI", and a temporary folder's random letters could contain
    // "NOT".
    args.replaceInStrings(QRegularExpression("^SIDI$"), sidi);
    args.replaceInStrings(QRegularExpression("^NOT$"), notSpreadsheet);
    const Run r = cli(QStringList{"import", "--root", inst.drive()} + args);
    QCOMPARE(r.code, 1);
    QCOMPARE(r.out, QString());
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
}

// The tests run under a plain QCoreApplication and need no display; whatever draws a PDF does so
// in the program they start.
QTEST_GUILESS_MAIN(tst_Cli)
#include "tst_cli.moc"
