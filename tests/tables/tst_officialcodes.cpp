/*
 * Checks the official tables of tax codes and INPS reasons, from reading the shipped spreadsheets
 * to judging form lines by them. The first tests pin down what the shipped files contain and how a
 * date is taken from a file name. The update test then works on a database of its own, where a
 * table may be replaced by a newer one and is kept when a file is refused. The rule tests need no
 * database: they pass the shipped tables and the delivered territory to f24rules and look at the
 * findings.
 */
#include "datamodule.h"
#include "f24rules.h"
#include "officialtables.h"
#include "testinstall.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <xlsxwriter.h>

using namespace officialcodes;

// Lets a Line travel in a QVariant, which addColumn and QFETCH need for the "line" column.
Q_DECLARE_METATYPE(f24rules::Line)

class tst_OfficialCodes : public QObject
{
    Q_OBJECT

private slots:
    void shippedTablesReadAsPublished();
    void datesFromNames_data();
    void datesFromNames();
    void updateKeepsTheNewestAndRefusesTheRest();
    void rules_data();
    void rules();
    void productionQuestion_data();
    void productionQuestion();
};

namespace {

// Read once per process, since parsing the spreadsheets for each data row would be slow. Tests
// share this object and must not change it.
const Tables &tables()
{
    static const Tables t = officialtables::shipped();
    return t;
}

const f24rules::Territory &territory()
{
    static const f24rules::Territory t = f24rules::Territory::delivered();
    return t;
}

// Expects inst.create() to have run, as connecting does not make the database.
void open(DataModule &d, const TestInstall &inst)
{
    d.db.setDatabaseName(inst.databaseFile());
    d.db.setCredentials("SYSDBA", "masterkey");
    d.db.connect();
}

} // namespace

void tst_OfficialCodes::shippedTablesReadAsPublished()
{
    const Tables &t = tables();
    // These values belong to the shipped files. When a shipped table is replaced, change them
    // together with the counts, dates and messages in the update test below.
    QCOMPARE(t.codesSource.file, QString("TABELLA_EREL_11_11_2025.xlsx"));
    QCOMPARE(t.codesSource.date, QDate(2025, 11, 11));
    QCOMPARE(t.inpsSource.date, QDate(2025, 9, 8));
    // Every row between the headings and the notes, nothing of either.
    QCOMPARE(t.codes.size(), 1489);
    QCOMPARE(t.reasons.size(), 186);

    // A code can have several rows, so the lookup gives a list; the size check makes sure that
    // first() is the one row there is.
    const auto c1001 = t.code("1001");
    QCOMPARE(c1001.size(), 1);
    QCOMPARE(c1001.first()->usage, QString("D"));
    QCOMPARE(c1001.first()->kind, QString("Erario"));
    QCOMPARE(c1001.first()->reference, QString("00MM"));
    QCOMPARE(c1001.first()->year, QString("AAAA"));
    // A code stored as text in the file, with the table's letters.
    const auto z166 = t.code("Z166");
    QCOMPARE(z166.size(), 1);
    QCOMPARE(z166.first()->usage, QString("E"));
    QCOMPARE(t.code("3802").first()->kind, QString("Regioni"));
    QVERIFY(t.code("3847").first()->isLocal());
    QVERIFY(t.code("100E").isEmpty()); // an F24 EP code

    // A cell naming several reasons, each found; the rules kept as written.
    const InpsReason *dmdd = t.reason("DMDD");
    QVERIFY(dmdd);
    QCOMPARE(dmdd->reasons, QString("DMDP-DMDD"));
    // Both names lead to the same entry, so the pointers themselves are equal and the row isn't
    // duplicated per reason.
    QCOMPARE(t.reason("DMDP"), dmdd);
    QCOMPARE(t.reason("DM10")->start, QString("MM/AAAA>=01/1989 MM/AAAA<=Data Riscossione"));
    QCOMPARE(t.reason("DM10")->end, QString("0"));
    // The blank after the dash in this cell must not become part of the name.
    QVERIFY(t.reason("VMCS")); // "VMCF- VMCS"
    QVERIFY(!t.reason("XXXX"));
}

