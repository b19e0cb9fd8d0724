// The spreadsheet sources: their SELECT texts, and the lists they load from a workbook.

#include "decimal.h"
#include "filesources.h"
#include "paymentordersource.h"

#include <QDate>
#include <QTemporaryDir>
#include "sidiexport.h"

#include <QtTest>

#include <xlsxwriter.h>

using namespace filesources;

namespace {

// Builds a worksheet in memory, so a test can query rows without writing a file. The first row
// holds the column names, and the name goes without the $ that the statements append to it.
Worksheet sheet(const QString &name, const QVector<QVector<QVariant>> &rows)
{
    Worksheet s;
    s.name = name;
    s.rows = rows;
    return s;
}

} // namespace

// The tests work at two levels: the SELECT texts are compared word for word, then the same
// builders run against a SheetDatabase and typedList turns the result into orders. A change to a
// statement must therefore satisfy both its text here and the rows it yields. The slots share no
// state; each builds its own workbook.
class tst_FileSources : public QObject
{
    Q_OBJECT
private slots:
    void statements_data();
    void statements();
    void sidiFromAnExport();
    void sidiCommitments();
    void axiosFile();
    void argoFile();
    void emiliaRomagna();
    void unknownCommitmentSheet();
    void sourcesByName();
};

// QtTest pairs this with statements() through the _data suffix and runs that slot once for each
// row. The texts are compared exactly, so spacing counts as well.
void tst_FileSources::statements_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("expected");
    // The clause keeps the listed numbers: they are joined with OR and the whole is added with
    // AND. The trailing space lets ORDER BY follow directly, and an empty list adds nothing.
    QTest::newRow("exclusion") << exclusionClause("[NUMERO]", {"12", "15"}) << "AND (([NUMERO]=12) OR ([NUMERO]=15)) ";
    QTest::newRow("exclusion of texts") << exclusionClause("[NUMERO]", {"12"}, true) << "AND (([NUMERO]='12')) ";
    QTest::newRow("no exclusion") << exclusionClause("[NUMERO]", {}) << "";
    // Only a value that reads as a number goes in bare. This one is quoted, so its parentheses and
    // its OR stay part of a string literal instead of becoming SQL.
    QTest::newRow("a number that is no number stays a text")
        << exclusionClause("[NUMERO]", {"1) OR (1=1"}) << "AND (([NUMERO]='1) OR (1=1')) ";
    QTest::newRow("SIDI orders")
        << sidiSql(Kind::Mandato, QString(), std::nullopt)
        << "select [NUMERO] as Mandato, round([IMPORTO],2) as ImportoPagato, [DATA] as DataPagamento, [CREDITORE] as "
           "Creditore, [DESCRIZIONE] as DescrizionePagamento FROM [Lista mandati$] WHERE [NUMERO] IS NOT NULL AND "
           "UPPER([DESCRIZIONE]) LIKE '%$F24-%' ORDER BY [NUMERO]";
    // Commitment numbers are texts, hence the two forms: int() around the column for the range 5
    // to 9, and a quoted '7' for the kept number. The amount comes from another column than for
    // orders, but its alias is the same, so the later steps see one set of names.
    QTest::newRow("SIDI commitments, range, exclusion")
        << sidiSql(Kind::Impegno, "Lista impegni", Range{5, 9}, {"7"})
        << "select [NUMERO] as Mandato, round([IMPORTO TOTALE],2) as ImportoPagato, [DATA] as DataPagamento, "
           "[CREDITORE] as Creditore, [DESCRIZIONE] as DescrizionePagamento FROM [Lista impegni$] WHERE [NUMERO] IS NOT "
           "NULL AND UPPER([DESCRIZIONE]) LIKE '%$F24-%' AND int([NUMERO])>=5 AND int([NUMERO])<=9 AND (([NUMERO]='7')) ORDER "
           "BY [NUMERO]";
    QTest::newRow("Emilia-Romagna")
        << emiliaRomagnaSql({"3"})
        << "select [Numero] as Mandato, [Importo] as ImportoPagato, [Data] as DataPagamento, [Creditore/Debitore] as "
           "Creditore, [Causale] as DescrizionePagamento, [Anno] as Esercizio FROM [Sheet1$] WHERE [Numero] IS NOT NULL "
           "AND UPPER([Causale]) LIKE '%$F24-%' AND (([Numero]=3)) ORDER BY [Numero]";
    // The last argument chooses the column searched for the tag, here "2" for the notes. The year
    // is compared as the text '2024', while the order number is compared as a number.
    QTest::newRow("Axios orders, notes")
        << axiosSql("Export 2024", Kind::Mandato, Range{1, 99}, 2024, "2")
        << "select [fi_pag_num] as Mandato, [fdc_pag_imp] as ImportoPagato, [fd_pag_data] as DataPagamento, "
           "[fs_pag_nota] as NotePagamento, [fs_pag_desc] as DescrizionePagamento, [fs_imp_debcre] as Creditore, "
           "[fs_pag_anno] as Esercizio FROM \"Export 2024$\" WHERE [fi_pag_num] IS NOT NULL AND [fi_pag_num]>=1 AND "
           "[fi_pag_num]<=99 AND [fs_pag_anno]='2024' AND UPPER([fs_pag_nota]) LIKE '%$F24-%' ORDER BY [fi_pag_num]";
    // The same "2" has no effect for commitments: the tag is searched in the description, and no
    // NotePagamento column is selected.
    QTest::newRow("Axios commitments search the description")
        << axiosSql("X", Kind::Impegno, Range{1, 2}, 2024, "2")
        << "select [fi_imp_num] as Mandato, [fdc_imp_imp] as ImportoPagato, [fd_imp_data] as DataPagamento, "
           "[fs_imp_desc] as DescrizionePagamento, [fs_imp_debcre] as Creditore, [fs_imp_anno] as Esercizio FROM \"X$\" "
           "WHERE [fi_imp_num] IS NOT NULL AND [fi_imp_num]>=1 AND [fi_imp_num]<=2 AND [fs_imp_anno]='2024' AND "
           "UPPER([fs_imp_desc]) LIKE '%$F24-%' ORDER BY [fi_imp_num]";
    // GROUP BY returns each list once, however many orders it has, and DESC puts the highest
    // number first.
    QTest::newRow("Argo lists") << argoListsSql("mandati", 2026)
                                << "SELECT [distinta] FROM \"mandati$\" WHERE [a_finanziario]=2026 GROUP BY [distinta] "
                                   "ORDER BY [distinta] DESC";
    QTest::newRow("Argo orders, every list")
        << argoSql("mandati", "", 2026, "1")
        << "select [nmandato] as Mandato, [importo] as ImportoPagato, [dataemissione] as DataPagamento, [causaleagg] as "
           "NotePagamento, [ncreditore] as Creditore, [causale] as DescrizionePagamento, [a_finanziario] as Esercizio "
           "FROM \"mandati$\" WHERE [nmandato] IS NOT NULL AND [distinta] is not null AND [a_finanziario]=2026 AND "
           "UPPER([causale]) LIKE '%$F24-%' ORDER BY [nMandato]";
    // Only the tail from the list condition on is compared, since the row above covers the
    // selected columns. Here "2" moves the tag search from causale to causaleagg.
    const QString one = argoSql("m", "4", 2026, "2", {"1", "2"});
    QTest::newRow("Argo orders of one list") << one.mid(one.indexOf("AND [distinta]"))
                                             << "AND [distinta]=4 AND [a_finanziario]=2026 AND UPPER([causaleagg]) LIKE "
                                                "'%$F24-%' AND (([nmandato]=1) OR ([nmandato]=2)) ORDER BY [nMandato]";
}

