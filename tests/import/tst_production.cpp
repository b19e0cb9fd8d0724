// Production's placement rules, order lists to lines, without a database: the
// ordinary F24's sections and the F24 EP's lines.

#include "f24epform.h"
#include "f24epproduction.h"
#include "f24form.h"
#include "f24production.h"
#include "formats.h"
#include "paymentorderlist.h"

#include <QtTest>

namespace {

// "number;date;amount;tag", the date dd/mm/yyyy, or eight digits for a SIDI text.
PaymentOrderList orders(const QStringList &rows)
{
    // The values added below follow this column order. A row is split at semicolons, so none of
    // its parts may contain one.
    PaymentOrderList list({"Mandato", "DataPagamento", "ImportoPagato", "DescrizionePagamento"});
    for (const QString &r : rows) {
        const QStringList f = r.split(';');
        // Length tells the two forms apart: 20260315 has eight characters and stays text,
        // 15/03/2026 has ten and becomes a date.
        const QVariant date = f[1].size() == 8 ? QVariant(f[1]) : QVariant(QDate::fromString(f[1], "dd/MM/yyyy"));
        // The parsed amount is used without a check, so a test row must hold a readable one.
        // Unreadable amounts are tried in spreadsheetAmounts, which builds its list itself.
        list.addRow({f[0].toInt(), date, QVariant::fromValue(*formats::parseAmount(f[2])), "Pagamento " + f[3]});
    }
    return list;
}

TaxCodeTable codes()
{
    // Each row gives a code, its section on the ordinary F24 and the caption whose letter places
    // it on the EP. P909 and W1 share section 6 but have different letters. ZZZ9 must stay out of
    // the table: the unknown code cases depend on it.
    TaxCodeTable t;
    const QList<QStringList> rows = {{"100E", "1", "F) ERARIO"}, {"102E", "1", "F) ERARIO"}, {"104E", "1", "F) ERARIO"},
                                     {"110E", "1", "F) ERARIO"}, {"620E", "1", "F) ERARIO"}, {"1001", "1", "F) ERARIO"},
                                     {"1002", "1", "F) ERARIO"}, {"DM10", "2", "I) INPS"},   {"CXX", "2", "I) INPS"},
                                     {"VMCF", "2", "I) INPS"},   {"381E", "3", "R) Regioni"}, {"384E", "4", "S) ENTI LOCALI"},
                                     {"INAIL", "5", "N) INAIL"}, {"P909", "6", "Q) INPDAP"}, {"W1", "6", "W) FONDO PENS."}};
    // Keys are in lower case although the tags are written in capitals, so a key added as typed
    // would not be found.
    for (const QStringList &r : rows)
        t.insert(r[0].toLower(), TaxCodeRow{r[1], r[2]});
    return t;
}

production::Places places()
{
    // Names are keyed in lower case, like the codes. Bolzano and Trento are in none of the maps,
    // so the 03 and 18 expected for them come from production itself. Molise is in regionByName
    // alone, which shows where the EP gets its region number.
    production::Places p;
    p.municipalityByName = {{"roma", "H501"}, {"reggio nell'emilia", "H223"}};
    p.coregByReg = {{"laz", "08"}, {"emi", "06"}};
    p.regionByName = {{"lazio", "8"}, {"molise", "12"}};
    return p;
}

QVariantMap ente(int meseRif = 0)
{
    // A mese_rif of 0 reports the month itself and 1 the month before. The values all differ where
    // a line uses several of them, so a field filled from the wrong key shows in the comparison;
    // ente_inail2 and caus_inail are the exception, both being P.
    return {{"mese_rif", meseRif}, {"sede_inps", "7000"},   {"matr_inps", "MATR"},  {"cod_cococo", "COCO"},
            {"sede_inail", "12345"}, {"n_inail", "87654321"}, {"cc_inail", "12"},   {"rif_inail", "654321"},
            {"caus_inail", "P"},     {"ente_inail2", "P"},    {"sede_inail2", "RM"}, {"pos_inail2", "123456789"}};
}

// The forms an F24 run would store, each as "field=text" of its filled fields.
QList<QMap<QString, QString>> produceF24(const QStringList &rows, bool cumulate, int meseRif = 0,
                                         const QVariantMap &bodyChanges = {})
{
    // Runs the whole path of an ordinary F24: rows to list, list to orders, orders to forms. The
    // callbacks refer to the local production, orders and form list, which is sound because run
    // finishes before they go out of scope.
    const PaymentOrderList list = orders(rows);
    const TaxCodeTable table = codes();
    // The code table goes in here because F24Production is not given one. The EP tests pass null
    // instead and hand the codes to F24EpProduction.
    const QList<production::Order> os = production::readOrders(list, "1", true, &table);
    QVariantMap body = ente(meseRif);
    // Inserting a map replaces the values of keys already present, so a test can blank one setting
    // and keep the rest.
    body.insert(bodyChanges);
    F24Production p(body, places(), cumulate, "16/03/2026");
    // No message is expected on this path. QFAIL returns from the lambda alone: the run goes on,
    // but the test is marked as failed.
    const production::Tell tell = [](const production::Message &m) { QFAIL(qPrintable(m.text)); };
    QList<QMap<QString, QString>> forms;
    // The run clears a form, fills it and stores it, and repeats while orders remain. The set of
    // done rows carries over from form to form and keeps an order from being placed twice.
    production::Passes<F24Form> passes;
    passes.clear = [&](F24Form &f) { p.clear(f); };
    passes.fill = [&](F24Form &f, QSet<int> &done) { return p.fill(f, os, done); };
    passes.store = [&](const F24Form &f, const QList<int> &) {
        QMap<QString, QString> m;
        // Empty and zero fields, totals and the date are left out, so the expected maps list just
        // what the orders put on the form.
        for (const f24::Column &c : f24::columns())
            if (!f.text(c.name).isEmpty() && f.text(c.name) != "0" && !c.name.startsWith("tot_gen")
                && c.kind != f24::Kind::Total && c.name != "data")
                m.insert(c.name, f.text(c.name));
        forms << m;
        // The form is already added, so the size is its number counted from 1, in place of the key
        // a database would give.
        return int(forms.size());
    };
    passes.storeFailure = [](const QString &e) { return e; };
    production::run(os, {}, passes, tell);
    return forms;
}

using Fields = QMap<QString, QString>;

} // namespace

