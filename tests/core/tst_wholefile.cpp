/*
 * Checks that wholefile::write either replaces a file whole or leaves the earlier one untouched
 * and gives a reason. The tests work in temporary folders and judge by what is on disk afterwards:
 * the bytes read back, and the folder's listing with hidden entries, where a leftover working file
 * would show. On Unix a lowered file size limit plays the full disk.
 */
#include "wholefile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <sys/resource.h>

#include <csignal>
#endif

namespace {

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

#ifdef Q_OS_UNIX
// Writes past `bytes` fail as on a full disk (EFBIG), for as long as it lives.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        // By default SIGXFSZ ends the process; ignored, it lets the write return an error instead.
        m_signal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_saved;
        // Only the soft limit is lowered. The hard one stays, so the destructor can raise the soft
        // limit again without privileges.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_signal);
    }

private:
    rlimit m_saved;
    void (*m_signal)(int);
};
#endif

} // namespace

class tst_WholeFile : public QObject
{
    Q_OBJECT

private slots:
    void replacesWhole();
    void failedWriteKeepsTheEarlierFile_data();
    void failedWriteKeepsTheEarlierFile();
    void unwritableFolderSaysSo();
};

void tst_WholeFile::replacesWhole()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("f24.f24");
    QString why;
    QVERIFY(wholefile::write(path, "first", &why));
    QVERIFY(wholefile::write(path, QByteArray(7600, 'A'), &why));
    QCOMPARE(readFile(path), QByteArray(7600, 'A'));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"f24.f24"});
#ifdef Q_OS_UNIX
    QVERIFY(wholefile::write(path, "x", &why, QFile::ReadOwner | QFile::WriteOwner));
    // On Unix Qt reports the current user's rights beside the owner's, so two flags set come back
    // as four.
    QCOMPARE(QFile::permissions(path), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
#endif
}

void tst_WholeFile::failedWriteKeepsTheEarlierFile_data()
{
    QTest::addColumn<int>("limit"); // bytes the disk takes before it is full
    QTest::newRow("nothing fits") << 0;
    QTest::newRow("a page fits") << 4096;
    // 7599 of 7600 bytes: the write fails only at its very end.
    QTest::newRow("one byte short") << 7599;
}

void tst_WholeFile::failedWriteKeepsTheEarlierFile()
{
#ifndef Q_OS_UNIX
    QSKIP("The disk is made full with a file size limit, which Windows has not");
#else
    QFETCH(int, limit);
    QTemporaryDir dir;
    const QString path = dir.filePath("f24.f24");
    const QByteArray good(7600, 'G');
    QString why;
    QVERIFY(wholefile::write(path, good, &why));
    bool written;
    {
        // The limit holds for the whole process, so the block ends it before the checks can write
        // any output.
        FileSizeLimit full(limit);
        written = wholefile::write(path, QByteArray(7600, 'N'), &why);
    }
    QVERIFY(!written);
    QVERIFY2(why.contains("spazio su disco esaurito") || why.contains("disco pieno"), qPrintable(why));
    QCOMPARE(readFile(path), good);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"f24.f24"});
#endif
}

void tst_WholeFile::unwritableFolderSaysSo()
{
    QTemporaryDir dir;
    QString why;
    QVERIFY(!wholefile::write(dir.filePath("manca/f24.f24"), "x", &why));
    QVERIFY(!why.isEmpty());
    QVERIFY(!QFile::exists(dir.filePath("manca")));
}

QTEST_GUILESS_MAIN(tst_WholeFile)
#include "tst_wholefile.moc"
