// The SQL the spreadsheet sources run, over a workbook held in memory.

#include "sheetdatabase.h"

#include <QDate>
#include <QtTest>

namespace {

// The fixture is built so that wrong handling shows. NUMERO holds text, so text order (12, 2, 3)
// differs from number order (2, 3, 12); ANNO holds doubles; one header cell is null; one row is
// empty; and the last DATA is a plain number instead of a QDate.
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

// Qt Test runs the private slots as tests. A slot whose name ends in _data fills a table first,
// and the slot of the same name without the suffix then runs once for each row of it.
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
    void tableBoundedByItsWidestRow_data();
    void tableBoundedByItsWidestRow();
    void repeatedTextBounded_data();
    void repeatedTextBounded();
};

void tst_SheetDatabase::tablesFromSheets()
{
    // The workbook is a temporary, gone after this statement, so what the later queries read must
    // be held by db itself.
    const SheetDatabase db(workbook());
    QVERIFY(db.hasTable("LISTA MANDATI"));
    // An empty header cell is named by its position.
    QCOMPARE(db.columns("Lista mandati"), (QStringList{"NUMERO", "IMPORTO", "DATA", "DESCRIZIONE", "F5", "ANNO"}));
    // In SQL the sheet is named with a trailing $ inside brackets, while hasTable() and columns()
    // take the bare sheet name, in any case.
    const auto r = db.query("select * from [Lista mandati$]");
    QCOMPARE(r.rows.size(), 3); // the empty row is no order
    // A QDate cell comes back from the table as ISO text, year first.
    QCOMPARE(r.rows[0].value(2).toString(), QString("2026-03-16"));
    QCOMPARE(r.rows[0].value(1).toDouble(), 100.125);
}

void tst_SheetDatabase::queriesRunAsWritten_data()
{
    // The condition is pasted after an AND without parentheses, so a row here must be one
    // predicate or a chain of ANDs; an OR would escape the NUMERO test in front of it.
    QTest::addColumn<QString>("where");
    QTest::addColumn<QStringList>("numbers");
    QTest::newRow("tag, any case") << "[DESCRIZIONE] LIKE '%$F24-%'" << QStringList{"3", "12"};
    QTest::newRow("text compared without case") << "[DESCRIZIONE] = 'SENZA CODICE'" << QStringList{"2"};
    QTest::newRow("a number column against a text") << "[ANNO]='2026'" << QStringList{"3", "12"};
    QTest::newRow("a number column against a number") << "[ANNO]=2025" << QStringList{"2"};
    // Compared as text, '12' sorts before '3' and would be dropped; int() makes both numbers, and
    // only 2 falls outside the range.
    QTest::newRow("int() of numbers kept as text") << "int([NUMERO])>=3 AND int([NUMERO])<=12" << QStringList{"3", "12"};
    QTest::newRow("IS NOT NULL") << "[F5] IS NOT NULL" << QStringList{"3"};
}

void tst_SheetDatabase::queriesRunAsWritten()
{
    QFETCH(QString, where);
    const SheetDatabase db(workbook());
    // Sorting by int([NUMERO]) puts 3 before 12, where a plain text sort would give 12 first. The
    // expected lists in the data rows rely on this order.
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
    // A tie goes to the even last digit: 0.125 is 12.5 hundredths, between 12 and 13, so it
    // becomes 0.12. The usual rounding away from zero would give 0.13.
    QTest::newRow("0.125 to 0.12") << "round(0.125, 2)" << 0.12;
    QTest::newRow("0.135 to 0.14") << "round(0.135, 2)" << 0.14;
    QTest::newRow("100.125 to 100.12") << "round(100.125, 2)" << 100.12;
    QTest::newRow("2.5 to 2") << "round(2.5)" << 2.0;
    QTest::newRow("3.5 to 4") << "round(3.5)" << 4.0;
    QTest::newRow("negative") << "round(-0.125, 2)" << -0.12;
    // Only an exact half looks at evenness: 122.51 hundredths is past the half, so it goes up to
    // the odd 123.
    QTest::newRow("above half") << "round(1.2251, 2)" << 1.23;
    QTest::newRow("nothing to round") << "round(7, 2)" << 7.0;
}

void tst_SheetDatabase::roundsHalfToEven()
{
    QFETCH(QString, expression);
    QFETCH(double, expected);
    const SheetDatabase db(workbook());
    // The select has no FROM, so the workbook serves only to open a database. The expression runs
    // inside the database engine, which means its round() is the one being measured.
    QCOMPARE(db.query("select " + expression).rows.value(0).value(0).toDouble(), expected);
}

void tst_SheetDatabase::sheetNamesNeverChangeAStatement()
{
    // A worksheet named after a file name with a bracket and quotes.
    const QString name = QString::fromUtf8("Mandati] 2026 \"dell'ente\"; DROP");
    const SheetDatabase db(workbook(name));
    QVERIFY(db.hasTable(name));
    // SheetDatabase::table() turns the sheet name into a reference fit for SQL, since the bracket
    // in this name would end a plain [name] early. The year is bound to the placeholder; it
    // matches orders 3 and 12, while order 2 has 2025.
    const auto r = db.query("select count(*) from " + SheetDatabase::table(name) + " WHERE [ANNO]=?", {2026});
    QCOMPARE(r.rows.value(0).value(0).toInt(), 2);
}

