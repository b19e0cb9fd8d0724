// The F24 EP working copy: what typing takes, the totals handlers, the other
// party's capacity, and the defaults a line's fields take when entered.

#include "decimal.h"
#include "f24epdefaults.h"
#include "f24epform.h"

#include <QtTest>

using Texts = QMap<QString, QString>;

// Drives an F24EpForm by column name, without a window, and compares the text it then shows. Three
// of the tests are table driven: Qt Test runs the slot once for each row of its _data twin, so a
// row starts from a fresh form and cannot lean on the one before. Values go in by two routes:
// type() applies the limits of keyboard input and reports whether it took the text, while
// setText() also reaches columns that refuse typing and still sets off the totals. load() and
// clear() replace the contents as a whole.
class tst_F24EpForm : public QObject
{
    Q_OBJECT
private slots:
    void typing_data();
    void typing();
    void totalsHandlers_data();
    void totalsHandlers();
    void clearedForm();
    void loadShowsStoredTotalsAndZeros();
    void otherPartyCapacity();
    void enterDefaults_data();
    void enterDefaults();
};

// Too long a text is cut and still counts as taken. A refused one leaves the column as it was,
// which is empty here because the form is new.
void tst_F24EpForm::typing_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QString>("shown");
    QTest::newRow("tax code upper case") << "trib3" << "100e" << true << "100E";
    QTest::newRow("tax code cut to 6") << "trib3" << "1234567" << true << "123456";
    QTest::newRow("body code cut to 5") << "ente1" << "h501xy" << true << "H501X";
    // Eighteen letters go in; the last one, r, is dropped and the rest are raised to upper case.
    QTest::newRow("identification data upper, 17") << "ei22" << "abcdefghijklmnopqr" << true << "ABCDEFGHIJKLMNOPQ";
    QTest::newRow("reference A as typed") << "mm2" << "0003ab" << true << "0003ab";
    QTest::newRow("reference B digits") << "aa2" << "2026" << true << "2026";
    // One wrong character refuses the whole text: the 2, 0 and 6 around it are not kept.
    QTest::newRow("reference B refuses a letter") << "aa2" << "20a6" << false << "";
    QTest::newRow("section ignores typing") << "sez4" << "F" << false << "";
    // The balance is worked out by the totals handlers, so typing is turned away, and a new form
    // shows it empty rather than 0,00.
    QTest::newRow("balance is not typed") << "tot_imp" << "5" << false << "";
    QTest::newRow("notes up to 1200") << "note" << QString(1300, 'x') << true << QString(1200, 'x');
    QTest::newRow("capacity description up to 150") << "descr_altri" << QString(160, 'd') << true << QString(150, 'd');
    QTest::newRow("local-tax identifier up to 18") << "id_trib_loc" << QString(20, '9') << true << QString(18, '9');
    // Lines run from 1 to 22, so 23 names no column: type() gives false and text() an empty
    // string.
    QTest::newRow("no such column") << "trib23" << "1" << false << "";
}

void tst_F24EpForm::typing()
{
    QFETCH(QString, column);
    QFETCH(QString, typed);
    QFETCH(bool, taken);
    QFETCH(QString, shown);
    F24EpForm form;
    QCOMPARE(form.type(column, typed), taken);
    QCOMPARE(form.text(column), shown);
}

void tst_F24EpForm::totalsHandlers_data()
{
    QTest::addColumn<QStringList>("typed"); // column=value, in order
    QTest::addColumn<Texts>("expected");
    // The point groups thousands and the comma marks decimals, so 1.234,5 is 1234.50. The field
    // keeps its own spelling while the totals get two decimals. The zeros go to the amounts alone,
    // the side that changed, which is why cred1 stays empty.
    QTest::newRow("an amount fills the empties and the totals")
        << QStringList{"imp3=1.234,5"}
        << Texts{{"imp1", "0"}, {"imp22", "0"}, {"imp3", "1.234,5"}, {"tot_deb", "1.234,50"},
                 {"tot_imp", "1.234,50"}, {"cred1", ""}};
    // A credit has changed this time, so cred1 becomes 0 as well. The balance is 100,00 - 30,25 =
    // 69,75.
    QTest::newRow("credits lower the balance")
        << QStringList{"imp1=100", "cred2=30,25"}
        << Texts{{"tot_deb", "100,00"}, {"tot_cred", "30,25"}, {"tot_imp", "69,75"}, {"cred1", "0"}};
    QTest::newRow("credits cancel the amounts")
        << QStringList{"imp1=50", "cred1=50"}
        << Texts{{"tot_deb", "50,00"}, {"tot_cred", "50,00"}, {"tot_imp", "0,00"}};
    QTest::newRow("no binary rounding") << QStringList{"imp1=0,1", "imp2=0,2"}
                                        << Texts{{"tot_deb", "0,30"}, {"tot_imp", "0,30"}};
    // 12.5 has a point where decimals need a comma, so it does not parse: the totals keep the
    // 10,00 of the first step and the field keeps the bad text.
    QTest::newRow("an amount that is no number leaves the totals")
        << QStringList{"imp1=10", "imp2=12.5"}
        << Texts{{"tot_deb", "10,00"}, {"tot_imp", "10,00"}, {"imp2", "12.5"}};
    // The second step carries an empty value; the handler writes 0 in its place and the total
    // falls from 10,00 to 0,00.
    QTest::newRow("emptying an amount puts 0 back")
        << QStringList{"imp1=10", "imp1="} << Texts{{"imp1", "0"}, {"tot_deb", "0,00"}};
}