void tst_FileSources::statements()
{
    // Only sql is fetched, as QTEST looks up the expected column of the current row itself.
    QFETCH(QString, sql);
    QTEST(sql, "expected");
}

void tst_FileSources::sidiFromAnExport()
{
    // An export as SIDI writes it: dates as date cells or as eight digits.
    QTemporaryDir dir;
    const QString path = dir.filePath("sidi.xlsx");
    lxw_workbook *wb = workbook_new(path.toUtf8().constData());
    // Order 3 has no tag and must drop out; order 9 has it in lower case and is found because the
    // statement applies UPPER. The rows are out of order on purpose of the sort: 14, 3, 9 come
    // back as 9, 14.
    writeSidiSheet(wb, "Lista mandati",
                   {{14, 100.125, "Ritenute $F24-100E$"}, {3, 50, "Senza tag", 20260317},
                    {9, 0.135, "irap $f24-380e-lazio$", 20260317}},
                   "FORNITORE SPA");
    // Closing is what writes the file and frees the workbook, so it must come before readWorkbook,
    // and wb can't be used afterwards.
    QVERIFY(workbook_close(wb) == LXW_NO_ERROR);

    const SheetDatabase db(readWorkbook(path));
    const PaymentOrderList l = typedList(db.query(sidiSql(Kind::Mandato, QString(), std::nullopt)));
    QCOMPARE(l.columns(), (QStringList{"Mandato", "ImportoPagato", "DataPagamento", "Creditore", "DescrizionePagamento"}));
    QCOMPARE(orderNumbers(l), (QStringList{"9", "14"}));
    QCOMPARE(l.value(0, "Mandato"), QVariant(qint64(9)));
    // Rounded half to even, as the spreadsheet driver did: 0,135 -> 0,14; 100,125 -> 100,12.
    QCOMPARE(l.value(0, "ImportoPagato").value<Decimal>(), Decimal(14, 2));
    // Decimal takes the digits and the number of decimals: 10012 and 2 make 100.12. 100.125 is
    // exact in binary, so it is a true tie and goes to the even digit 2, not up to 100.13.
    QCOMPARE(l.value(1, "ImportoPagato").value<Decimal>(), Decimal(10012, 2));
    // The cell holds the plain number 20260317, which must be read as year, month and day.
    QCOMPARE(l.value(0, "DataPagamento"), QVariant(QDate(2026, 3, 17)));
    QCOMPARE(l.value(1, "DataPagamento"), QVariant(QDate(2026, 3, 16)));
}

