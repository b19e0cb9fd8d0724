// The check digits of tax codes and IBANs.

#include "checkdigits.h"

#include <QtTest>

// Puts the same codes through two layers: plain yes/no tests for tax codes and Italian IBANs, then
// the functions that word the reason for a refusal, where an empty text means nothing to report.
// Qt Test pairs a slot with the _data slot of the same name and runs it once per row. Rows share
// no state, so one can be added or moved freely.
class tst_CheckDigits : public QObject
{
    Q_OBJECT
private slots:
    void codes_data();
    void codes();
    void findings_data();
    void findings();
};

// Both tests see every value, so a row for a good tax code also proves that it does not pass as an
// IBAN, and the reverse.
void tst_CheckDigits::codes_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("taxCode");
    QTest::addColumn<bool>("iban");
    QTest::newRow("numeric, right") << "12345678903" << true << false;
    QTest::newRow("numeric, one digit off") << "12345678904" << false << false;
    // Alternate digits are doubled, which is why a swap shows: 1234567890 sums to 47 and needs
    // check digit 3, while 2134567890 sums to 46 and needs 4.
    QTest::newRow("numeric, two digits swapped") << "21345678903" << false << false;
    QTest::newRow("numeric, a letter") << "1234567890A" << false << false;
    QTest::newRow("numeric, too short") << "1234567890" << false << false;
    QTest::newRow("personal, right") << "RSSMRA80A01H501U" << true << false;
    QTest::newRow("personal, check character off") << "RSSMRA80A01H501V" << false << false;
    // The digit before the check letter goes from 1 to 2, which count 0 and 5 in that place: the
    // sum rises from 98 to 103, and modulo 26 from 20 (U) to 25 (Z).
    QTest::newRow("personal, a character off") << "RSSMRA80A01H502U" << false << false;
    QTest::newRow("personal, lower case") << "rssmra80a01h501u" << false << false;
    QTest::newRow("IBAN, right") << "IT60X0542811101000000123456" << false << true;
    // A right IBAN leaves 1 modulo 97. The next row, one more in the last digit, leaves 28; the
    // one after, one more in the check digits, leaves 2.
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

void tst_CheckDigits::findings_data()
{
    QTest::addColumn<QString>("kind"); // "any", "11", "iban"
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("finding");
    const QString c = "Codice \"%1\" non valido (%2)";
    QTest::newRow("11, right") << "any" << "12345678903" << "";
    QTest::newRow("11, trailing blanks as the file pads") << "11" << "12345678903     " << "";
    QTest::newRow("11, check digit") << "any" << "12345678904" << c.arg("12345678904", "cifra di controllo errata");
    QTest::newRow("16, right") << "any" << "RSSMRA80A01H501U" << "";
    QTest::newRow("16, check character") << "any" << "RSSMRA80A01H501V" << c.arg("RSSMRA80A01H501V", "carattere di controllo errato");
    QTest::newRow("16 where 11 are needed") << "11" << "RSSMRA80A01H501U" << c.arg("RSSMRA80A01H501U", "deve avere 11 cifre");
    // Form is judged before the check character, so the message speaks of length and capitals.
    QTest::newRow("lower case") << "any" << "rssmra80a01h501u"
                                << c.arg("rssmra80a01h501u", "deve avere 11 cifre, o 16 tra lettere maiuscole e cifre");
    QTest::newRow("leading blank") << "any" << " 12345678903"
                                   << c.arg(" 12345678903", "deve avere 11 cifre, o 16 tra lettere maiuscole e cifre");
    QTest::newRow("empty") << "any" << "" << "Codice mancante";
    QTest::newRow("IBAN, right") << "iban" << "IT60X0542811101000000123456" << "";
    QTest::newRow("IBAN, check digits") << "iban" << "IT61X0542811101000000123456"
                                        << c.arg("IT61X0542811101000000123456", "cifre di controllo errate");
    QTest::newRow("IBAN, with spaces") << "iban" << "IT60 X054 2811 1010 0000 0123 456"
                                       << c.arg("IT60 X054 2811 1010 0000 0123 456",
                                                "deve avere 27 tra lettere maiuscole e cifre e cominciare con IT");
}

void tst_CheckDigits::findings()
{
    QFETCH(QString, kind);
    QFETCH(QString, value);
    const QString label = "Codice";
    // Any kind but "iban" and "11" reaches the general function, which takes both lengths.
    const QString found = kind == "iban" ? checkdigits::ibanFinding(label, value)
                          : kind == "11" ? checkdigits::numericTaxCodeFinding(label, value)
                                         : checkdigits::taxCodeFinding(label, value);
    QTEST(found, "finding");
}

QTEST_GUILESS_MAIN(tst_CheckDigits)
#include "tst_checkdigits.moc"