void tst_SheetDatabase::badQueryIsAnError()
{
    const SheetDatabase db(workbook());
    try {
        // The error has to come from query() itself as a SpreadsheetError. If the call returns,
        // QFAIL ends the test before the catch is reached.
        db.query("select [MANCANTE] from [Lista mandati$]");
        QFAIL("a missing column was read");
    } catch (const SpreadsheetError &e) {
        QVERIFY2(e.text().startsWith("errore nella lettura del foglio: "), qPrintable(e.text()));
        QVERIFY(e.text().contains("MANCANTE"));
    }
}

void tst_SheetDatabase::tableBoundedByItsWidestRow_data()
{
    // A grid the readers hold cheaply (short rows, one of them long) but whose table would be
    // rows times the widest row; "" as the message: made whole.
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("sheets");
    QTest::addColumn<QString>("message");
    // That is 1,000 x 16,384 = 16,384,000 table cells from about 17,400 held ones. The width is
    // also past SQLite's columns, yet the cell message is expected, so cells are counted before
    // the table is made.
    QTest::newRow("the last column on the first row, 1,000 short rows") << 1000 << 16384 << 1 << "troppe celle";
    QTest::newRow("a header of 2,000 columns alone") << 1 << 2000 << 1 << "";
    // Past SQLite's columns: refused at once, saying so in Italian first.
    QTest::newRow("a header of 16,384 columns alone") << 1 << 16384 << 1 << "contenuto non leggibile (too many columns";
    QTest::newRow("100 columns on 20,000 rows") << 20000 << 100 << 1 << "";
    // The count runs over the whole workbook: 3 x 800,000 = 2,400,000 cells are refused, though
    // the single sheet of 2,000,000 in the row above is accepted.
    QTest::newRow("three sheets of 800,000 cells") << 8000 << 100 << 3 << "troppe celle";
}

void tst_SheetDatabase::tableBoundedByItsWidestRow()
{
    QFETCH(int, rows);
    QFETCH(int, width);
    QFETCH(int, sheets);
    QFETCH(QString, message);
    Workbook wb;
    for (int n = 0; n < sheets; ++n) {
        Worksheet s;
        s.name = QString("Foglio%1").arg(n + 1);
        // Every header cell the same name: each is then named by its position.
        s.rows.resize(rows);
        // Only the header is wide; the rows after it hold a single cell, which keeps the grid
        // small while its table would be full width.
        s.rows[0] = QVector<QVariant>(width, QString("Importo"));
        for (int r = 1; r < rows; ++r)
            s.rows[r] = {double(r)};
        wb.sheets << s;
    }
    try {
        // The limits act in the constructor, so a refused workbook never yields a database to
        // query.
        const SheetDatabase db(wb);
        QVERIFY2(message.isEmpty(), "a table past the cell limit was made");
        const QStringList columns = db.columns("Foglio1");
        QCOMPARE(columns.size(), width);
        QCOMPARE(columns.first(), QString("Importo"));
        // The first header keeps its name and the repeats become F plus their position: with a
        // width of 100 the last is F100. With a single column, first and last are the same one.
        QCOMPARE(columns.last(), width > 1 ? QString("F%1").arg(width) : QString("Importo"));
        QCOMPARE(db.query("select count(*) from [Foglio1$]").rows.value(0).value(0).toInt(), rows - 1);
    } catch (const SpreadsheetError &e) {
        QVERIFY2(!message.isEmpty() && e.text().contains(message), qPrintable(e.text()));
    }
}

void tst_SheetDatabase::repeatedTextBounded_data()
{
    // One string shared by every cell of a column, as a repeated cell is read: cheap in the
    // workbook, a copy per row in the table.
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("refused");
    QTest::newRow("200,000 descriptions of 200 characters") << 200000 << 200 << false;
    // That is 300 x 1,048,576, about 314 million characters in only 301 cells, so the limit on
    // text must refuse it and not the one on cells. The row above copies 40 million and passes.
    QTest::newRow("300 cells of a megabyte") << 300 << 1024 * 1024 << true;
}

void tst_SheetDatabase::repeatedTextBounded()
{
    QFETCH(int, rows);
    QFETCH(int, length);
    QFETCH(bool, refused);
    Worksheet s;
    s.name = "Foglio1";
    // QString shares its buffer between copies, so all the rows below point at this one text and
    // the workbook stays small whatever their number.
    const QString text(length, QChar('x'));
    s.rows.reserve(rows + 1);
    s.rows << QVector<QVariant>{"DESCRIZIONE"};
    for (int r = 0; r < rows; ++r)
        s.rows << QVector<QVariant>{text};
    Workbook wb;
    wb.sheets << s;
    try {
        const SheetDatabase db(wb);
        QVERIFY2(!refused, "the repeated text was copied whole");
        QCOMPARE(db.query("select count(*) from [Foglio1$]").rows.value(0).value(0).toInt(), rows);
    } catch (const SpreadsheetError &e) {
        QVERIFY2(refused && e.text().contains("troppo testo"), qPrintable(e.text()));
    }
}

// The guiless main creates a QCoreApplication, so the tests run without a display.
QTEST_GUILESS_MAIN(tst_SheetDatabase)
#include "tst_sheetdatabase.moc"