void tst_FileSources::sidiCommitments()
{
    Workbook wb;
    // The range 5 to 20 leaves out 0004, and 0012 stands before 0007 so that the sorted result
    // differs from the order in the sheet.
    wb.sheets << sheet("Lista impegni", {{"NUMERO", "IMPORTO TOTALE", "DATA", "CREDITORE", "DESCRIZIONE"},
                                         {"0004", 10.0, QDate(2026, 1, 2), "A", "$F24-100E$"},
                                         {"0012", 20.0, QDate(2026, 1, 3), "B", "$F24-100E$"},
                                         {"0007", 30.0, QDate(2026, 1, 4), "C", "$F24-100E$"}});
    const SheetDatabase db(wb);
    // Commitment numbers are texts: kept as read, compared as whole numbers in the range.
    QCOMPARE(orderNumbers(typedList(db.query(sidiSql(Kind::Impegno, "Lista impegni", Range{5, 20})))),
             (QStringList{"0007", "0012"}));
    // Without a range the kept list alone decides. Its number is written with the leading zeros,
    // just as the cell holds it.
    QCOMPARE(orderNumbers(typedList(db.query(sidiSql(Kind::Impegno, "Lista impegni", std::nullopt, {"0012"})))),
             QStringList{"0012"});
}

void tst_FileSources::axiosFile()
{
    // The worksheet takes the file's base name, without directory and extension, and the statement
    // is then built on that name.
    const QString name = worksheetOfFile("/home/segreteria/Export 2024.xls");
    QCOMPARE(name, QString("Export 2024"));
    Workbook wb;
    // Order 5 has the tag in the notes, order 6 in the description, and order 7 in the notes but
    // for 2023. The year cells are numbers although the statement compares them with a text.
    wb.sheets << sheet(name, {{"fi_pag_num", "fdc_pag_imp", "fd_pag_data", "fs_pag_nota", "fs_pag_desc", "fs_imp_debcre",
                               "fs_pag_anno"},
                              {5.0, 1.5, QDate(2024, 2, 1), "$F24-100E$", "descr", "C1", 2024.0},
                              {6.0, 2.5, QDate(2024, 2, 2), "nota", "$F24-100E$", "C2", 2024.0},
                              {7.0, 3.5, QDate(2024, 2, 3), "$F24-100E$", "", "C3", 2023.0}});
    const SheetDatabase db(wb);
    // dove_pag "2": only the notes are searched; the year is compared whatever the cell's type.
    QCOMPARE(orderNumbers(typedList(db.query(axiosSql(name, Kind::Mandato, Range{5, 5}, 2024, "2")))), QStringList{"5"});
    // With "1" the description is searched, so order 6 remains: order 5 has only "descr" there,
    // and order 7 has no tag in it and belongs to another year.
    QCOMPARE(orderNumbers(typedList(db.query(axiosSql(name, Kind::Mandato, Range{1, 99}, 2024, "1")))), QStringList{"6"});
}

