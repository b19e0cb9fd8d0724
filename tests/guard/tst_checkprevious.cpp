/*
 * Runs the instance guard against real processes: probe programs are started, their one-line
 * answers are read from standard output and compared, and they are ended by a "quit" line or
 * killed. The probes are keyed by their own path unless a test passes --path, so tests that use
 * the built probe without it share one section and depend on the earlier probes being gone.
 * cleanup() sees to that after each test. In some tests this process takes a place itself, and it
 * must then keep its event loop running while a refused probe asks it to raise its window.
 */
#include "builtprogram.h"
#include "checkprevious.h"
#include "raisewindow.h"

#include <QDeadlineTimer>
#include <QDialog>
#include <QFile>
#include <QProcess>
#include <QSystemSemaphore>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

namespace {

// Default program of start() and countOf(). Started without --path, it uses its own file path as
// the key, so a "count" probe looks at the same section as the "run" probes before it.
QString probePath()
{
    return builtProgram(GUARD_PROBE_PATH);
}

} // namespace

class tst_CheckPrevious : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after each test function and each data row, also when a failed comparison
    // has left the test early.
    void cleanup();

    void sectionNameStripsSeparators_data();
    void sectionNameStripsSeparators();
    void secondStartIsRefusedAndRaisesTheFirst();
    void normalEndFreesTheSection();
    void killedInstanceDoesNotBlock();
    void killedLockHolderDoesNotBlock();
    void maxInstancesAreLetThrough_data();
    void maxInstancesAreLetThrough();
    void copiesInDifferentFoldersRunSideBySide();
    void keyedByUserAndInstallation();
    void simultaneousStartsLetOneThrough_data();
    void simultaneousStartsLetOneThrough();
    void exitGivesBackThePlaceOnlyOnce();
    void refusedInstanceKeepsTheSection();
    void creationFailureIsReported();
    void widgetHandlerRestoresWindows_data();
    void widgetHandlerRestoresWindows();

private:
    QProcess *start(const QStringList &args, const QString &program = probePath());
    QByteArray countOf(const QStringList &args = {}, const QString &program = probePath());
    static QByteArray nextLine(QProcess *process, int timeoutMs = 30000);
    static QByteArray nextLineServing(QProcess *process);
    static bool ended(QProcess *process);
    static bool quit(QProcess *process);

    // Each process a test starts is listed here, and cleanup() kills and deletes it. Tests may
    // keep the pointers but must not delete them.
    QList<QProcess *> m_processes;
    QStringList m_lockedPaths; // executables whose lock semaphore the test removes afterwards
};

// Does not wait for the program to come up: if it can't be started, the next nextLine() returns an
// empty line and the comparison there fails. The probe's error output goes straight to the test's
// own, so a warning can't be taken for an answer.
QProcess *tst_CheckPrevious::start(const QStringList &args, const QString &program)
{
    auto *process = new QProcess(this);
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_processes << process;
    process->start(program, args);
    return process;
}

// Asks a separate process, so the count is what an outsider sees. The counter is waited for before
// returning, so that it is gone before the test's next step. An empty result means that no answer
// came, which differs from both a number and "NONE".
QByteArray tst_CheckPrevious::countOf(const QStringList &args, const QString &program)
{
    QProcess *process = start(QStringList{QStringLiteral("count")} + args, program);
    const QByteArray line = nextLine(process);
    ended(process);
    return line;
}

// Looks in the buffer before waiting: a probe's "RUN" and "RAISE" can arrive together, and waiting
// for new data would then run into the timeout with the second line already there. It loops
// because a read may bring half a line. An empty array means time ran out or the process ended
// without a full line.
QByteArray tst_CheckPrevious::nextLine(QProcess *process, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!process->canReadLine() && !deadline.hasExpired()) {
        if (!process->waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime()))))
            break;
    }
    return process->canReadLine() ? process->readLine().trimmed() : QByteArray();
}

// The same while this process's event loop runs, as the program's does: the raise requests
// to this process are served meanwhile (Windows' pipes wait for the server to take them).
QByteArray tst_CheckPrevious::nextLineServing(QProcess *process)
{
    // The wait stops as soon as the process has ended, not after the full 30 s, and what it
    // printed before can still be read below.
    const QDeadlineTimer deadline(30000);
    while (!process->canReadLine() && process->state() != QProcess::NotRunning && !deadline.hasExpired())
        QTest::qWait(10);
    return process->canReadLine() ? process->readLine().trimmed() : QByteArray();
}

