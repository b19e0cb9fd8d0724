// The check digits of tax codes and IBANs.

#include "checkdigits.h"

#include <QtTest>

class tst_CheckDigits : public QObject
{
    Q_OBJECT
private slots:
    void codes_data();
    void codes();
};

void tst_CheckDigits::codes_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("taxCode");
    QTest::addColumn<bool>("iban");
    QTest::newRow("numeric, right") << "12345678903" << true << false;
    QTest::newRow("numeric, one digit off") << "12345678904" << false << false;
    QTest::newRow("numeric, two digits swapped") << "21345678903" << false << false;
    QTest::newRow("numeric, a letter") << "1234567890A" << false << false;
    QTest::newRow("numeric, too short") << "1234567890" << false << false;
    QTest::newRow("personal, right") << "RSSMRA80A01H501U" << true << false;
    QTest::newRow("personal, check character off") << "RSSMRA80A01H501V" << false << false;
    QTest::newRow("personal, a character off") << "RSSMRA80A01H502U" << false << false;
    QTest::newRow("personal, lower case") << "rssmra80a01h501u" << false << false;
    QTest::newRow("IBAN, right") << "IT60X0542811101000000123456" << false << true;
    QTest::newRow("IBAN, a digit off") << "IT60X0542811101000000123457" << false << false;
    QTest::newRow("IBAN, check digits off") << "IT61X0542811101000000123456" << false << false;
    QTest::newRow("IBAN, too short") << "IT60X054281110100000012345" << false << false;
    QTest::newRow("IBAN, another country") << "DE89370400440532013000" << false << false;
    QTest::newRow("empty") << "" << false << false;
}

void tst_CheckDigits::codes()
{
    QFETCH(QString, value);
    QFETCH(bool, taxCode);
    QFETCH(bool, iban);
    QCOMPARE(checkdigits::taxCode(value), taxCode);
    QCOMPARE(checkdigits::italianIban(value), iban);
}

QTEST_GUILESS_MAIN(tst_CheckDigits)
#include "tst_checkdigits.moc"
