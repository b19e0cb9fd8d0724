// The F24 EP layout table: its columns are the stored form's, and the line defaults by section.

#include "datamodule.h"
#include "f24eplines.h"
#include "f24eptotals.h"
#include "testinstall.h"
#include "unitofwork.h"

#include <QtTest>

// Holds the F24 EP column lists against the table of a freshly created database, then checks the
// pure functions built on the layout: section lookup, line defaults and the recomputing of totals.
// Only the first test needs a database; the others pass values in and compare what comes back.
// Defaults and totals run once per row of their _data slots.
class tst_F24EpLines : public QObject
{
    Q_OBJECT
private slots:
    void columnsAreTheTables();
    void sections();
    void lineDefaults_data();
    void lineDefaults();
    void totals_data();
    void totals();
};

void tst_F24EpLines::columnsAreTheTables()
{
    TestInstall inst;
    inst.create();
    DataModule dm;
    dm.db.setDatabaseName(inst.databaseFile());
    dm.db.connect();
    QStringList table;
    {
        // The inner block ends the unit of work before the comparisons, leaving just the list of
        // names.
        UnitOfWork work(dm.db);
        // Firebird pads names in its system tables with blanks and stores unquoted ones in upper
        // case, hence the trim, the lowering of each name and the capitals in F24_EP.
        for (const QVariantMap &r : work.rows("select trim(rdb$field_name) as n from rdb$relation_fields "
                                              "where rdb$relation_name = 'F24_EP' order by rdb$field_position"))
            table << r.value("n").toString().toLower();
    }
    QCOMPARE(table.mid(0, 4), (QStringList{"id", "data", "tot_imp", "note"}));
    QStringList ours = f24ep::columns();
    // Four leading columns, 22 lines of 8 fields and 8 more make 188.
    QCOMPARE(ours.size(), 4 + 22 * 8 + 8);
    // Order is compared for these four only; the rest is sorted first, so it may differ from the
    // table's.
    QCOMPARE(ours.mid(0, 4), table.mid(0, 4));
    ours.sort();
    table.sort();
    QCOMPARE(ours, table);
    // The update writes every column but id and data, each once, the balance last.
    QStringList written = f24ep::updateColumns();
    QCOMPARE(written.first(), QString("sez1"));
    // The columns go field by field, not line by line: sez1 to sez22 fill places 0 to 21, so trib1
    // is at 22.
    QCOMPARE(written.at(22), QString("trib1"));
    QCOMPARE(written.last(), QString("tot_imp"));
    written << "id" << "data";
    written.sort();
    // These are lists and not sets, so a column written twice fails here just as a missing one
    // does.
    QCOMPARE(written, table);
}

void tst_F24EpLines::sections()
{
    QCOMPARE(f24ep::sectionLabels().size(), 7);
    QCOMPARE(f24ep::sectionLetter("S) ENTI LOCALI"), QChar('S'));
    QCOMPARE(f24ep::sectionLetter("*** ERRORE ***"), QChar('*'));
    // No text gives a null character, unlike an unknown code, whose label yields '*'.
    QCOMPARE(f24ep::sectionLetter(QString()), QChar());
    QCOMPARE(f24ep::sectionLabel('W'), QString("W) FONDO PENS."));
    QCOMPARE(f24ep::sectionLabel('X'), QString());
    QCOMPARE(f24ep::columnName(f24ep::lineFields().at(6), 7), QString("imp7"));
}