// Most slots turn short text rows into orders and then either drive production::run with callbacks
// that collect forms in memory or call fill directly. The collected fields, the messages told and
// the notes are what gets compared. The callbacks stand in for the database, which also lets a
// test make storing fail at a chosen form.
class tst_Production : public QObject
{
    Q_OBJECT
private slots:
    void periodCaption_data();
    void periodCaption();
    void f24Sections_data();
    void f24Sections();
    void f24SevenCodesTwoForms();
    void inailWithoutOffice();
    void epLines_data();
    void epLines();
    void epFormsAndNotes();
    void passesStopAndRefuse();
    void tagFieldAndBrokenTags();
    void spreadsheetAmounts_data();
    void spreadsheetAmounts();
};

void tst_Production::f24Sections_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<bool>("cumulate");
    QTest::addColumn<int>("meseRif");
    QTest::addColumn<QList<Fields>>("expected"); // the fields each form holds beyond what is listed elsewhere
    QTest::newRow("cumulating March, March, April")
        << QStringList{"1;15/03/2026;10;$F24-100E$", "2;20/03/2026;5,5;$F24-100E$", "3;02/04/2026;1;$F24-100E$"} << true
        << 0
        << QList<Fields>{{{"er_trib1", "100E"}, {"er_mese1", "0003"}, {"er_anno1", "2026"}, {"er_imp1", "15,50"},
                          {"er_trib2", "100E"}, {"er_mese2", "0004"}, {"er_anno2", "2026"}, {"er_imp2", "1,00"}}};
    // The same three orders as above: without cumulating, equal code and month no longer join, and
    // each order keeps its line in list order.
    QTest::newRow("not cumulating: three lines")
        << QStringList{"1;15/03/2026;10;$F24-100E$", "2;20/03/2026;5,5;$F24-100E$", "3;02/04/2026;1;$F24-100E$"} << false
        << 0
        << QList<Fields>{{{"er_trib1", "100E"}, {"er_mese1", "0003"}, {"er_anno1", "2026"}, {"er_imp1", "10,00"},
                          {"er_trib2", "100E"}, {"er_mese2", "0003"}, {"er_anno2", "2026"}, {"er_imp2", "5,50"},
                          {"er_trib3", "100E"}, {"er_mese3", "0004"}, {"er_anno3", "2026"}, {"er_imp3", "1,00"}}};
    // One month before 20/01/2012 is December 2011, so the year must move too. The first section
    // writes the month in four digits, 0012, and INPS in two, 12.
    QTest::newRow("January under the month before")
        << QStringList{"1;20/01/2012;10;$F24-100E$", "2;20/01/2012;20;$F24-DM10$"} << true << 1
        << QList<Fields>{{{"er_trib1", "100E"}, {"er_mese1", "0012"}, {"er_anno1", "2011"}, {"er_imp1", "10,00"},
                          {"inps_sede1", "7000"}, {"inps_contr1", "DM10"}, {"inps_matr1", "MATR"}, {"inps_dam1", "12"},
                          {"inps_daa1", "2011"}, {"inps_imp1", "20,00"}}};
    // The third part of the tag takes the place of the body's matr_inps. Code and month are equal
    // here, so summing would give one line of 3,00 and lose one of the two values.
    QTest::newRow("two VMCF are never summed")
        << QStringList{"1;10/03/2026;1;$F24-VMCF-AB1$", "2;11/03/2026;2;$F24-VMCF-CD2$"} << true << 0
        << QList<Fields>{{{"inps_sede1", "7000"}, {"inps_contr1", "VMCF"}, {"inps_matr1", "AB1"}, {"inps_dam1", "03"},
                          {"inps_daa1", "2026"}, {"inps_imp1", "1,00"}, {"inps_sede2", "7000"}, {"inps_contr2", "VMCF"},
                          {"inps_matr2", "CD2"}, {"inps_dam2", "03"}, {"inps_daa2", "2026"}, {"inps_imp2", "2,00"}}};
    // Cumulating joins the two Lazio orders, 3 and 4, into 7,00, while the three regions stay
    // apart although code and month are the same.
    QTest::newRow("regions: Bolzano, Trento, another by its municipalities")
        << QStringList{"1;10/03/2026;1;$F24-381E-BOLZANO$", "2;10/03/2026;2;$F24-381E-TRENTO$",
                       "3;10/03/2026;3;$F24-381E-LAZIO$", "4;12/03/2026;4;$F24-381E-LAZIO$"}
        << true << 0
        << QList<Fields>{{{"reg_cod1", "03"}, {"reg_trib1", "381E"}, {"reg_mese1", "0003"}, {"reg_anno1", "2026"}, {"reg_imp1", "1,00"},
                          {"reg_cod2", "18"}, {"reg_trib2", "381E"}, {"reg_mese2", "0003"}, {"reg_anno2", "2026"}, {"reg_imp2", "2,00"},
                          {"reg_cod3", "08"}, {"reg_trib3", "381E"}, {"reg_mese3", "0003"}, {"reg_anno3", "2026"}, {"reg_imp3", "7,00"}}};
    // There is no ici_cod2 in the expected map because empty fields are not collected. The amount
    // is still placed, so an unknown name costs the code and not the line.
    QTest::newRow("municipality code, an unknown one left empty")
        << QStringList{"1;10/03/2026;1;$F24-384E-ROMA$", "2;10/03/2026;2;$F24-384E-ATLANTIDE$"} << true << 0
        << QList<Fields>{{{"ici_cod1", "H501"}, {"ici_trib1", "384E"}, {"ici_mese1", "0003"}, {"ici_anno1", "2026"}, {"ici_imp1", "1,00"},
                          {"ici_trib2", "384E"}, {"ici_mese2", "0003"}, {"ici_anno2", "2026"}, {"ici_imp2", "2,00"}}};
    // The first INAIL line; the other lines expected below are derived from it.
    const Fields inail1{{"inail_cod1", "12345"}, {"inail_pos1", "87654321"}, {"inail_cc1", "12"}, {"inail_n1", "654321"},
                        {"inail_caus1", "P"}, {"inail_imp1", "1,00"}};
    Fields twoInail = inail1;
    // The last character of each key is the line number: inail_cod1 loses its 1 and becomes
    // inail_cod2. The loop walks inail1 and writes to the copy, so its iterators stay valid.
    for (auto it = inail1.cbegin(); it != inail1.cend(); ++it)
        twoInail.insert(it.key().chopped(1) + "2", it.value());
    // Comes after the loop, which has just copied the first line's amount here.
    twoInail.insert("inail_imp2", "2,00");
    Fields threeInail = twoInail;
    for (auto it = inail1.cbegin(); it != inail1.cend(); ++it)
        threeInail.insert(it.key().chopped(1) + "3", it.value());
    threeInail.insert("inail_imp3", "3,00");
    Fields fourth = inail1;
    fourth.insert("inail_imp1", "4,00");
    // INAIL orders keep a line each even when cumulating, and the section has three lines. Orders
    // 1 to 3 fill it and order 4 needs a second form.
    QTest::newRow("four INAIL orders: two forms")
        << QStringList{"1;10/03/2026;1;$F24-INAIL$", "2;10/03/2026;2;$F24-INAIL$", "3;10/03/2026;3;$F24-INAIL$",
                       "4;10/03/2026;4;$F24-INAIL$"}
        << true << 0 << QList<Fields>{threeInail, fourth};
    // Both forms of date must give the same month: 20260315 and 15/03/2026 fall in 03/2026, so 1
    // and 2 add up to 3,00 on one line.
    QTest::newRow("other bodies, SIDI dates as text and as a date")
        << QStringList{"1;20260315;1;$F24-P909$", "2;15/03/2026;2;$F24-P909$"} << true << 0
        << QList<Fields>{{{"inail_ce", "P"}, {"inail_cs1", "RM"}, {"inail_contr1", "P909"}, {"inail_cp1", "123456789"},
                          {"inail_dam1", "03"}, {"inail_daa1", "2026"}, {"inail_am1", "03"}, {"inail_aa1", "2026"}, {"inail_imp21", "3,00"}}};
}

