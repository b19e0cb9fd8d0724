// The command line's own rules: how options are read and how data is written.

#include "decimal.h"
#include "options.h"
#include "output.h"

#include <QDate>
#include <QtTest>

// Checks how command-line arguments are parsed into words and options, and how values are written
// as tab-separated text. Qt Test pairs a slot with the one of the same name ending in _data, and
// runs it once per row of that table. The parsing test flattens each result into one string so
// that a row can state it whole, while the record test checks a complete output line.
class tst_CliSupport : public QObject
{
    Q_OBJECT
private slots:
    void options_data();
    void options();
    void dataFields_data();
    void dataFields();
    void record();
};

void tst_CliSupport::options_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("parsed"); // "words|--option=value,..." or "!" when refused
    QTest::newRow("value and flag") << QStringList{"pdf", "--id", "1,2", "--copies", "--out", "a.pdf"}
                                    << "pdf|--copies=,--id=1,2,--out=a.pdf";
    QTest::newRow("order free") << QStringList{"--out", "a.pdf", "pdf", "--id", "3"} << "pdf|--id=3,--out=a.pdf";
    QTest::newRow("value naming a dash inside") << QStringList{"pdf", "--out", "a-b.pdf"} << "pdf|--out=a-b.pdf";
    // "--id" is itself a known option, so it is refused as the value of "--out" instead of being
    // taken as a file name.
    QTest::newRow("value is an option") << QStringList{"pdf", "--out", "--id", "1"} << "!";
    QTest::newRow("value is a short option") << QStringList{"pdf", "--out", "-h"} << "!";
    QTest::newRow("empty value") << QStringList{"pdf", "--out", ""} << "!";
    QTest::newRow("value missing") << QStringList{"pdf", "--out"} << "!";
    QTest::newRow("unknown") << QStringList{"pdf", "--force"} << "!";
    QTest::newRow("joined value is unknown") << QStringList{"pdf", "--out=a.pdf"} << "!";
    // Repeating an option is refused even when both values agree.
    QTest::newRow("repeated value") << QStringList{"pdf", "--id", "1", "--id", "1"} << "!";
    QTest::newRow("repeated flag") << QStringList{"pdf", "--copies", "--copies"} << "!";
    QTest::newRow("no word") << QStringList{"--id", "1"} << "!";
    QTest::newRow("two words") << QStringList{"pdf", "file"} << "!";
}

void tst_CliSupport::options()
{
    QFETCH(QStringList, args);
    QFETCH(QString, parsed);
    cli::OptionRules rules;
    rules.valued = QStringList{"--id", "--out"};
    rules.flags = QStringList{"--copies"};
    // Exactly one word is required, which is what makes the "no word" and "two words" rows fail.
    rules.minWords = rules.maxWords = 1;
    cli::Options o;
    QString error;
    const bool ok = o.parse(args, rules, &error);
    // A refusal must also leave a message; the parsed content is not compared in that case.
    if (parsed == "!") {
        QVERIFY(!ok);
        QVERIFY(!error.isEmpty());
        return;
    }
    QVERIFY2(ok, qPrintable(error));
    QStringList given;
    // This fixed order, not the order typed, shapes the result: "--out a.pdf pdf --id 3" becomes
    // "pdf|--id=3,--out=a.pdf". A flag has an empty value, hence "--copies=".
    for (const char *name : {"--copies", "--id", "--out"})
        if (o.has(name))
            given << QString(name) + "=" + o.value(name);
    QCOMPARE(o.words().join(' ') + "|" + given.join(','), parsed);
}

void tst_CliSupport::dataFields_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("field");
    QTest::newRow("plain") << "SCUOLA MEDIA" << "SCUOLA MEDIA";
    QTest::newRow("tab") << "A\tB" << "A B";
    QTest::newRow("CRLF is one blank") << "riga 1\r\nriga 2" << "riga 1 riga 2";
    QTest::newRow("lone CR and LF") << "a\rb\nc" << "a b c";
    QTest::newRow("line separator") << QString("a") + QChar(0x2028) + "b" << "a b";
}

void tst_CliSupport::dataFields()
{
    QFETCH(QString, text);
    QTEST(cli::output::text(text), "field");
}

void tst_CliSupport::record()
{
    QString written;
    QTextStream out(&written);
    // Amounts get two decimals and a comma whatever their scale: 5 with scale 0 gives "5,00". The
    // null date still takes up a field, so the expected line ends with a tab before the newline.
    cli::output::record(out, {"7", cli::output::date(QDate(2026, 3, 5)), cli::output::amount(Decimal(-123456, 2)),
                              cli::output::amount(Decimal(5, 0)), "nota\tcon\ntab", cli::output::date(QDate())});
    out.flush();
    QCOMPARE(written, QString("7\t05/03/2026\t-1234,56\t5,00\tnota con tab\t\n"));
}

// Runs on QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(tst_CliSupport)
#include "tst_clisupport.moc"