void tst_OfficialCodes::datesFromNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QDate>("date");
    // The name gives day, month, year. 11_11 can't show a swap, but 08_09 in the next row can: it
    // must be 8 September.
    QTest::newRow("codes") << "TABELLA_EREL_11_11_2025.xlsx" << QDate(2025, 11, 11);
    QTest::newRow("inps") << "/x/Causali_INPS_08_09_2025.xls" << QDate(2025, 9, 8);
    // Browsers add " (1)" to a repeated download, so the date need not stand right before the
    // extension.
    QTest::newRow("browser copy") << "TABELLA_EREL_03_02_2026 (1).xlsx" << QDate(2026, 2, 3);
    QTest::newRow("none") << "tabella.xlsx" << QDate();
    // 31 February doesn't exist, and the result is an invalid date, the same as for a name without
    // one.
    QTest::newRow("impossible") << "TABELLA_EREL_31_02_2026.xlsx" << QDate();
}

void tst_OfficialCodes::datesFromNames()
{
    QFETCH(QString, name);
    QFETCH(QDate, date);
    QCOMPARE(dateInName(name), date);
}

void tst_OfficialCodes::updateKeepsTheNewestAndRefusesTheRest()
{
    // The steps build on each other in one database: the shipped tables, then a newer code table,
    // then files that must be refused, then a newer INPS table. Their order matters, as each check
    // relies on the dates loaded before it.
    TestInstall inst;
    inst.create();
    DataModule d;
    open(d, inst);
    // A new installation gets the shipped tables on first use.
    Tables t = officialtables::current(d);
    QCOMPARE(t.codes.size(), 1489);
    QCOMPARE(t.inpsSource.date, QDate(2025, 9, 8));
    QVERIFY(t.reason("DMDD"));

    QTemporaryDir dir;
    const QString shippedCodes = QFINDTESTDATA("../../import/official/TABELLA_EREL_11_11_2025.xlsx");
    // QFINDTESTDATA gives an empty string when the file isn't found, which would make the copies
    // below fail for an unclear reason.
    QVERIFY(!shippedCodes.isEmpty());
    // A newer update (the same rows under a later date) replaces it.
    const QString newer = dir.filePath("TABELLA_EREL_03_02_2026.xlsx");
    // The content is unchanged, so the date in the name alone makes this table newer.
    QVERIFY(QFile::copy(shippedCodes, newer));
    QCOMPARE(officialtables::update(d, newer),
             QString("Letti 1489 codici tributo da TABELLA_EREL_03_02_2026.xlsx (aggiornamento: 03/02/2026)."));
    Source codes, inps;
    loadSources(d, codes, inps);
    // 2 March less 27 days is 3 February 2026, which shows that 03_02 was read with the day first.
    QCOMPARE(codes.date, QDate(2026, 3, 2).addDays(-27)); // 03/02/2026
    // The shipped one is older now: never put back over it, neither by use nor by hand.
    QCOMPARE(officialtables::current(d).codesSource.file, QString("TABELLA_EREL_03_02_2026.xlsx"));
    try {
        // The shipped table is dated 11/11/2025 and the loaded one 03/02/2026, so this must throw.
        // QFAIL would leave the test function if it didn't.
        officialtables::update(d, shippedCodes);
        QFAIL("an older table was loaded");
    } catch (const officialtables::Refused &e) {
        QVERIFY2(e.text().contains("più vecchia di quella in uso"), qPrintable(e.text()));
    }
    // A spreadsheet that is no table of the authority's, a file that is no spreadsheet, a
    // table without its date in the name: refused, nothing changed.
    const QString other = dir.filePath("mandati_01_01_2027.xlsx");
    {
        // The file name carries 01/01/2027, later than the table in use, so age can't be the
        // reason for refusal; the headings and contents have to be.
        lxw_workbook *wb = workbook_new(other.toUtf8().constData());
        lxw_worksheet *ws = workbook_add_worksheet(wb, nullptr);
        worksheet_write_string(ws, 0, 0, "Numero", nullptr);
        worksheet_write_string(ws, 0, 1, "Importo", nullptr);
        for (int r = 1; r < 50; ++r)
            worksheet_write_number(ws, r, 0, r, nullptr);
        // libxlsxwriter writes the file on closing, so it can't be read before this.
        QCOMPARE(workbook_close(wb), LXW_NO_ERROR);
    }
    const QString text = dir.filePath("TABELLA_EREL_01_01_2027.xlsx");
    {
        // Plain text under a proper table name with a newer date, so nothing but the content can
        // give it away. The inner block closes the file before update() opens it.
        QFile f(text);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("TRIBUTO;USO\n1001;D\n");
    }
    const QString undated = dir.filePath("codici.xlsx");
    // A genuine table whose name has no date, so there is nothing to compare with the one in use.
    QVERIFY(QFile::copy(shippedCodes, undated));
    // The last path was never created, so a missing file must also end in Refused and not in
    // another error.
    for (const QString &file : {other, text, undated, dir.filePath("TABELLA_EREL_01_01_2027.xlsx.manca")}) {
        try {
            officialtables::update(d, file);
            QFAIL(qPrintable("loaded: " + file));
        } catch (const officialtables::Refused &e) {
            // The phrase may open a sentence or stand inside one, hence both spellings.
            QVERIFY2(e.text().contains("nulla è cambiato") || e.text().contains("Nulla è cambiato"), qPrintable(e.text()));
        }
    }
    // Read again from the database: four refused files must have left the February table and its
    // 1489 rows in place.
    loadSources(d, codes, inps);
    QCOMPARE(codes.file, QString("TABELLA_EREL_03_02_2026.xlsx"));
    QCOMPARE(codes.rows, 1489);
    // The INPS table, read from its .xls by the same command.
    const QString inpsFile = dir.filePath("Causali_INPS_01_12_2025.xls");
    // Same rows under 01/12/2025, later than the shipped 08/09/2025, so the update is accepted.
    // The code table loaded earlier doesn't matter to it, although its date is later still.
    QVERIFY(QFile::copy(QFINDTESTDATA("../../import/official/Causali_INPS_08_09_2025.xls"), inpsFile));
    QCOMPARE(officialtables::update(d, inpsFile),
             QString("Lette 186 causali INPS da Causali_INPS_01_12_2025.xls (aggiornamento: 01/12/2025)."));
    officialtables::Cache cache;
    // The cache is made after the update, so its first read must already show the new INPS table.
    QCOMPARE(cache.get(d).inpsSource.date, QDate(2025, 12, 1));
    QCOMPARE(cache.get(d).reasons.size(), 186);
}