void tst_Production::f24Sections()
{
    QFETCH(QStringList, rows);
    QFETCH(bool, cumulate);
    QFETCH(int, meseRif);
    QFETCH(QList<Fields>, expected);
    const QList<Fields> forms = produceF24(rows, cumulate, meseRif);
    // Checked before the loop, which reads both lists with the same index.
    QCOMPARE(forms.size(), expected.size());
    // Whole maps are compared, so a field filled without being expected fails as much as a missing
    // one.
    for (int i = 0; i < forms.size(); ++i)
        QCOMPARE(forms.at(i), expected.at(i));
}

void tst_Production::f24SevenCodesTwoForms()
{
    // Seven different codes of the first section, which has six lines: 1001 takes the sixth and
    // 1002 goes to a second form.
    const QStringList seven = {"1;10/03/2026;1;$F24-100E$", "2;10/03/2026;2;$F24-102E$", "3;10/03/2026;3;$F24-104E$",
                               "4;10/03/2026;4;$F24-110E$", "5;10/03/2026;5;$F24-620E$", "6;10/03/2026;6;$F24-1001$",
                               "7;10/03/2026;7;$F24-1002$"};
    const QList<Fields> forms = produceF24(seven, true);
    QCOMPARE(forms.size(), 2);
    QCOMPARE(forms[0].value("er_trib6"), QString("1001"));
    QCOMPARE(forms[1].value("er_trib1"), QString("1002"));
    QCOMPARE(forms[1].value("er_imp1"), QString("7,00"));
    QVERIFY(!forms[1].contains("er_trib2"));

    // A later order of a code already on the full section still adds to its line.
    const QList<Fields> eight = produceF24(seven + QStringList{"8;12/03/2026;8;$F24-102E$"}, true);
    QCOMPARE(eight.size(), 2);
    QCOMPARE(eight[0].value("er_trib2"), QString("102E"));
    QCOMPARE(eight[0].value("er_imp2"), QString("10,00"));
    QCOMPARE(eight[1].value("er_trib1"), QString("1002"));
    // Order 8 was marked as done on the first form, so the second must not carry it again.
    QVERIFY(!eight[1].contains("er_trib2"));
}

