// Workstation settings that reach the connection.

#include "settings.h"

#include <QTemporaryDir>
#include <QDir>
#include <QtTest>

namespace {

// A settings file holding content, in dir.
QString settingsFile(const QTemporaryDir &dir, const QByteArray &content)
{
    // The file lies inside the caller's temporary folder, which is removed when dir is destroyed,
    // so the caller must keep dir alive while it uses the path.
    const QString path = dir.filePath("versia.ini");
    QFile f(path);
    // A short write counts as failure too, since a truncated file would test other content than
    // the row names. qFatal ends the whole run.
    if (!f.open(QIODevice::WriteOnly) || f.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

} // namespace

// QtTest pairs a slot with the one of the same name plus _data and runs it once per row; newKeys
// has no table and runs once.
class tst_Settings : public QObject
{
    Q_OBJECT
private slots:
    void connectTimeout_data();
    void connectTimeout();
    void newKeys();
    void f24Layout_data();
    void f24Layout();
    void assistance_data();
    void assistance();
};

void tst_Settings::connectTimeout_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("seconds"); // 0: refused
    // Without the key, load falls back to 15 seconds, the same value the default file must give.
    QTest::newRow("missing") << QByteArray("[database]\nuser=SYSDBA\n") << 15;
    QTest::newRow("default file") << Settings::defaultFileText().toUtf8() << 15;
    QTest::newRow("two seconds") << QByteArray("[database]\nconnect_timeout = 2\n") << 2;
    QTest::newRow("zero") << QByteArray("[database]\nconnect_timeout=0\n") << 0;
    QTest::newRow("not a number") << QByteArray("[database]\nconnect_timeout=presto\n") << 0;
    QTest::newRow("empty") << QByteArray("[database]\nconnect_timeout=\n") << 0;
}

void tst_Settings::connectTimeout()
{
    QFETCH(QByteArray, content);
    QFETCH(int, seconds);
    QTemporaryDir dir;
    const QString path = settingsFile(dir, content);
    try {
        QCOMPARE(Settings::load(path).connectTimeout, seconds);
    } catch (const Settings::Error &e) {
        // Reached only by a refusal: a row that expects a number of seconds fails here and prints
        // the message.
        QVERIFY2(seconds == 0, qPrintable(e.text()));
        // The message must name the key and the file, the path in the platform's own form, so with
        // backslashes on Windows.
        QVERIFY(e.text().contains("connect_timeout"));
        QVERIFY(e.text().contains(QDir::toNativeSeparators(path)));
    }
}

void tst_Settings::assistance_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("refusal"); // empty: read
    // Capital hex digits, because load is expected to return the checksum in lower case.
    const QByteArray sum = QByteArray(64, 'A');
    QTest::newRow("none") << QByteArray("[security]\nkey=x\n") << "";
    QTest::newRow("set") << "[assistance]\nfile=assist.sh\nurl=https://x/a\nsha256=" + sum + "\n" << "";
    QTest::newRow("a path for a name") << QByteArray("[assistance]\nfile=../../bin/sh\n") << "nome senza cartelle";
    // Hex digits, but three of them, so the length alone must cause the refusal.
    QTest::newRow("a checksum that is none") << QByteArray("[assistance]\nsha256=abc\n") << "64 cifre";
}

void tst_Settings::assistance()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, refusal);
    QTemporaryDir dir;
    const QString path = settingsFile(dir, content);
    try {
        const Settings s = Settings::load(path);
        QVERIFY(refusal.isEmpty());
        QCOMPARE(s.assistanceSha256, content.contains("sha256") ? QString(64, 'a') : QString());
        // The file written for a new workstation leaves it off.
        QVERIFY(Settings::defaultFileText().contains("[assistance]\nfile=\nurl=\nsha256=\n"));
    } catch (const Settings::Error &e) {
        // Serves both kinds of row: where no refusal is expected the throw itself fails the test,
        // otherwise the message must contain the row's fragment.
        QVERIFY2(!refusal.isEmpty() && e.text().contains(refusal), qPrintable(e.text()));
    }
}

void tst_Settings::newKeys()
{
    const QString a = Settings::newKey(), b = Settings::newKey();
    QVERIFY(a != b);
    // On malformed text this flag makes the decoder return an empty array instead of skipping bad
    // characters, so the size would be 0 and not 32.
    QCOMPARE(QByteArray::fromBase64(a.toLatin1(), QByteArray::AbortOnBase64DecodingErrors).size(), 32);
    // The file written for a key reads back with that key, and refuses to overwrite.
    QTemporaryDir dir;
    const QString path = dir.filePath("versia.ini");
    Settings::createFile(path, a);
    QCOMPARE(Settings::load(path).passwordKey, a);
    QVERIFY_THROWS_EXCEPTION(Settings::Error, Settings::createFile(path, b));
    // Read again after the refused call: the first key must still be in the file.
    QCOMPARE(Settings::load(path).passwordKey, a);
}

void tst_Settings::f24Layout_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("layout"); // empty: refused
    QTest::newRow("an older file without it") << QByteArray("[database]\nuser=SYSDBA\n") << "A";
    QTest::newRow("default file") << Settings::defaultFileText().toUtf8() << "A";
    QTest::newRow("older layout") << QByteArray("[telematico]\ntracciato_f24 = 3\n") << "3";
    // Accepted and normalised: a is read as A, while B in the next row is refused.
    QTest::newRow("lower case") << QByteArray("[telematico]\ntracciato_f24=a\n") << "A";
    QTest::newRow("another letter") << QByteArray("[telematico]\ntracciato_f24=B\n") << "";
    QTest::newRow("empty") << QByteArray("[telematico]\ntracciato_f24=\n") << "";
}

void tst_Settings::f24Layout()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, layout);
    QTemporaryDir dir;
    const QString path = settingsFile(dir, content);
    try {
        QCOMPARE(Settings::load(path).f24Layout, layout);
    } catch (const Settings::Error &e) {
        QVERIFY2(layout.isEmpty(), qPrintable(e.text()));
        QVERIFY(e.text().contains("tracciato_f24"));
        QVERIFY(e.text().contains(QDir::toNativeSeparators(path)));
    }
}

QTEST_GUILESS_MAIN(tst_Settings)
#include "tst_settings.moc"
