// The SQL the spreadsheet sources run, over a workbook held in memory.

#include "sheetdatabase.h"

#include <QDate>
#include <QtTest>

namespace {

// NUMERO holds text while ANNO holds doubles, one header cell and one whole row are empty, and the
// last date is a plain number. The tests below depend on this mix, so changing a value here shifts
// the rows and counts they expect.
Workbook workbook(const QString &sheetName = "Lista mandati")
{
    Worksheet s;
    s.name = sheetName;
    s.rows = {
        {"NUMERO", "IMPORTO", "DATA", "DESCRIZIONE", QVariant(), "ANNO"},
        {QString("3"), 100.125, QDate(2026, 3, 16), "Ritenute $F24-100E$", "x", 2026.0},
        {},
        {QString("12"), 0.135, QDate(2026, 3, 17), "IRAP $f24-380E-LAZIO$", QVariant(), 2026.0},
        {QString("2"), 7.0, 20260318.0, "senza codice", QVariant(), 2025.0},
    };
    Workbook wb;
    wb.sheets << s;
    return wb;
}

} // namespace

class tst_SheetDatabase : public QObject
{
    Q_OBJECT
private slots:
    void tablesFromSheets();
    void queriesRunAsWritten_data();
    void queriesRunAsWritten();
    void roundsHalfToEven_data();
    void roundsHalfToEven();
    void sheetNamesNeverChangeAStatement();
    void badQueryIsAnError();
};

void tst_SheetDatabase::tablesFromSheets()
{
    const SheetDatabase db(workbook());
    QVERIFY(db.hasTable("LISTA MANDATI"));
    // An empty header cell is named by its position.
    QCOMPARE(db.columns("Lista mandati"), (QStringList{"NUMERO", "IMPORTO", "DATA", "DESCRIZIONE", "F5", "ANNO"}));
    const auto r = db.query("select * from [Lista mandati$]");
    QCOMPARE(r.rows.size(), 3); // the empty row is no order
    QCOMPARE(r.rows[0].value(2).toString(), QString("2026-03-16"));
    QCOMPARE(r.rows[0].value(1).toDouble(), 100.125);
}

// Each clause is appended after an AND in queriesRunAsWritten, so one containing OR would need its
// own parentheses. The expected numbers are listed in the numeric order of NUMERO.
void tst_SheetDatabase::queriesRunAsWritten_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<QStringList>("numbers");
    // Order 12 carries the tag as $f24-, so it is found only if LIKE ignores case; order 2 has no
    // tag.
    QTest::newRow("tag, any case") << "[DESCRIZIONE] LIKE '%$F24-%'" << QStringList{"3", "12"};
    QTest::newRow("text compared without case") << "[DESCRIZIONE] = 'SENZA CODICE'" << QStringList{"2"};
    // ANNO holds 2026.0, so the quoted '2026' has to match by numeric value, not by its spelling.
    QTest::newRow("a number column against a text") << "[ANNO]='2026'" << QStringList{"3", "12"};
    QTest::newRow("a number column against a number") << "[ANNO]=2025" << QStringList{"2"};
    // As text, '12' sorts before '3' and would fail the lower bound. As integers, 12 is within the
    // range and 2 falls below it.
    QTest::newRow("int() of numbers kept as text") << "int([NUMERO])>=3 AND int([NUMERO])<=12" << QStringList{"3", "12"};
    QTest::newRow("IS NOT NULL") << "[F5] IS NOT NULL" << QStringList{"3"};
}

void tst_SheetDatabase::queriesRunAsWritten()
{
    QFETCH(QString, where);
    const SheetDatabase db(workbook());
    // Ordering by int([NUMERO]) puts 3 before 12; ordering by the text itself would reverse them
    // and fail the expected lists.
    const auto r = db.query("select [NUMERO] as Mandato, round([IMPORTO],2) as ImportoPagato, [DATA] as DataPagamento "
                            "FROM [Lista mandati$] WHERE [NUMERO] IS NOT NULL AND " + where + " ORDER BY int([NUMERO])");
    QCOMPARE(r.columns, (QStringList{"Mandato", "ImportoPagato", "DataPagamento"}));
    QStringList numbers;
    for (const auto &row : r.rows)
        numbers << row.value(0).toString();
    QTEST(numbers, "numbers");
}

void tst_SheetDatabase::roundsHalfToEven_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<double>("expected");
    // 0.125 is exact in binary, so this is a true tie: 12.5 hundredths go to the even 12, where
    // rounding half up would give 0.13.
    QTest::newRow("0.125 to 0.12") << "round(0.125, 2)" << 0.12;
    QTest::newRow("0.135 to 0.14") << "round(0.135, 2)" << 0.14;
    QTest::newRow("100.125 to 100.12") << "round(100.125, 2)" << 100.12;
    QTest::newRow("2.5 to 2") << "round(2.5)" << 2.0;
    QTest::newRow("3.5 to 4") << "round(3.5)" << 4.0;
    QTest::newRow("negative") << "round(-0.125, 2)" << -0.12;
    QTest::newRow("above half") << "round(1.2251, 2)" << 1.23;
    QTest::newRow("nothing to round") << "round(7, 2)" << 7.0;
}

void tst_SheetDatabase::roundsHalfToEven()
{
    QFETCH(QString, expression);
    QFETCH(double, expected);
    const SheetDatabase db(workbook());
    // The value(0) calls turn a missing row or cell into 0.0, which fails the comparison without
    // an out-of-range access, since no expected value is zero.
    QCOMPARE(db.query("select " + expression).rows.value(0).value(0).toDouble(), expected);
}

void tst_SheetDatabase::sheetNamesNeverChangeAStatement()
{
    // A worksheet named after a file name with a bracket and quotes.
    const QString name = QString::fromUtf8("Mandati] 2026 \"dell'ente\"; DROP");
    const SheetDatabase db(workbook(name));
    QVERIFY(db.hasTable(name));
    // A table name cannot be bound as an SQL parameter, so SheetDatabase::table() has to quote it,
    // while the year is bound. Two of the three orders have ANNO 2026, hence the count of 2.
    const auto r = db.query("select count(*) from " + SheetDatabase::table(name) + " WHERE [ANNO]=?", {2026});
    QCOMPARE(r.rows.value(0).value(0).toInt(), 2);
}

void tst_SheetDatabase::badQueryIsAnError()
{
    const SheetDatabase db(workbook());
    try {
        db.query("select [MANCANTE] from [Lista mandati$]");
        // Reached only when query() returns normally; without it, a query that did not throw would
        // let the test pass.
        QFAIL("a missing column was read");
    } catch (const SpreadsheetError &e) {
        QVERIFY2(e.text().startsWith("errore nella lettura del foglio: "), qPrintable(e.text()));
        QVERIFY(e.text().contains("MANCANTE"));
    }
}

QTEST_GUILESS_MAIN(tst_SheetDatabase)
#include "tst_sheetdatabase.moc"