// A body without its INAIL office: every order keeps its own line, and a form of INAIL
// orders alone is stored, not dropped.
void tst_Production::inailWithoutOffice()
{
    const QList<Fields> forms = produceF24({"1;10/03/2026;1;$F24-INAIL$", "2;10/03/2026;2;$F24-INAIL$"}, true, 0,
                                           {{"sede_inail", ""}});
    QCOMPARE(forms.size(), 1);
    QCOMPARE(forms[0].value("inail_imp1"), QString("1,00"));
    QCOMPARE(forms[0].value("inail_imp2"), QString("2,00"));
    // The missing office does not empty the line: the position still comes from n_inail.
    QCOMPARE(forms[0].value("inail_pos2"), QString("87654321"));
}

void tst_Production::epLines_data()
{
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("reference"); // mm/yyyy
    QTest::addColumn<int>("meseRif");
    QTest::addColumn<QStringList>("line"); // sez, trib, ente, ei, mm, aa, imp
    // The line's amount is compared as the form holds it, 1250, while the form's total is shown as
    // 1.250,00.
    QTest::newRow("F") << "$F24-100E$" << "03/2011" << 0 << QStringList{"F) ERARIO", "100E", "", "", "0003", "2011", "1250"};
    // INPS puts month and year together in mm, 032011, and leaves aa empty; letter F splits them
    // into 0003 and 2011.
    QTest::newRow("I, DM10") << "$F24-DM10$" << "03/2011" << 0 << QStringList{"I) INPS", "DM10", "7000", "MATR", "032011", "", "1250"};
    QTest::newRow("I, VMCF with its code") << "$F24-VMCF-ABC123$" << "03/2011" << 0
                                          << QStringList{"I) INPS", "VMCF", "7000", "ABC123", "032011", "", "1250"};
    // The position and its check digits are joined, 87654321 and 12 giving 8765432112. The mm
    // field holds the cause P, so no period appears on this line.
    QTest::newRow("N") << "$F24-INAIL$" << "03/2011" << 0 << QStringList{"N) INAIL", "INAIL", "12345", "8765432112", "P", "", "1250"};
    // Letter Q writes the period twice, in mm and in aa, and takes ente from sede_inail2.
    QTest::newRow("Q") << "$F24-P909$" << "03/2011" << 0 << QStringList{"Q) INPDAP", "P909", "RM", "", "032011", "032011", "1250"};
    QTest::newRow("W") << "$F24-W1$" << "03/2011" << 0 << QStringList{"W) FONDO PENS.", "W1", "", "", "032011", "032011", "1250"};
    // The table's number 8 is padded to 08, and the caption R) Regioni is written in capitals.
    QTest::newRow("region with one digit, section upper-cased") << "$F24-381E-LAZIO$" << "03/2011" << 0
                                      << QStringList{"R) REGIONI", "381E", "08", "", "0003", "2011", "1250"};
    QTest::newRow("region with two digits") << "$F24-381E-MOLISE$" << "03/2011" << 0
                                            << QStringList{"R) REGIONI", "381E", "12", "", "0003", "2011", "1250"};
    QTest::newRow("municipality") << "$F24-384E-ROMA$" << "03/2011" << 0
                                  << QStringList{"S) ENTI LOCALI", "384E", "H501", "", "0003", "2011", "1250"};
    // The EP writes an error marker where the ordinary F24 leaves the code empty; the amount is
    // placed in both.
    QTest::newRow("unknown place") << "$F24-384E-ATLANTIDE$" << "03/2011" << 0
                                   << QStringList{"S) ENTI LOCALI", "384E", "**ERRORE**", "", "0003", "2011", "1250"};
    // The section gets its own marker, and the period is still written as for letter F, 0003 and
    // 2011.
    QTest::newRow("unknown code: letter F's references") << "$F24-ZZZ9$" << "03/2011" << 0
                                                         << QStringList{"*** ERRORE ***", "ZZZ9", "", "", "0003", "2011", "1250"};
    QTest::newRow("January under the month before, F") << "$F24-384E-ROMA$" << "01/2012" << 1
                                                       << QStringList{"S) ENTI LOCALI", "384E", "H501", "", "0012", "2011", "1250"};
    // CXX takes cod_cococo for ei, where DM10 takes matr_inps. Going back from 01/2012 gives
    // 122011 in the joined form.
    QTest::newRow("January under the month before, I") << "$F24-CXX$" << "01/2012" << 1
                                                       << QStringList{"I) INPS", "CXX", "7000", "COCO", "122011", "", "1250"};
}

