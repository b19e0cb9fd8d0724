// The ordinary F24 working copy: totals recomputation, and storing and loading
// through the database.

#include "datamodule.h"
#include "decimal.h"
#include "f24form.h"
#include "formats.h"
#include "testinstall.h"

#include <QtTest>

using Amounts = QMap<QString, QString>;

class tst_F24Form : public QObject
{
    Q_OBJECT
private slots:
    void recompute_data();
    void recompute();
    void emptyAmountBecomesZero();
    void clearedFormShowsZeros();
    void storeAndLoad();
    void nullsLoadWithoutError();
    void updateStatementCoversEveryColumn();
};

void tst_F24Form::recompute_data()
{
    QTest::addColumn<Amounts>("typed");
    QTest::addColumn<Amounts>("expected");
    QTest::newRow("erario debit and credit")
        << Amounts{{"er_imp1", "100"}, {"er_impc2", "30"}}
        << Amounts{{"er_tot", "100,00"}, {"er_totc", "30,00"}, {"er_saldo", "70,00"}, {"tot_gen", "70,00"}};
    // The official form's balance is G - H: the deduction is shown, never subtracted again.
    QTest::newRow("local taxes with deduction")
        << Amounts{{"ici_imp1", "50"}, {"ici_detr", "20"}}
        << Amounts{{"ici_tot", "50,00"}, {"ici_totc", "0,00"}, {"ici_saldo", "50,00"}, {"tot_gen", "50,00"}};
    QTest::newRow("credit over debit: negative balance added with its sign")
        << Amounts{{"inps_imp1", "10"}, {"inps_impc1", "25"}, {"er_imp1", "100,50"}}
        << Amounts{{"inps_saldo", "-15,00"}, {"er_saldo", "100,50"}, {"tot_gen", "85,50"}};
    QTest::newRow("every section")
        << Amounts{{"er_imp6", "1"}, {"inps_imp4", "2"}, {"reg_imp4", "3"}, {"ici_imp4", "4"}, {"inail_imp3", "5"},
                   {"inail_imp22", "6"}, {"inail_impc22", "0,5"}}
        << Amounts{{"inail_tot2", "6,00"}, {"inail_totc2", "0,50"}, {"inail_saldo2", "5,50"}, {"tot_gen", "20,50"}};
    QTest::newRow("no binary rounding") << Amounts{{"er_imp1", "0,1"}, {"er_imp2", "0,2"}}
                                        << Amounts{{"er_tot", "0,30"}, {"tot_gen", "0,30"}};
    // A debit that isn't a number stops its section before anything is written
    // there (its totals keep their old values); the other sections go on.
    QTest::newRow("non-numeric debit")
        << Amounts{{"er_imp1", "100"}, {"ici_imp1", "7"}, {"er_imp2", "abc"}}
        << Amounts{{"er_tot", "100,00"}, {"er_saldo", "100,00"}, {"ici_tot", "7,00"}, {"ici_saldo", "7,00"},
                   {"tot_gen", "107,00"}};
    // A bad credit: the debit total is new, the credit total and balance keep the old values.
    QTest::newRow("non-numeric credit")
        << Amounts{{"inps_imp1", "10"}, {"inps_impc1", "4"}, {"inps_impc2", "x"}, {"inps_imp2", "5"}}
        << Amounts{{"inps_tot", "15,00"}, {"inps_totc", "4,00"}, {"inps_saldo", "11,00"}, {"tot_gen", "11,00"}};
    QTest::newRow("non-numeric deduction")
        << Amounts{{"ici_imp1", "50"}, {"ici_impc1", "10"}, {"ici_detr", "?"}}
        << Amounts{{"ici_tot", "50,00"}, {"ici_totc", "10,00"}, {"ici_saldo", "40,00"}, {"tot_gen", "40,00"}};
    // A balance that can't be read makes the final balance 0.
    QTest::newRow("unreadable balance")
        << Amounts{{"ici_imp1", "9"}, {"er_saldo", "?"}, {"er_imp2", "abc"}}
        << Amounts{{"er_saldo", "?"}, {"ici_saldo", "9,00"}, {"tot_gen", "0,00"}};
}

void tst_F24Form::recompute()
{
    QFETCH(Amounts, typed);
    QFETCH(Amounts, expected);
    F24Form form;
    form.clear();
    // Numbers first; then bad texts, those of read-only fields before those of amount fields.
    QStringList order;
    for (auto it = typed.cbegin(); it != typed.cend(); ++it)
        if (Decimal::parse(it.value()))
            order << it.key();
    for (auto it = typed.cbegin(); it != typed.cend(); ++it)
        if (!Decimal::parse(it.value()) && !F24Form::isAmountColumn(it.key()))
            order << it.key();
    for (auto it = typed.cbegin(); it != typed.cend(); ++it)
        if (!Decimal::parse(it.value()) && F24Form::isAmountColumn(it.key()))
            order << it.key();
    for (const QString &f : order)
        form.setText(f, typed.value(f));
    form.recompute();
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        QCOMPARE(form.text(it.key()), it.value());
}