void tst_F24EpForm::totalsHandlers()
{
    QFETCH(QStringList, typed);
    QFETCH(Texts, expected);
    F24EpForm form;
    // The steps run in list order because each setText recomputes from what the form already
    // holds. The column is the text before the first =, the value everything after it, possibly
    // nothing.
    for (const QString &t : typed)
        form.setText(t.section('=', 0, 0), t.section('=', 1));
    // Columns a row does not name go unchecked, so a case has to list each one it cares about.
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        QCOMPARE(form.text(it.key()), it.value());
}

void tst_F24EpForm::clearedForm()
{
    F24EpForm form;
    // Makes the totals differ from zero first, so that clear() has something to reset.
    form.setText("imp4", "10");
    form.setText("trib4", "100E");
    form.setText("note", "x");
    form.setId(5);
    form.clear(QDate(2026, 3, 9));
    QCOMPARE(form.text("data"), QString("09/03/2026"));
    QCOMPARE(form.text("imp4"), QString("0"));
    QCOMPARE(form.text("cred22"), QString("0"));
    QCOMPARE(form.text("tot_deb"), QString("0,00")); // totals written as amounts, lines marked "0"
    QCOMPARE(form.text("tot_cred"), QString("0,00"));
    QCOMPARE(form.text("tot_imp"), QString("0,00"));
    QCOMPARE(form.text("trib4"), QString());
    QCOMPARE(form.text("note"), QString());
    QCOMPARE(form.id(), 5); // the caller's
}

void tst_F24EpForm::loadShowsStoredTotalsAndZeros()
{
    F24EpForm form;
    QVariantMap row{{"id", 7},
                    {"data", QDate(2026, 1, 31)},
                    {"sez1", "F) ERARIO"},
                    {"trib1", "100E"},
                    {"imp1", QVariant::fromValue(Decimal(123450, 2))},
                    {"tot_deb", QVariant::fromValue(Decimal(123450, 2))},
                    {"tot_cred", QVariant::fromValue(Decimal(0, 2))},
                    {"tot_imp", QVariant::fromValue(Decimal(123450, 2))},
                    {"codice_altri", "51"},
                    {"descr_altri", "Per il comune"}};
    form.load(row);
    QCOMPARE(form.id(), 7);
    QCOMPARE(form.text("data"), QString("31/01/2026"));
    QCOMPARE(form.text("imp1"), QString("1.234,50"));
    QCOMPARE(form.text("imp2"), QString("0")); // null
    QCOMPARE(form.text("cred1"), QString("0"));
    QCOMPARE(form.text("tot_deb"), QString("1.234,50"));
    QCOMPARE(form.text("tot_imp"), QString("1.234,50"));
    QCOMPARE(form.text("sez2"), QString());
    QCOMPARE(form.text("descr_altri"), QString("Per il comune")); // the stored text, not the capacity's name
    QCOMPARE(form.letter(1), QChar('F'));
    QCOMPARE(form.firstFreeLine(), 2);

    // A row holding only its date: everything reads zero, the totals are computed.
    form.load(QVariantMap{{"id", 8}, {"data", QDate(2026, 2, 1)}});
    // The form still held 1.234,50 and 100E from the first load, so these checks also prove that a
    // column missing from the row is overwritten and does not keep its old value.
    QCOMPARE(form.text("imp1"), QString("0"));
    QCOMPARE(form.text("tot_deb"), QString("0,00"));
    QCOMPARE(form.text("tot_imp"), QString("0,00"));
    QCOMPARE(form.text("trib1"), QString());
}