void tst_Production::epLines()
{
    QFETCH(QString, tag);
    QFETCH(QString, reference);
    QFETCH(int, meseRif);
    QFETCH(QStringList, line);
    // The order is dated 15/03/2011 in every row, including those whose reference is January 2012.
    const PaymentOrderList list = orders({"7;15/03/2011;1.250,00;" + tag});
    const QList<production::Order> os = production::readOrders(list, "1", true, nullptr);
    // The EP's period comes from this reference date and not from the order: with reference
    // 01/2012 and mese_rif 1 the line reads December 2011, whatever the order's date.
    F24EpProduction p({ente(meseRif), codes(), QDate::fromString("01/" + reference, "dd/MM/yyyy"), "16/03/2011", true},
                      places());
    F24EpForm form;
    QString notes;
    // The form must be cleared before it is filled, as production::run does for each form.
    p.clear(form, notes);
    QSet<int> done;
    // The result holds the rows placed on this form, counted from 0, and not the order numbers:
    // order 7 is row 0.
    QCOMPARE(p.fill(form, os, done, notes),
             QList<int>{0});
    QStringList shown;
    // Field names are a prefix and the line number, so this reads sez1, trib1 and so on, in the
    // order of the line column.
    for (const char *f : {"sez", "trib", "ente", "ei", "mm", "aa", "imp"})
        shown << form.text(QString("%1%2").arg(f).arg(1));
    QCOMPARE(shown, line);
    QCOMPARE(form.text("trib2"), QString());
    QCOMPARE(form.text("tot_imp"), QString("1.250,00"));
}