// waitForFinished() alone reports false for a process that has already ended.
bool tst_CheckPrevious::ended(QProcess *process)
{
    return process->state() == QProcess::NotRunning || process->waitForFinished(30000);
}

// The text must be exactly what serveUntilQuit() searches for. write() just queues it, and the
// wait in ended() sends it. The exit status is looked at before the code, because the code means
// nothing after a crash.
bool tst_CheckPrevious::quit(QProcess *process)
{
    process->write("quit\n");
    return ended(process) && process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
}

void tst_CheckPrevious::cleanup()
{
    for (QProcess *process : std::as_const(m_processes)) {
        if (process->state() != QProcess::NotRunning) {
            process->kill();
            process->waitForFinished(10000);
        }
        delete process;
    }
    m_processes.clear();
    // Gives up a place or an attachment this process took in the test. Where the test has already
    // done so, or took none, the call changes nothing.
    CheckPreviousExit();
    // A test's handler may hold references to its local variables, as the one filling "raised"
    // does, so it must not outlive the test.
    SetRaiseHandler(nullptr);
    // The guard keeps its lock semaphore for good; throw-away paths should not leave one behind.
    for (const QString &path : std::as_const(m_lockedPaths))
        QSystemSemaphore(sectionName(path) + QStringLiteral("_lock"), 1, QSystemSemaphore::Create);
    // Emptied so that the next test doesn't handle these names again. Creating a semaphore in
    // Create mode, as the loop above does, makes the temporary object its owner on Unix, and its
    // destructor then removes it from the system.
    m_lockedPaths.clear();
}

// Both kinds of slash are expected to go on either platform, so every row runs everywhere. Colons,
// spaces and dots stay: "C:\VERSIA\VERSIA.exe" becomes "C:VERSIAVERSIA.exe".
void tst_CheckPrevious::sectionNameStripsSeparators_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    QTest::newRow("windows") << "C:\\VERSIA\\VERSIA.exe" << "C:VERSIAVERSIA.exe";
    QTest::newRow("linux") << "/opt/versia/VERSIA" << "optversiaVERSIA";
    QTest::newRow("mixed") << "D:/Program Files\\VERSIA/bin\\VERSIA.exe" << "D:Program FilesVERSIAbinVERSIA.exe";
    QTest::newRow("unc") << "\\\\server\\share\\VERSIA.exe" << "servershareVERSIA.exe";
    QTest::newRow("no separators") << "VERSIA.exe" << "VERSIA.exe";
}

void tst_CheckPrevious::sectionNameStripsSeparators()
{
    QFETCH(QString, path);
    QFETCH(QString, expected);
    QCOMPARE(sectionName(path), expected);
}

// The first probe's "RUN" is awaited before the second is started, otherwise either could win. The
// probe registers its process id as its window, so the expected "RAISE" line can be worked out
// from processId(). The count stays 1 because a refused start isn't counted.
void tst_CheckPrevious::secondStartIsRefusedAndRaisesTheFirst()
{
    QProcess *first = start({"run"});
    QCOMPARE(nextLine(first), QByteArray("RUN"));
    QCOMPARE(countOf(), QByteArray("1"));

    QProcess *second = start({"run"});
    QCOMPARE(nextLine(second), QByteArray("REFUSED"));
    QVERIFY(ended(second));
    QCOMPARE(second->exitCode(), 3);

    // The refused start hands over the window stored by the first.
    QCOMPARE(nextLine(first), "RAISE " + QByteArray::number(first->processId()));
    QCOMPARE(countOf(), QByteArray("1"));
    QVERIFY(quit(first));
}

// The probe doesn't call CheckPreviousExit() itself, so its place has to come back through the
// ordinary end of the process. "NONE" is stricter than "0": the section itself must be gone.
void tst_CheckPrevious::normalEndFreesTheSection()
{
    QProcess *first = start({"run"});
    QCOMPARE(nextLine(first), QByteArray("RUN"));
    QVERIFY(quit(first));
    QCOMPARE(countOf(), QByteArray("NONE"));

    QProcess *next = start({"run"});
    QCOMPARE(nextLine(next), QByteArray("RUN"));
    QCOMPARE(countOf(), QByteArray("1"));
    QVERIFY(quit(next));
}