void tst_F24EpLines::lineDefaults_data()
{
    QTest::addColumn<QChar>("letter");
    QTest::addColumn<QString>("taxCode");
    // Absent fields as "-".
    QTest::addColumn<bool>("editor");
    QTest::addColumn<QStringList>("expected"); // ente, ei, mm, aa
    QTest::newRow("F") << QChar('F') << "100E" << true << QStringList{"-", "-", "0003", "2026"};
    QTest::newRow("unknown code takes F") << QChar('*') << "ZZZ" << true << QStringList{"-", "-", "0003", "2026"};
    QTest::newRow("R") << QChar('R') << "381E" << true << QStringList{"-", "-", "0003", "2026"};
    QTest::newRow("S") << QChar('S') << "384E" << true << QStringList{"-", "-", "0003", "2026"};
    QTest::newRow("I, DM10") << QChar('I') << "DM10" << true << QStringList{"7000", "MATR", "032026", ""};
    QTest::newRow("I, other") << QChar('I') << "CXX" << true << QStringList{"7000", "COCO", "032026", ""};
    QTest::newRow("N") << QChar('N') << "INAIL" << true << QStringList{"UFF", "12345678" "90", "P", ""};
    // Q takes its office from sede_inail2, where N uses sede_inail.
    QTest::newRow("Q") << QChar('Q') << "P909" << true << QStringList{"Q2", "-", "032026", "032026"};
    QTest::newRow("W") << QChar('W') << "W1" << true << QStringList{"-", "-", "032026", "032026"};
    QTest::newRow("892E in the editor: no reference A") << QChar('F') << "892E" << true << QStringList{"-", "-", "-", "2026"};
    // The same code as the row above; with the editor flag off, reference A is filled after all.
    QTest::newRow("892E in production") << QChar('F') << "892E" << false << QStringList{"-", "-", "0003", "2026"};
}

void tst_F24EpLines::lineDefaults()
{
    QFETCH(QChar, letter);
    QFETCH(QString, taxCode);
    QFETCH(bool, editor);
    QFETCH(QStringList, expected);
    const QVariantMap ente{{"sede_inps", "7000"}, {"matr_inps", "MATR"}, {"cod_cococo", "COCO"},
                           {"sede_inail", "UFF"},  {"n_inail", "12345678"}, {"cc_inail", "90"},
                           {"caus_inail", "P"},    {"sede_inail2", "Q2"}};
    const f24ep::LineDefaults d = f24ep::lineDefaults(letter, taxCode, ente, 3, 2026, editor);
    auto shown = [](const std::optional<QString> &v) { return v ? *v : QString("-"); };
    QCOMPARE((QStringList{shown(d.ente), shown(d.ei), shown(d.mm), shown(d.aa)}), expected);
}

// With credits false the fields are amounts and otherTotal is the credit total; with true they are
// credits and it is the debit total.
void tst_F24EpLines::totals_data()
{
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<bool>("credits");
    QTest::addColumn<QString>("otherTotal");
    QTest::addColumn<bool>("done");
    QTest::addColumn<QStringList>("expected"); // debit, credit, balance; then the fields as left
    QTest::newRow("amounts, empties become 0") << QStringList{"1.234,5", "", "0,25"} << false << "0,00" << true
                                               << QStringList{"1.234,75", "0,00", "1.234,75", "1.234,5", "0", "0,25"};
    // The other total is read without its thousands point and left as written, while the new
    // balance is grouped: 1234,75 - 100,00 = 1.134,75.
    QTest::newRow("credits less than the amounts") << QStringList{"100", ""} << true << "1234,75" << true
                                                   << QStringList{"1234,75", "100,00", "1.134,75", "100", "0"};
    QTest::newRow("credits cancel the amounts") << QStringList{"50"} << true << "50,00" << true
                                                << QStringList{"50,00", "50,00", "0,00", "50"};
    // The balance may go below zero: 50,00 - 60,00 = -10,00.
    QTest::newRow("credits over the amounts") << QStringList{"60"} << true << "50,00" << true
                                              << QStringList{"50,00", "60,00", "-10,00", "60"};
    // One bad field stops everything: the empty one beside it does not become 0 and the totals
    // stay at their starting 9,00.
    QTest::newRow("not an amount: nothing changes") << QStringList{"12.5", ""} << false << "0,00" << false
                                                    << QStringList{"9,00", "0,00", "9,00", "12.5", ""};
}

void tst_F24EpLines::totals()
{
    QFETCH(QStringList, fields);
    QFETCH(bool, credits);
    QFETCH(QString, otherTotal);
    QFETCH(bool, done);
    QFETCH(QStringList, expected);
    // 9,00 is a starting value that no successful row expects, so a total left stale shows up.
    f24ep::TotalsText t{credits ? otherTotal : "9,00", credits ? "0,00" : otherTotal, "9,00"};
    // Changes both the fields and the totals in place, so it has to run before the comparison
    // below.
    QCOMPARE(f24ep::recompute(fields, credits, t), done);
    QCOMPARE(QStringList({t.debit, t.credit, t.balance}) + fields, expected);
}

QTEST_GUILESS_MAIN(tst_F24EpLines)
#include "tst_f24eplines.moc"