void tst_Production::epFormsAndNotes()
{
    // Drives the EP from rows to stored forms and returns the messages told. The notes are passed
    // by reference because clear and fill both work on them, and the caller checks what is left
    // afterwards.
    auto run = [](const QStringList &rows, QString &notes, QList<QVariantMap> *stored, const QSet<int> &excluded = {}) {
        const PaymentOrderList list = orders(rows);
        const QList<production::Order> os = production::readOrders(list, "1", true, nullptr);
        // A form has 22 lines, so the last value is true while the whole list fits on one form;
        // beyond that the notes get no entries.
        F24EpProduction p({ente(), codes(), QDate(2026, 3, 1), "16/03/2026", list.rowCount() <= 22}, places());
        QStringList told;
        production::Passes<F24EpForm> passes;
        passes.clear = [&](F24EpForm &f) { p.clear(f, notes); };
        passes.fill = [&](F24EpForm &f, QSet<int> &done) {
            return p.fill(f, os, done, notes);
        };
        passes.store = [&](const F24EpForm &f, const QList<int> &) {
            *stored << f.toRow();
            return int(stored->size());
        };
        passes.storeFailure = [](const QString &e) { return e; };
        // Asked about each filled form before it is stored; a text in return keeps the form out
        // and is told to the user.
        passes.refuse = &F24EpProduction::refusal;
        production::run(os, excluded, passes, [&](const production::Message &m) { told << m.text; });
        return told;
    };
    QStringList rows;
    // The number is also the amount, which makes a line easy to recognise. The day is padded to
    // two digits because the date is read as dd: order 7 becomes 7;07/03/2026;7;$F24-100E$.
    for (int i = 1; i <= 23; ++i)
        rows << QString("%1;%2/03/2026;%1;$F24-100E$").arg(i).arg(i, 2, 10, QChar('0'));
    QString notes = "promemoria";
    QList<QVariantMap> stored;
    QCOMPARE(run(rows, notes, &stored), QStringList());
    QCOMPARE(stored.size(), 2);
    QCOMPARE(stored[0].value("trib22").toString(), QString("100E"));
    QCOMPARE(stored[0].value("imp22").value<Decimal>(), Decimal(2200, 2));
    QCOMPARE(stored[1].value("imp1").value<Decimal>(), Decimal(2300, 2));
    QCOMPARE(stored[1].value("trib2").toString(), QString());
    QCOMPARE(stored[0].value("note").toString(), QString("promemoria")); // more than 22: no entries
    QCOMPARE(notes, QString("promemoria"));

    // Five orders, two of the same code: five lines, each named in the notes in the list's order.
    stored.clear();
    // The notes carry over from one run to the next, so each case that checks them starts by
    // emptying them.
    notes.clear();
    run({"12;01/03/2026;1;$F24-100E$", "13;02/03/2026;2;$F24-100E$", "14;03/03/2026;3;$F24-DM10$",
         "15;04/03/2026;4;$F24-381E-LAZIO$", "16;05/03/2026;5;$F24-384E-ROMA$"},
        notes, &stored);
    QCOMPARE(stored.size(), 1);
    QCOMPARE(stored[0].value("trib2").toString(), QString("100E"));
    QCOMPARE(stored[0].value("trib6").toString(), QString());
    // An entry is a carriage return, the order number and date in brackets, and a blank.
    const QString entries = "\r[12 del 01/03/2026] \r[13 del 02/03/2026] \r[14 del 03/03/2026] "
                            "\r[15 del 04/03/2026] \r[16 del 05/03/2026] ";
    QCOMPARE(stored[0].value("note").toString(), entries);
    QCOMPARE(notes, entries); // the import page's notes keep them

    // An empty code leaves its line free: the next order takes the line and adds its amount.
    stored.clear();
    notes.clear();
    run({"1;01/03/2026;1;$F24-$", "2;02/03/2026;2;$F24-100E$"}, notes, &stored);
    QCOMPARE(stored[0].value("trib1").toString(), QString("100E"));
    QCOMPARE(stored[0].value("imp1").value<Decimal>(), Decimal(300, 2));
    QCOMPARE(stored[0].value("trib2").toString(), QString());

    // A tag that can't be split is told once and counts as done; it is on no line, so
    // the notes don't name it (mended and loaded again, it must not read as already sent).
    stored.clear();
    notes.clear();
    const QStringList told = run({"1;01/03/2026;1;F24-100E senza dollari", "2;02/03/2026;2;$F24-100E$"}, notes, &stored);
    QCOMPARE(told, QStringList{tagErrorMessage("1")});
    QCOMPARE(stored.size(), 1);
    QCOMPARE(stored[0].value("imp1").value<Decimal>(), Decimal(200, 2));
    QCOMPARE(stored[0].value("note").toString(), QString("\r[2 del 02/03/2026] "));

    // A form whose balance is zero is refused and the run goes on with the next one.
    QStringList many;
    // Orders 1 to 22 have amount 1 and fill the first form with 22,00. Order 23 has amount 0 and
    // is alone on the second, whose balance is therefore zero.
    for (int i = 1; i <= 23; ++i)
        many << QString("%1;01/03/2026;%2;$F24-100E$").arg(i).arg(i == 23 ? 0 : 1);
    stored.clear();
    QCOMPARE(run(many, notes, &stored), QStringList{"Verificare importi!"});
    QCOMPARE(stored.size(), 1);
    QCOMPARE(stored[0].value("tot_imp").value<Decimal>(), Decimal(2200, 2));

    // The notes empty themselves when they reach 1200 characters.
    notes = QString(1190, 'x');
    stored.clear();
    run({"1;01/03/2026;1;$F24-100E$"}, notes, &stored);
    QCOMPARE(notes, QString());
    QCOMPARE(stored[0].value("note").toString(), QString(1190, 'x'));
}