// kill() leaves the probe no chance to run any exit code, so its count of 1 is still recorded. The
// next start must not add to it: the count expected is 1, not 2.
void tst_CheckPrevious::killedInstanceDoesNotBlock()
{
    QProcess *first = start({"run"});
    QCOMPARE(nextLine(first), QByteArray("RUN"));
    first->kill();
    QVERIFY(ended(first));

    // The killed one left its section and socket file behind.
    QProcess *next = start({"run"});
    QCOMPARE(nextLine(next), QByteArray("RUN"));
    QCOMPARE(countOf(), QByteArray("1"));

    // Shows that the new instance can also be reached, although the killed one's socket file was
    // in the way.
    QProcess *refused = start({"run"});
    QCOMPARE(nextLine(refused), QByteArray("REFUSED"));
    QVERIFY(ended(refused));
    QCOMPARE(nextLine(next), "RAISE " + QByteArray::number(next->processId()));
    QVERIFY(quit(next));
}

// The holder keeps the section lock, which the runner needs for its check. Killing the holder
// skips its own unlocking call, so the lock has to come free by the death of the process alone.
void tst_CheckPrevious::killedLockHolderDoesNotBlock()
{
    QProcess *holder = start({"hold"});
    QCOMPARE(nextLine(holder), QByteArray("HOLD"));

    QProcess *runner = start({"run"});
    // Silence for 1.5 s is the expected result here; a line arriving in that time means the check
    // went past the lock.
    QVERIFY2(!runner->waitForReadyRead(1500), "the check must wait for the lock");
    holder->kill();
    QVERIFY(ended(holder));

    QCOMPARE(nextLine(runner), QByteArray("RUN"));
    QVERIFY(quit(runner));
}

void tst_CheckPrevious::maxInstancesAreLetThrough_data()
{
    QTest::addColumn<int>("maxInstances");
    QTest::newRow("1") << 1;
    QTest::newRow("2") << 2;
    QTest::newRow("3") << 3;
}

// With a limit of 3 the counts go 1, 2, 3, the fourth start is refused, ending one leaves 2, and a
// new start is let in again.
void tst_CheckPrevious::maxInstancesAreLetThrough()
{
    QFETCH(int, maxInstances);
    const QString max = QStringLiteral("--max=%1").arg(maxInstances);
    QList<QProcess *> running;
    // Each start is awaited before the next, so the order in the list is the order of
    // registration. The check of who answers the refused start relies on that.
    for (int i = 0; i < maxInstances; ++i) {
        running << start({"run", max});
        QCOMPARE(nextLine(running.last()), QByteArray("RUN"));
        QCOMPARE(countOf(), QByteArray::number(i + 1));
    }
    QProcess *extra = start({"run", max});
    QCOMPARE(nextLine(extra), QByteArray("REFUSED"));
    // The record names the instance that registered last, and that one answers.
    QCOMPARE(nextLine(running.last()), "RAISE " + QByteArray::number(running.last()->processId()));
    QCOMPARE(countOf(), QByteArray::number(maxInstances));

    // A refused process stays attached until it ends. With a limit of 1 the section would outlive
    // the last counted instance if this one were still running, and the count would be "0" instead
    // of "NONE".
    QVERIFY(ended(extra));
    QVERIFY(quit(running.takeFirst()));
    // With nobody left attached the section is gone altogether.
    QCOMPARE(countOf(), maxInstances > 1 ? QByteArray::number(maxInstances - 1) : QByteArray("NONE"));
    QProcess *again = start({"run", max});
    QCOMPARE(nextLine(again), QByteArray("RUN"));
    running << again;
    for (QProcess *process : std::as_const(running))
        QVERIFY(quit(process));
    QCOMPARE(countOf(), QByteArray("NONE"));
}

// The same program of another user, or on another installation, runs beside this one;
// the same user on the same installation is refused.
void tst_CheckPrevious::keyedByUserAndInstallation()
{
    // instanceKey() takes user and installation as plain strings, so other users can be played
    // without changing accounts.
    const QString exe = probePath();
    const QString mine = instanceKey(exe, "1000", "/home/a/");
    const QString otherUser = instanceKey(exe, "1001", "/home/a/");
    const QString otherInstallation = instanceKey(exe, "1000", "/srv/b/");
    QVERIFY(sectionName(mine) != sectionName(otherUser));
    QVERIFY(sectionName(mine) != sectionName(otherInstallation));
    // Noted before the first start, so that the semaphores are removed even if a later check
    // fails.
    m_lockedPaths << mine << otherUser << otherInstallation;
    QList<QProcess *> running;
    for (const QString &key : {mine, otherUser, otherInstallation}) {
        running << start({"run", "--path=" + key});
        QCOMPARE(nextLine(running.last()), QByteArray("RUN"));
    }
    QProcess *again = start({"run", "--path=" + mine});
    QCOMPARE(nextLine(again), QByteArray("REFUSED"));
    QVERIFY(ended(again));
    for (QProcess *process : std::as_const(running))
        QVERIFY(quit(process));
}