// One line of a form and what the rules say of it: an empty text is no finding.
void tst_OfficialCodes::rules_data()
{
    // A row's finding is a piece of the expected text. The payment date is set in rules() to 16
    // March 2026, and the rows about late years and months depend on it.
    QTest::addColumn<f24rules::Line>("line");
    QTest::addColumn<QString>("office");
    QTest::addColumn<QString>("deed");
    QTest::addColumn<QString>("finding");
    // Starts a line in section 1 with debit or credit set, never both. Rows for sections 3 and 4
    // use it too and change the section through in().
    auto erario = [](QString code, QString ref, QString year, bool debit = true) {
        f24rules::Line l;
        l.section = 1;
        l.line = 1;
        l.code = code;
        l.reference = ref;
        l.year = year;
        l.debit = debit;
        l.credit = !debit;
        return l;
    };
    // Works on its own copy of the line, so only the section differs from what erario() built.
    auto in = [](f24rules::Line l, int section) {
        l.section = section;
        return l;
    };
    // An INPS line has a from and a to period in place of reference and year; empty strings stand
    // for a period left blank.
    auto inps = [](QString reason, QString dm, QString da, QString am, QString aa, bool debit = true) {
        f24rules::Line l;
        l.section = 2;
        l.line = 1;
        l.code = reason;
        l.fromMonth = dm;
        l.fromYear = da;
        l.toMonth = am;
        l.toYear = aa;
        l.debit = debit;
        l.credit = !debit;
        return l;
    };
    QTest::newRow("1001 sound") << erario("1001", "03", "2026") << "" << "" << "";
    // "3", "03" and "0003" must all pass as March.
    QTest::newRow("month without zeros") << erario("1001", "3", "2026") << "" << "" << "";
    QTest::newRow("month as 0003") << erario("1001", "0003", "2026") << "" << "" << "";
    QTest::newRow("month missing") << erario("1001", "", "2026") << "" << "" << "manca il mese di riferimento";
    QTest::newRow("month 13") << erario("1001", "13", "2026") << "" << "" << "non è un mese da 01 a 12";
    QTest::newRow("month in letters") << erario("1001", "MAR", "2026") << "" << "" << "non è un mese da 01 a 12";
    QTest::newRow("debit only") << erario("1001", "03", "2026", false) << "" << "" << "si usa solo a debito";
    QTest::newRow("year missing") << erario("1001", "03", "") << "" << "" << "manca l'anno di riferimento";
    // 2027 lies after the payment year, 2026.
    QTest::newRow("year too late") << erario("1001", "03", "2027") << "" << "" << "successivo all'anno del versamento";
    QTest::newRow("year short") << erario("1001", "03", "26") << "" << "" << "non è un anno di quattro cifre";
    QTest::newRow("unknown code") << erario("9Q9Q", "", "2026") << "" << "" << "non è nella tabella ufficiale";
    QTest::newRow("EP code") << erario("100E", "03", "2026") << "" << "" << "non è nella tabella ufficiale";
    QTest::newRow("regions code in ERARIO") << erario("3802", "", "2026") << "" << ""
                                            << "non è della sezione ERARIO (nella tabella ufficiale è: Regioni)";
    // Four digits hold the instalment and the number of instalments: 0101 is 1 of 1. The next
    // row's 101 lacks its leading zero and must read the same, while 0302 is instalment 3 of 2 and
    // can't be.
    QTest::newRow("instalment sound") << erario("4001", "0101", "2025") << "" << "" << "";
    QTest::newRow("instalment short") << erario("4001", "101", "2025") << "" << "" << "";
    QTest::newRow("instalment beyond count") << erario("4001", "0302", "2025") << "" << "" << "la rata 3 di 2 rate";
    QTest::newRow("instalment missing") << erario("4001", "", "2025") << "" << "" << "manca la rateazione";
    // This code takes no reference, so 0003 is a finding, but 0000 in the next row counts as
    // empty.
    QTest::newRow("none wanted") << erario("1021", "0003", "2025") << "" << "" << "va lasciato vuoto";
    QTest::newRow("none, zeros") << erario("1021", "0000", "2025") << "" << "" << "";
    // Unlike 4001 above, this code may leave out the instalment.
    QTest::newRow("optional instalment empty") << erario("1838", "", "2025") << "" << "" << "";
    // The same line is judged twice: without office and deed it gives a finding, with both filled
    // in it gives none.
    QTest::newRow("office and deed wanted") << erario("1984", "", "2025") << "" << "" << "vuole il codice ufficio";
    QTest::newRow("office and deed given") << erario("1984", "", "2025") << "TQ1" << "12345678901" << "";
    // Office and deed are filled in here and in the next three rows, so no finding about them gets
    // in the way of the one on the reference.
    QTest::newRow("region T0 sound") << erario("1986", "0008", "2025") << "TQ1" << "1" << "";
    QTest::newRow("region T0 unknown") << erario("1986", "0030", "2025") << "TQ1" << "1" << "non è un codice regione";
    // The reference must be a cadastral code that the delivered territory knows: H501 is one, Q999
    // is not.
    QTest::newRow("cadastral T4 sound") << erario("7907", "H501", "2025") << "TQ1" << "1" << "";
    QTest::newRow("cadastral T4 unknown") << erario("7907", "Q999", "2025") << "TQ1" << "1" << "non è il codice catastale";
    QTest::newRow("regions sound") << in(erario("3802", "0003", "2026"), 3) << "" << "" << "";
    // A code that is sound in ERARIO becomes a finding once its section changes, as the same line
    // passes in the first row.
    QTest::newRow("ERARIO code in REGIONI") << in(erario("1001", "03", "2026"), 3) << "" << "" << "non è della sezione REGIONI";
    QTest::newRow("local sound") << in(erario("3847", "0003", "2026"), 4) << "" << "" << "";
    QTest::newRow("IMU code passes") << in(erario("3918", "", "2026"), 4) << "" << "" << "";
    QTest::newRow("ERARIO code in local") << in(erario("1001", "03", "2026"), 4) << "" << "" << "non è un tributo locale";
    QTest::newRow("DM10 sound") << inps("DM10", "02", "2026", "", "") << "" << "" << "";
    // The end rule of DM10 is "0" in the table, so an end period is a finding even when it equals
    // the start.
    QTest::newRow("DM10 end period") << inps("DM10", "02", "2026", "02", "2026") << "" << "" << "non vuole il periodo \"a mm/aaaa\"";
    // The start rule is MM/AAAA>=01/1989, so 12/1988 is too early by a single month.
    QTest::newRow("DM10 before 1989") << inps("DM10", "12", "1988", "", "") << "" << "" << "anteriore al 01/1989";
    // April 2026 comes after the payment month, March 2026.
    QTest::newRow("DM10 after payment") << inps("DM10", "04", "2026", "", "") << "" << "" << "successivo al mese del versamento";
    QTest::newRow("DM10 no start") << inps("DM10", "", "", "", "") << "" << "" << "manca il periodo \"da mm/aaaa\"";
    QTest::newRow("DMDD sound") << inps("DMDD", "01", "2025", "12", "2025") << "" << "" << "";
    QTest::newRow("DMDD end before start") << inps("DMDD", "06", "2025", "01", "2025") << "" << "" << "anteriore al periodo \"da\"";
    QTest::newRow("DMDD no end") << inps("DMDD", "01", "2025", "", "") << "" << "" << "manca il periodo \"a mm/aaaa\"";
    // Start and end are in the right order, but January 2025 to March 2026 crosses a year, which
    // this reason doesn't allow.
    QTest::newRow("same year rule") << inps("DPPI", "01", "2025", "03", "2026") << "" << "" << "stesso anno";
    // The builder sets debit by default, and that is what breaks the rule here.
    QTest::newRow("credit only reason") << inps("ABS", "", "", "", "") << "" << "" << "si usa solo a credito";
    // "C10-CXX": C10, and C followed by a rate's two digits; CXX itself is no reason any more.
    QTest::newRow("C10") << inps("C10", "02", "2026", "", "") << "" << "" << "";
    QTest::newRow("C24 by the rate") << inps("C24", "02", "2026", "", "") << "" << "" << "";
    QTest::newRow("CXX itself") << inps("CXX", "02", "2026", "", "") << "" << ""
                                << "non è nella tabella ufficiale delle causali";
    QTest::newRow("unknown reason") << inps("ZZZZ", "02", "2026", "", "") << "" << "" << "non è nella tabella ufficiale delle causali";
    // A rule written in free words can't be checked, so it must stay silent and not raise a false
    // finding.
    QTest::newRow("free words give nothing") << inps("LAA", "01", "2025", "", "") << "" << "" << "";
}