void tst_FileSources::argoFile()
{
    Workbook wb;
    // List 4 holds two orders and list 9 belongs to 2025, so for 2026 the lists must come out as 4
    // and 3, without a repeat.
    wb.sheets << sheet("mandati", {{"nmandato", "importo", "dataemissione", "causaleagg", "ncreditore", "causale",
                                    "a_finanziario", "distinta"},
                                   {1.0, 10.0, QDate(2026, 1, 5), "", 11.0, "$F24-100E$", 2026.0, 3.0},
                                   {2.0, 20.0, QDate(2026, 1, 6), "", 12.0, "$F24-100E$", 2026.0, 4.0},
                                   {3.0, 30.0, QDate(2026, 1, 7), "", 13.0, "$F24-100E$", 2026.0, 4.0},
                                   {4.0, 40.0, QDate(2025, 1, 7), "", 14.0, "$F24-100E$", 2025.0, 9.0}});
    const SheetDatabase db(wb);
    const auto lists = db.query(argoListsSql("mandati", 2026));
    // The count is checked first because QCOMPARE leaves the test on failure, before rows[0] is
    // read.
    QCOMPARE(lists.rows.size(), 2);
    QCOMPARE(lists.rows[0].value(0).toInt(), 4); // the highest first
    QCOMPARE(orderNumbers(typedList(db.query(argoSql("mandati", "4", 2026, "1")))), (QStringList{"2", "3"}));
    QCOMPARE(orderNumbers(typedList(db.query(argoSql("mandati", "", 2026, "1")))), (QStringList{"1", "2", "3"}));
    // The cell is read as the double 11.0; a whole value must come out as the integer 11.
    QCOMPARE(typedList(db.query(argoSql("mandati", "", 2026, "1"))).value(0, "Creditore"), QVariant(qint64(11)));
}

void tst_FileSources::emiliaRomagna()
{
    Workbook wb;
    // The second row carries the tag but no number. An invalid QVariant counts as NULL, so IS NOT
    // NULL drops it.
    wb.sheets << sheet("Sheet1", {{"Numero", "Importo", "Data", "Creditore/Debitore", "Causale", "Anno"},
                                  {8.0, 12.34, QDate(2026, 4, 1), "X", "$F24-100E$", 2026.0},
                                  {QVariant(), 1.0, QDate(2026, 4, 1), "Y", "$F24-100E$", 2026.0}});
    const SheetDatabase db(wb);
    const PaymentOrderList l = typedList(db.query(emiliaRomagnaSql()));
    QCOMPARE(orderNumbers(l), QStringList{"8"});
    QCOMPARE(l.value(0, "Esercizio"), QVariant(qint64(2026)));
    // This statement has no round(), so the exact 12.34 must come from the conversion of the cell.
    QCOMPARE(l.value(0, "ImportoPagato").value<Decimal>(), Decimal(1234, 2));
}

