// Windows-1252 by hand, as the telematic files, the checker, the .xls reader and the tray
// list on Windows use it.

#include "cp1252.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QtTest>

class tst_Cp1252 : public QObject
{
    Q_OBJECT
private slots:
    void knownCharacters_data();
    void knownCharacters();
    void agreesWithTheSystemConverter();
    void encodeStopsAtTheFirstMissing();
};

void tst_Cp1252::knownCharacters_data()
{
    QTest::addColumn<int>("byte");
    QTest::addColumn<int>("unicode");
    QTest::newRow("letter") << 0x41 << 0x41;
    QTest::newRow("euro") << 0x80 << 0x20AC;
    QTest::newRow("low quote") << 0x82 << 0x201A;
    QTest::newRow("S caron") << 0x8A << 0x160;
    QTest::newRow("right quote") << 0x92 << 0x2019;
    QTest::newRow("en dash") << 0x96 << 0x2013;
    QTest::newRow("Y diaeresis") << 0x9F << 0x178;
    QTest::newRow("no-break space") << 0xA0 << 0xA0;
    QTest::newRow("i grave") << 0xEC << 0xEC;
    QTest::newRow("y diaeresis") << 0xFF << 0xFF;
}

void tst_Cp1252::knownCharacters()
{
    QFETCH(int, byte);
    QFETCH(int, unicode);
    QCOMPARE(int(cp1252::charOf(uchar(byte)).unicode()), unicode);
    QCOMPARE(cp1252::byteOf(QChar(char16_t(unicode))), byte);
}

void tst_Cp1252::agreesWithTheSystemConverter()
{
    QStringDecoder decoder("Windows-1252");
    QStringEncoder encoder("Windows-1252");
    if (!decoder.isValid() || !encoder.isValid())
        QSKIP("this Qt has no Windows-1252 converter to compare with (built without ICU)");
    for (int b = 0; b < 256; ++b) {
        const QByteArray one(1, char(b));
        const QString system = decoder.decode(one);
        QCOMPARE(cp1252::decode(one), system);
    }
    // Every character of the first plane: where the system writes one byte that reads back
    // as the same character, so do we; the rest we refuse.
    for (int u = 0; u < 0x10000; ++u) {
        if (u >= 0xD800 && u < 0xE000)
            continue;
        const QChar c{char16_t(u)};
        QStringEncoder one("Windows-1252"); // a fresh one: an error is not cleared by resetState()
        const QByteArray system = one.encode(QString(c));
        const bool defined = !one.hasError() && system.size() == 1 && decoder.decode(system) == QString(c)
                             && !(u >= 0x80 && u < 0xA0);
        QCOMPARE(cp1252::byteOf(c), defined ? int(uchar(system.at(0))) : -1);
    }
}

void tst_Cp1252::encodeStopsAtTheFirstMissing()
{
    QByteArray bytes;
    qsizetype bad = -1;
    QVERIFY(cp1252::encode(QString::fromUtf8("Forlì – 10 €"), &bytes, &bad));
    QCOMPARE(bytes, QByteArray("Forl\xEC \x96 10 \x80"));
    QVERIFY(!cp1252::encode(QString::fromUtf8("ab\u0141cd\u0142"), &bytes, &bad));
    QCOMPARE(bad, qsizetype(2));
    QVERIFY(!cp1252::encode(QString(QChar(char16_t(0x81))), &bytes, &bad));
}

QTEST_GUILESS_MAIN(tst_Cp1252)
#include "tst_cp1252.moc"