void tst_Production::passesStopAndRefuse()
{
    // An order whose section has no lines ends the run instead of passing for ever.
    const PaymentOrderList list = orders({"1;10/03/2026;1;$F24-100E$", "2;10/03/2026;2;$F24-ZZZ9$"});
    TaxCodeTable table = codes();
    const QList<production::Order> os = production::readOrders(list, "1", true, &table);
    F24Production p(ente(), places(), true, "16/03/2026");
    QStringList told;
    const production::Tell tell = [&](const production::Message &m) { told << m.text; };
    int stores = 0;
    production::Passes<F24Form> passes;
    passes.clear = [&](F24Form &f) { p.clear(f); };
    passes.fill = [&](F24Form &f, QSet<int> &done) { return p.fill(f, os, done); };
    passes.store = [&](const F24Form &, const QList<int> &) {
        // The counter goes up before the throw, so it counts attempts and not stored forms.
        if (++stores == 1)
            throw DbError("disco pieno");
        return stores;
    };
    passes.storeFailure = [](const QString &e) { return "Inserimento non effettuabile!\n" + e; };
    const production::Outcome out = production::run(os, {}, passes, tell);
    // The three results answer different questions: the numbers of the stored forms, the orders of
    // each form that failed to store, and the orders that were on no form yet.
    QCOMPARE(out.stored, QList<int>());
    QCOMPARE(out.notStored, QList<QStringList>{QStringList{"1"}});
    QCOMPARE(out.left, QStringList{"2"});
    // The database failing stops the run at once, with one message.
    QCOMPARE(told, (QStringList{"Inserimento non effettuabile!\ndisco pieno\n"
                                "I mandati di questo modello non sono stati prodotti: N. 1.\n"
                                "Produzione interrotta: nessun modello memorizzato; i mandati rimasti non sono stati "
                                "prodotti: N. 2."}));

    // Several forms, the second store failing: the first stays stored, the rest is not tried.
    const PaymentOrderList many = orders({"1;10/03/2026;1;$F24-100E$", "2;11/03/2026;2;$F24-100E$",
                                          "3;12/03/2026;3;$F24-100E$", "4;13/03/2026;4;$F24-100E$"});
    const QList<production::Order> four = production::readOrders(many, "1", true, &table);
    // One order a form.
    passes.fill = [&](F24Form &, QSet<int> &done) {
        for (const production::Order &o : four)
            if (!done.contains(o.row)) {
                // Marking the row is fill's duty: an order not in the set would be offered again
                // for the next form.
                done << o.row;
                return QList<int>{o.row};
            }
        // An empty result says that nothing more can be placed.
        return QList<int>();
    };
    // The new store callback counts with the same variable, which still holds the attempt of the
    // first run.
    stores = 0;
    passes.store = [&](const F24Form &, const QList<int> &) {
        if (++stores == 2)
            throw DbError("connessione persa");
        return stores;
    };
    told.clear();
    const production::Outcome cut = production::run(four, {}, passes, tell);
    // Form 1 is stored and form 2 throws; a count of 3 would mean the run went on after the
    // failure.
    QCOMPARE(stores, 2);
    QCOMPARE(cut.stored, QList<int>{1});
    QCOMPARE(told.size(), 1);
    // Just the end is compared, since the message opens with the failure text and the orders of
    // the form that was not stored.
    QVERIFY2(told.first().endsWith("Produzione interrotta: memorizzati i modelli n. 1; i mandati rimasti non sono "
                                   "stati prodotti: N. 3, 4."),
             qPrintable(told.first()));
    // Order 2 was on the failed form and is reported there, so orders 3 and 4 alone are left.
    QCOMPARE(cut.left, (QStringList{"3", "4"}));
    QCOMPARE(cut.notStored.size(), 1);
}

void tst_Production::tagFieldAndBrokenTags()
{
    // dove_pag "2": the tag is in the notes, whatever the source.
    PaymentOrderList list({"Mandato", "DataPagamento", "ImportoPagato", "DescrizionePagamento", "NotePagamento"});
    // The two orders carry their tags in opposite columns, so each setting must find one tag and
    // report the other order as malformed.
    list.addRow({1, QDate(2026, 3, 1), QVariant::fromValue(Decimal(100, 2)), "Stipendi", "$F24-100E$"});
    list.addRow({2, QDate(2026, 3, 1), QVariant::fromValue(Decimal(200, 2)), "$F24-DM10$", ""});
    QList<production::Order> os = production::readOrders(list, "2", true, nullptr);
    QCOMPARE(os[0].tag.code, QString("100E"));
    QVERIFY(os[1].tag.malformed);
    os = production::readOrders(list, "1", true, nullptr);
    QVERIFY(os[0].tag.malformed);
    QCOMPARE(os[1].tag.code, QString("DM10"));

    // The ordinary F24 tells a broken tag once and places the others; a form of broken
    // tags only is not stored.
    const TaxCodeTable table = codes();
    // The first tag lacks its closing dollar sign. Its amount of 1 must not reach the 100E line,
    // which is why 2,00 is expected below.
    const PaymentOrderList broken = orders({"1;10/03/2026;1;$F24-100E-ROMA", "2;10/03/2026;2;$F24-100E$"});
    os = production::readOrders(broken, "1", true, &table);
    F24Production p(ente(), places(), true, "16/03/2026");
    QStringList told;
    QList<QString> stored;
    production::Passes<F24Form> passes;
    passes.clear = [&](F24Form &f) { p.clear(f); };
    passes.fill = [&](F24Form &f, QSet<int> &done) {
        return p.fill(f, os, done);
    };
    // Asked after filling: a broken tag counts as done without giving the form a line, so a form
    // can come out of fill with nothing on it.
    passes.empty = [&](const F24Form &f) { return p.isEmpty(f); };
    passes.store = [&](const F24Form &f, const QList<int> &) {
        stored << f.text("er_imp1");
        return int(stored.size());
    };
    passes.storeFailure = [](const QString &e) { return e; };
    production::run(os, {}, passes, [&](const production::Message &m) { told << m.text; });
    QCOMPARE(told, QStringList{tagErrorMessage("1")});
    QCOMPARE(stored, QList<QString>{"2,00"});
    stored.clear();
    told.clear();
    // The list is a temporary that is gone after this statement, so the orders must not depend on
    // it. The fill callback refers to the variable os and therefore reads the new orders without
    // being set again.
    os = production::readOrders(orders({"1;10/03/2026;1;F24-100E"}), "1", true, &table);
    production::run(os, {}, passes, [&](const production::Message &m) { told << m.text; });
    QCOMPARE(stored.size(), 0);
    QCOMPARE(told, QStringList{tagErrorMessage("1")});
}