// No --path is given: each copy uses the path it was started from, so the folder alone has to keep
// the sections apart. The built probe runs as a third one beside the two copies.
void tst_CheckPrevious::copiesInDifferentFoldersRunSideBySide()
{
    QTemporaryDir dirA, dirB;
    QVERIFY(dirA.isValid() && dirB.isValid());
    QStringList copies;
    for (const QTemporaryDir *dir : {&dirA, &dirB}) {
        const QString copy = dir->filePath(QStringLiteral("guard_probe"));
        QVERIFY(QFile::copy(probePath(), copy));
        QVERIFY(QFile::setPermissions(copy, QFile::permissions(copy) | QFile::ExeOwner));
        copies << copy;
        m_lockedPaths << copy;
    }
    QVERIFY(sectionName(copies[0]) != sectionName(copies[1]));

    QList<QProcess *> running;
    for (const QString &program : copies + QStringList{probePath()}) {
        running << start({"run"}, program);
        QCOMPARE(nextLine(running.last()), QByteArray("RUN"));
    }
    // The question is put through the copy itself, since a count by the built probe would look in
    // another section.
    for (const QString &copy : std::as_const(copies))
        QCOMPARE(countOf({}, copy), QByteArray("1"));
    for (QProcess *process : std::as_const(running))
        QVERIFY(quit(process));
    for (const QString &copy : std::as_const(copies))
        QCOMPARE(countOf({}, copy), QByteArray("NONE"));
}

void tst_CheckPrevious::simultaneousStartsLetOneThrough_data()
{
    QTest::addColumn<int>("starts");
    // Repeated because a missing lock only shows when the starts really overlap.
    for (int round = 1; round <= 3; ++round)
        QTest::addRow("6 at once, round %d", round) << 6;
}

// The probes first start up and stop at "READY", so the slow part is over before the first "go"
// and the checks themselves overlap. Which probe wins is open; of 6 starts one must say "RUN" and
// the other 5 "REFUSED".
void tst_CheckPrevious::simultaneousStartsLetOneThrough()
{
    QFETCH(int, starts);
    QList<QProcess *> probes;
    for (int i = 0; i < starts; ++i)
        probes << start({"run", "--wait"});
    for (QProcess *probe : std::as_const(probes))
        QCOMPARE(nextLine(probe), QByteArray("READY"));
    // QProcess only writes when waited on; push "go" to every probe right away.
    for (QProcess *probe : std::as_const(probes))
        probe->write("go\n");
    for (QProcess *probe : std::as_const(probes))
        QVERIFY(probe->bytesToWrite() == 0 || probe->waitForBytesWritten(30000));

    QProcess *winner = nullptr;
    int refused = 0;
    for (QProcess *probe : std::as_const(probes)) {
        const QByteArray answer = nextLine(probe);
        if (answer == "RUN") {
            QVERIFY2(!winner, "more than one start was let through");
            winner = probe;
        } else {
            QCOMPARE(answer, QByteArray("REFUSED"));
            QVERIFY(ended(probe));
            QCOMPARE(probe->exitCode(), 3);
            ++refused;
        }
    }
    QVERIFY(winner);
    QCOMPARE(refused, starts - 1);
    QCOMPARE(countOf(), QByteArray("1"));
    const QByteArray raise = "RAISE " + QByteArray::number(winner->processId());
    for (int i = 0; i < refused; ++i)
        QCOMPARE(nextLine(winner), raise);
    QVERIFY(quit(winner));
}

// This process plays the first instance. The path names no existing file; it serves as a key, in a
// temporary folder so that it can't meet a real one.
void tst_CheckPrevious::exitGivesBackThePlaceOnlyOnce()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("VERSIA"));
    const QString pathArg = QStringLiteral("--path=") + path;
    m_lockedPaths << path;

    QList<quint32> raised;
    SetRaiseHandler([&raised](quint32 window) { raised << window; });
    QVERIFY(!CheckPreviousInstance(4242, 1, path));
    QCOMPARE(CurrentInstanceCount(path), 1);

    QProcess *refused = start({"run", pathArg});
    // The raise request comes to this process, so its event loop has to run while the probe is
    // being refused.
    QCOMPARE(nextLineServing(refused), QByteArray("REFUSED"));
    QTRY_COMPARE_WITH_TIMEOUT(raised, QList<quint32>{4242}, 30000);
    QVERIFY(ended(refused)); // it holds the section until it ends

    CheckPreviousExit();
    // The call gives -1 where the probe prints "NONE": there is no section any more.
    QCOMPARE(CurrentInstanceCount(path), -1);

    QProcess *next = start({"run", pathArg});
    QCOMPARE(nextLine(next), QByteArray("RUN"));
    CheckPreviousExit(); // already given back: must not touch the new instance's place
    // If the second call had subtracted again, the new instance's 1 would now be 0 and another
    // start would be let through.
    QCOMPARE(CurrentInstanceCount(path), 1);
    QVERIFY(quit(next));
}