void tst_FileSources::unknownCommitmentSheet()
{
    // The sheet name is checked while the statement is built, so the error comes before any
    // workbook is involved.
    QVERIFY_THROWS_EXCEPTION(SpreadsheetError, sidiSql(Kind::Impegno, "Foglio1", std::nullopt));
}

void tst_FileSources::sourcesByName()
{
    // The test writes no x.xlsx: making a source must not need the file, which is read only from
    // open() on.
    for (const QString &name : sourceNames())
        QVERIFY2(makeSource(name, "x.xlsx"), qPrintable(name));
    QVERIFY(!makeSource("excel", "x.xlsx"));
    QVERIFY(isFileSource("sidi-impegni"));
    QVERIFY(!isFileSource("sissi"));

    // A SIDI commitment list through its class: opened, loaded with a range, an exclusion.
    QTemporaryDir dir;
    const QString path = dir.filePath("impegni.xlsx");
    lxw_workbook *wb = workbook_new(path.toUtf8().constData());
    lxw_worksheet *ws = workbook_add_worksheet(wb, "Lista Impegni Non Esauriti");
    const char *header[] = {"NUMERO", "IMPORTO TOTALE", "DATA", "CREDITORE", "DESCRIZIONE"};
    for (int c = 0; c < 5; ++c)
        worksheet_write_string(ws, 0, lxw_col_t(c), header[c], nullptr);
    // The four rows get the numbers 0005, 0010, 0015 and 0020, and the dates 20260102 to 20260105
    // as eight digits.
    for (int r = 1; r <= 4; ++r) {
        worksheet_write_string(ws, lxw_row_t(r), 0, QString("%1").arg(r * 5, 4, 10, QChar('0')).toUtf8().constData(), nullptr);
        worksheet_write_number(ws, lxw_row_t(r), 1, r, nullptr);
        worksheet_write_number(ws, lxw_row_t(r), 2, 20260101 + r, nullptr);
        worksheet_write_string(ws, lxw_row_t(r), 3, "X", nullptr);
        worksheet_write_string(ws, lxw_row_t(r), 4, "$F24-100E$", nullptr);
    }
    QVERIFY(workbook_close(wb) == LXW_NO_ERROR);
    const auto source = makeSource("sidi-impegni", path);
    source->open();
    LoadChoice choice;
    choice.sheet = "Lista Impegni Non Esauriti";
    // Both ends belong to the range: 0005 falls out and 0020 stays.
    choice.range = Range{6, 20};
    const PaymentOrderList l = source->load(choice);
    QCOMPARE(orderNumbers(l), (QStringList{"0010", "0015", "0020"}));
    // The first order is 0010, written with r = 2, so its date is 20260101 + 2, 3 January.
    QCOMPARE(l.value(0, "DataPagamento"), QVariant(QDate(2026, 1, 3)));
    // The range set above still applies; the kept numbers narrow it further, and 0015 meets both.
    choice.kept = QStringList{"0015"};
    QCOMPARE(orderNumbers(source->load(choice)), QStringList{"0015"});
    QCOMPARE(source->numberColumn(), QString("[NUMERO]"));
    // A worksheet the file does not have: the load's message, naming the file.
    choice.sheet = "Lista impegni";
    // "Lista impegni" is a name sidiSql accepts, so the failure comes from the file and not from
    // building the statement. It must arrive as a SourceError.
    try {
        source->load(choice);
        QFAIL("loaded a worksheet the file does not have");
    } catch (const SourceError &e) {
        // Only the start is compared, up to the path, which changes with each temporary directory.
        QVERIFY2(e.text().startsWith("Impossibile aprire il file Excel... Verificare il percorso <<" + path + ">>"),
                 qPrintable(e.text()));
    }
}

// The tests need no windows, so a main without a GUI application is enough. The moc include below
// is needed because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(tst_FileSources)
#include "tst_filesources.moc"