void tst_OfficialCodes::rules()
{
    QFETCH(f24rules::Line, line);
    QFETCH(QString, office);
    QFETCH(QString, deed);
    QFETCH(QString, finding);
    f24rules::Form form;
    // Fixed, so the results don't change with the day the test runs.
    form.payment = QDate(2026, 3, 16);
    form.office = office;
    form.deed = deed;
    form.lines << line;
    const QVector<f24rules::Finding> found = f24rules::judge(form, tables(), territory());
    QStringList texts;
    for (const auto &f : found)
        texts << f.describe();
    // No expected text means there must be no finding at all. Otherwise the text has to appear
    // among the findings, and others beside it don't fail the row.
    if (finding.isEmpty()) {
        QVERIFY2(found.isEmpty(), qPrintable(texts.join('\n')));
    } else {
        QVERIFY2(!found.isEmpty(), "no finding");
        QVERIFY2(texts.join('\n').contains(finding), qPrintable(texts.join('\n')));
    }
}

void tst_OfficialCodes::productionQuestion_data()
{
    QTest::addColumn<int>("section");
    QTest::addColumn<QString>("code");
    // True when codeProblem() must give a text for this section and code.
    QTest::addColumn<bool>("refused");
    QTest::newRow("ERARIO code") << 1 << "1001" << false;
    QTest::newRow("EP code in ERARIO") << 1 << "100E" << true;
    QTest::newRow("regions code in ERARIO") << 1 << "3802" << true;
    QTest::newRow("regions") << 3 << "3802" << false;
    QTest::newRow("IMU") << 4 << "3918" << false;
    QTest::newRow("INPS reason") << 2 << "DM10" << false;
    // Refused for its side and not as unknown: rules_data() shows the same reason as "si usa solo
    // a credito" on a debit line.
    QTest::newRow("INPS credit-only reason") << 2 << "ABS" << true;
    // Section 5 gets no verdict, so even a made-up code passes.
    QTest::newRow("INAIL not judged") << 5 << "X" << false;
}

void tst_OfficialCodes::productionQuestion()
{
    QFETCH(int, section);
    QFETCH(QString, code);
    QFETCH(bool, refused);
    // An empty text means no problem, so it is turned into a bool to compare. The wording is left
    // to rules().
    QCOMPARE(!f24rules::codeProblem(section, code, false, tables()).isEmpty(), refused);
}

QTEST_GUILESS_MAIN(tst_OfficialCodes)
#include "tst_officialcodes.moc"