// Separates being attached from being counted. After the first instance quits, the count is 0 and
// yet the section exists, because this process is still attached to it. The next start must get
// the free place.
void tst_CheckPrevious::refusedInstanceKeepsTheSection()
{
    const QString probe = probePath();
    QProcess *first = start({"run"});
    QCOMPARE(nextLine(first), QByteArray("RUN"));

    // This process is refused and stays attached, like one still showing its message.
    QVERIFY(CheckPreviousInstance(9, 1, probe));
    QCOMPARE(nextLine(first), "RAISE " + QByteArray::number(first->processId()));
    QVERIFY(quit(first));
    QCOMPARE(countOf(), QByteArray("0"));

    QProcess *next = start({"run"});
    QCOMPARE(nextLine(next), QByteArray("RUN"));
    CheckPreviousExit(); // never counted, so it takes nothing away
    QCOMPARE(countOf(), QByteArray("1"));
    QVERIFY(quit(next));
    QCOMPARE(countOf(), QByteArray("NONE"));
}

void tst_CheckPrevious::creationFailureIsReported()
{
#ifdef Q_OS_WIN
    QSKIP("Windows keeps the sections in the kernel: there is no key file whose folder could fail");
#endif
    // A temp "directory" that is a plain file: no key file can be made there, even as root.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString notADirectory = dir.filePath(QStringLiteral("file"));
    QFile file(notADirectory);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    // Not made with start(), because the environment has to be set before the program runs. It is
    // added to the list by hand so that cleanup() still takes care of it.
    QProcess *probe = new QProcess(this);
    m_processes << probe;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Set for the child alone; this process keeps its own temporary folder.
    env.insert(QStringLiteral("TMPDIR"), notADirectory);
    probe->setProcessEnvironment(env);
    probe->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    probe->start(probePath(), {"run"});

    const QByteArray line = nextLine(probe);
    // "ERROR " has six characters, so a longer line proves that a reason follows.
    QVERIFY2(line.startsWith("ERROR ") && line.size() > 6, line.constData());
    QVERIFY(ended(probe));
    QCOMPARE(probe->exitCode(), 4);
}

void tst_CheckPrevious::widgetHandlerRestoresWindows_data()
{
    QTest::addColumn<bool>("withModal");
    QTest::newRow("top-level windows") << false;
    QTest::newRow("modal dialog first") << true;
}

void tst_CheckPrevious::widgetHandlerRestoresWindows()
{
    QFETCH(bool, withModal);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("VERSIA"));
    m_lockedPaths << path;

    QWidget main;
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    // Declared after its parent so that it is destroyed first. The other way round, the parent
    // would try to delete an object on the stack.
    QDialog modal(&main);
    if (withModal) {
        modal.setModal(true);
        modal.show();
        QVERIFY(QTest::qWaitForWindowExposed(&modal));
        QCOMPARE(QApplication::activeModalWidget(), &modal);
        modal.showMinimized();
    }
    main.showMinimized();
    QVERIFY(main.isMinimized());

    // Installed before this process registers, so that the first request already finds the
    // handler.
    InstallWidgetRaiseHandler();
    QVERIFY(!CheckPreviousInstance(1, 1, path));
    QProcess *refused = start({"run", QStringLiteral("--path=") + path});
    QCOMPARE(nextLineServing(refused), QByteArray("REFUSED"));
    // Watches the state while events are handled. ended() would block the event loop, which may
    // still have the request to serve.
    QTRY_VERIFY_WITH_TIMEOUT(refused->state() == QProcess::NotRunning, 30000);

    if (withModal) {
        QTRY_VERIFY_WITH_TIMEOUT(!modal.isMinimized(), 30000);
        QVERIFY(main.isMinimized()); // only the modal dialog is brought back
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(!main.isMinimized(), 30000);
    }
}

// Makes the application object that the windows need and whose event loop delivers raise requests
// to this process.
QTEST_MAIN(tst_CheckPrevious)
#include "tst_checkprevious.moc"