void tst_Production::periodCaption_data()
{
    // The EP has one period for the whole form and needs month and year. The ordinary F24 takes
    // the month from each order, so its caption ignores both.
    QTest::addColumn<bool>("ep");
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("year");
    QTest::addColumn<int>("meseRif");
    QTest::addColumn<QString>("caption");
    const QString head = QString::fromUtf8("Periodo riportato sui modelli: ");
    QTest::newRow("EP, month before") << true << "02" << "2026" << 1 << head + QString::fromUtf8("01/2026 — mese precedente");
    // The month before 01/2026 is 12/2025: the caption must take the year back as the forms do.
    QTest::newRow("EP, January under the month before") << true << "01" << "2026" << 1
                                                         << head + QString::fromUtf8("12/2025 — mese precedente");
    QTest::newRow("EP, the month itself") << true << "02" << "2026" << 0 << head + QString::fromUtf8("02/2026 — mese indicato");
    QTest::newRow("EP, no year") << true << "02" << "" << 0 << head + "indicare mese e anno";
    QTest::newRow("F24, each order's month before") << false << "02" << "2026" << 1
                                                     << head + "il mese precedente a quello di ogni mandato";
    QTest::newRow("F24, each order's month") << false << "" << "" << 0 << head + "il mese di ogni mandato";
}

void tst_Production::periodCaption()
{
    QFETCH(bool, ep);
    QFETCH(QString, month);
    QFETCH(QString, year);
    QFETCH(int, meseRif);
    QTEST(production::periodCaption(ep, month, year, meseRif), "caption");
}

// The main function needs the class declaration alone, so slots may be defined after it. It starts
// without a graphical interface, and the test needs no display.
QTEST_GUILESS_MAIN(tst_Production)
// An export's amount cell, as a reader gives it, and what production may pay: text read
// as the editor reads a typed amount, never by its numeric prefix; the rest refused.
void tst_Production::spreadsheetAmounts_data()
{
    QTest::addColumn<QVariant>("cell");
    QTest::addColumn<QString>("payable"); // empty: refused
    QTest::newRow("thousands and comma") << QVariant("1.234,56") << "1234,56";
    QTest::newRow("comma, one decimal") << QVariant("12,5") << "12,5";
    // A point followed by exactly three digits separates thousands, so this is 1234 and not 1,234;
    // with two digits after it, as in the next row, the point is the decimal one.
    QTest::newRow("thousands alone") << QVariant("1.234") << "1234";
    QTest::newRow("decimal point") << QVariant("1234.56") << "1234,56";
    QTest::newRow("euro sign and blanks") << QVariant(QString::fromUtf8(" € 1.234,56 ")) << "1234,56";
    QTest::newRow("number cell") << QVariant(20.5) << "20,5";
    // Reading the leading digits would pay 12 for a cell that is not a number.
    QTest::newRow("letters after digits") << QVariant("12abc") << "";
    QTest::newRow("two commas") << QVariant("1,234,56") << "";
    QTest::newRow("error cell text") << QVariant("#DIV/0!") << "";
    // A cell without a value arrives as an invalid variant and is refused; taken as zero, it would
    // hide that the amount is unknown.
    QTest::newRow("formula without a value") << QVariant() << "";
    QTest::newRow("negative") << QVariant(-5.0) << "";
    QTest::newRow("negative text") << QVariant("-5,00") << "";
    QTest::newRow("above the largest") << QVariant(1000000000.0) << "";
    QTest::newRow("1e13, once a crash") << QVariant(1e13) << "";
    // A third decimal is refused and not rounded, since either way of rounding would pay an amount
    // the export does not state.
    QTest::newRow("three decimals") << QVariant("1,005") << "";
}

void tst_Production::spreadsheetAmounts()
{
    QFETCH(QVariant, cell);
    QFETCH(QString, payable);
    // The order number is a floating point value, as a spreadsheet gives it; the message checked
    // below must still show it as 7.
    const PaymentOrderList list = PaymentOrderList::typed(
        {"Mandato", "ImportoPagato", "DataPagamento", "DescrizionePagamento"},
        {QVariantList{7.0, cell, QDate(2026, 3, 16), "$F24-1001$"}});
    const std::optional<Decimal> amount = list.payableAmount(0);
    // A refused amount and an empty expectation both become an empty text. The expected amount is
    // parsed with a point and formatted the same way, so 12,5 and 12,50 compare as equal.
    QCOMPARE(amount ? formats::formatAmount(*amount, false) : QString(),
             payable.isEmpty() ? QString() : formats::formatAmount(*Decimal::parse(QString(payable).replace(',', '.')), false));
    // Production names the order and stores nothing.
    const QList<production::Order> orders = production::readOrders(list, "1", true, nullptr);
    // Checked on the orders before any form is made. An empty message means that production may
    // start; otherwise it names the order and quotes its cell.
    const production::StartProblem problem = production::startProblem(orders, {}, true);
    if (payable.isEmpty())
        QVERIFY2(problem.message.startsWith(QString::fromUtf8("L'importo di questi mandati non si può leggere o non si "
                                                              "può versare"))
                     && problem.message.contains("7 (\""),
                 qPrintable(problem.message));
    else
        QVERIFY2(problem.message.isEmpty(), qPrintable(problem.message));
}

#include "tst_production.moc"