void tst_F24EpForm::otherPartyCapacity()
{
    F24EpForm form;
    form.setText("descr_altri", "scritto a mano");
    // 5 alone matches no capacity, so the handwritten description survives; the second character
    // completes 51, and its name then replaces that text.
    form.type("codice_altri", "5");
    QCOMPARE(form.text("descr_altri"), QString("scritto a mano"));
    form.type("codice_altri", "51");
    QCOMPARE(form.text("descr_altri"), QString("Intervento Sostitutivo"));
    form.type("codice_altri", "512");
    QCOMPARE(form.text("codice_altri"), QString("51")); // two characters
}

// The date is 14 March 2026 for all rows: 0003 is the month padded to four digits, 032026 month
// and year, 2026 the year alone. An empty "after" is not the same as "-": it means the field is
// emptied.
void tst_F24EpForm::enterDefaults_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("taxCode");
    QTest::addColumn<QString>("field"); // mm, aa, ei
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after"); // "-" when entering changes nothing
    QTest::newRow("F, reference A") << "F) ERARIO" << "100E" << "mm" << "" << "0003";
    QTest::newRow("F, reference A typed stays") << "F) ERARIO" << "100E" << "mm" << "0002" << "-";
    QTest::newRow("892E, no reference A") << "F) ERARIO" << "892E" << "mm" << "" << "-";
    QTest::newRow("unknown code, reference A") << "*** ERRORE ***" << "ZZ" << "mm" << "" << "0003";
    QTest::newRow("no section, reference A") << "" << "" << "mm" << "" << "0003";
    QTest::newRow("N, reference A") << "N) INAIL" << "" << "mm" << "" << "P";
    QTest::newRow("I, reference A") << "I) INPS" << "DM10" << "mm" << "" << "032026";
    QTest::newRow("Q, reference A") << "Q) INPDAP" << "P909" << "mm" << "" << "032026";
    QTest::newRow("W, reference A") << "W) FONDO PENS." << "W1" << "mm" << "" << "032026";
    QTest::newRow("F, reference B") << "F) ERARIO" << "100E" << "aa" << "" << "2026";
    QTest::newRow("R, reference B typed stays") << "R) REGIONI" << "3802" << "aa" << "2025" << "-";
    QTest::newRow("I, reference B untouched") << "I) INPS" << "DM10" << "aa" << "1" << "-";
    // Typed text does not always win: N empties reference B, and for Q the next row replaces
    // 012025 with 032026.
    QTest::newRow("N, reference B emptied") << "N) INAIL" << "" << "aa" << "2025" << "";
    QTest::newRow("Q, reference B over a typed period") << "Q) INPDAP" << "P909" << "aa" << "012025" << "032026";
    QTest::newRow("W, reference B") << "W) FONDO PENS." << "W1" << "aa" << "" << "032026";
    QTest::newRow("no section, reference B: the year") << "" << "" << "aa" << "" << "2026";
    QTest::newRow("I DM10, identification") << "I) INPS" << "DM10" << "ei" << "" << "MATR";
    QTest::newRow("I other, identification") << "I) INPS" << "CXX" << "ei" << "" << "COCO";
    // The identification is n_inail followed by cc_inail, 12345678 and 90.
    QTest::newRow("N, identification") << "N) INAIL" << "" << "ei" << "" << "1234567890";
    QTest::newRow("N, typed identification stays") << "N) INAIL" << "" << "ei" << "X" << "-";
    QTest::newRow("F, no identification") << "F) ERARIO" << "100E" << "ei" << "" << "-";
    QTest::newRow("no section, no identification") << "" << "" << "ei" << "" << "-";
}

void tst_F24EpForm::enterDefaults()
{
    QFETCH(QString, section);
    QFETCH(QString, taxCode);
    QFETCH(QString, field);
    QFETCH(QString, before);
    QFETCH(QString, after);
    const QVariantMap ente{{"matr_inps", "MATR"}, {"cod_cococo", "COCO"}, {"n_inail", "12345678"},
                           {"cc_inail", "90"},    {"caus_inail", "P"}};
    F24EpForm form;
    // Set with setText because type() refuses a section. Section and tax code must be in place
    // before the call below, which reads them from the form.
    form.setText("sez9", section);
    form.setText("trib9", taxCode);
    form.setText(field + "9", before);
    // An optional keeps "no default" apart from a default that is an empty text.
    const std::optional<QString> d = f24ep::enterDefault(field + "9", form, QDate(2026, 3, 14), ente);
    QCOMPARE(d ? *d : QString("-"), after);
    // Holds also for the rows where enterDefault gives nothing, since it sees the column name
    // alone and not the section or the content.
    QVERIFY(f24ep::hasEnterDefault(field + "9"));
}

// No widgets are used, so a core application without a display is enough.
QTEST_GUILESS_MAIN(tst_F24EpForm)
#include "tst_f24epform.moc"