void tst_F24Form::emptyAmountBecomesZero()
{
    F24Form form;
    form.clear();
    form.setText("er_imp1", "12,5");
    QCOMPARE(form.text("tot_gen"), QString("12,50"));
    QStringList changes;
    connect(&form, &F24Form::changed, this, [&](const QString &f, const QString &t) { changes << f + "=" + t; });
    form.setText("er_imp1", "");
    QCOMPARE(form.text("er_imp1"), QString("0"));
    QCOMPARE(form.text("er_tot"), QString("0,00"));
    QCOMPARE(form.text("tot_gen"), QString("0,00"));
    // The window sees every change, the zero put back included.
    QVERIFY(changes.contains("er_imp1=0"));
    QVERIFY(changes.contains("tot_gen=0,00"));
}

void tst_F24Form::clearedFormShowsZeros()
{
    F24Form form;
    form.setText("er_trib1", "100E");
    form.setText("reg_cod1", "08 - LAZIO");
    form.setText("er_imp1", "5");
    form.clear();
    QCOMPARE(form.text("er_trib1"), QString());
    QCOMPARE(form.text("reg_cod1"), QString());
    for (const QString &f : F24Form::amountColumns())
        QCOMPARE(form.text(f), QString("0"));
    for (const char *t : {"er_tot", "er_totc", "er_saldo", "inps_saldo", "reg_saldo", "ici_saldo", "inail_saldo", "inail_saldo2",
                          "tot_gen"})
        QCOMPARE(form.text(t), QString("0,00"));
}

void tst_F24Form::storeAndLoad()
{
    TestInstall inst;
    inst.create();
    DataModule d;
    d.db.setDatabaseName(inst.databaseFile());
    d.db.connect();

    F24Form form;
    form.clear();
    form.setText("data", "16/03/2026");
    form.setText("er_trib1", "100E");
    form.setText("er_mese1", "0003");
    form.setText("er_anno1", "2026");
    form.setText("er_imp1", "1234,5");
    form.setText("er_coatto", "L'ATTO");         // an apostrophe is stored as typed
    form.setText("reg_cod1", "08 - LAZIO");     // only the code is stored
    form.setText("reg_imp1", "10,05");
    form.setText("ici_cod1", "H501");
    form.setText("ici_detr", "1,5");
    form.setText("inail_ce", "P");
    form.setText("inail_impc21", "2");
    const FbRow inserted = d.runCommand("INSERT INTO f24(data) VALUES(?) RETURNING id", {QDate(2026, 3, 16)});
    form.setId(inserted.value(0).toInt());
    d.runCommand(F24Form::updateSql(), form.updateParameters());

    d.t_f24.setSelectText("select * from f24 where id=?");
    d.t_f24.open({form.id()});
    QCOMPARE(d.t_f24.value("reg_cod1").toString(), QString("08"));
    QCOMPARE(d.t_f24.value("er_coatto").toString(), QString("L'ATTO"));
    QCOMPARE(d.t_f24.value("er_imp1").value<Decimal>(), Decimal(123450, 2));
    // 1234,50 + 10,05 - 2,00 (credit); the deduction is not subtracted
    QCOMPARE(d.t_f24.value("tot_gen").value<Decimal>(), Decimal(124255, 2));
    QCOMPARE(d.t_f24.value("data").toDate(), QDate(2026, 3, 16));

    F24Form loaded;
    loaded.load(d.t_f24.rowMap(0));
    QCOMPARE(loaded.text("reg_cod1"), QString("08"));
    QCOMPARE(loaded.text("er_imp1"), QString("1.234,50"));
    QCOMPARE(loaded.text("data"), QString("16/03/2026"));
    QCOMPARE(loaded.id(), form.id());
    for (const f24::Column &c : f24::columns()) {
        if (c.name == "reg_cod1")
            continue;
        const QString a = form.text(c.name), b = loaded.text(c.name);
        // Amounts come back written one way (1234,5 shows 1.234,50).
        if (c.kind == f24::Kind::Amount || c.kind == f24::Kind::Total)
            QCOMPARE(*formats::parseAmount(b), *formats::parseAmount(a));
        else
            QCOMPARE(b, a);
    }
}

void tst_F24Form::nullsLoadWithoutError()
{
    // A row whose update never ran: only id and date, or not even the date.
    QVariantMap row{{"id", 7}};
    F24Form form;
    form.load(row);
    QCOMPARE(form.id(), 7);
    QCOMPARE(form.text("data"), QString());
    QCOMPARE(form.text("er_imp1"), QString("0"));
    QCOMPARE(form.text("tot_gen"), QString("0,00"));
}

void tst_F24Form::updateStatementCoversEveryColumn()
{
    const QString sql = F24Form::updateSql();
    QVERIFY(sql.startsWith("UPDATE f24 SET data=?, er_trib1=?, er_trib2=?"));
    QVERIFY(sql.endsWith(", inail_saldo2=?, tot_gen=? WHERE id=?"));
    QCOMPARE(sql.count('?'), 178); // every column but id, plus the id of the row
    F24Form form;
    form.clear();
    QCOMPARE(form.updateParameters().size(), 178);
}

QTEST_GUILESS_MAIN(tst_F24Form)
#include "tst_f24form.moc"
