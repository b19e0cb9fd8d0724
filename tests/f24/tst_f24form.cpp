// The ordinary F24 working copy: totals recomputation, and storing and loading
// through the database.

#include "datamodule.h"
#include "decimal.h"
#include "f24form.h"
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
        << Amounts{{"edt_141", "100"}, {"edt_152", "30"}}
        << Amounts{{"edt_147", "100,00"}, {"edt_157", "30,00"}, {"edt_161", "70,00"}, {"edt_saldo", "70,00"}};
    QTest::newRow("local taxes with deduction")
        << Amounts{{"edt_451", "50"}, {"edt_435", "20"}}
        << Amounts{{"edt_455", "50,00"}, {"edt_465", "0,00"}, {"edt_471", "30,00"}, {"edt_saldo", "30,00"}};
    QTest::newRow("credit over debit: negative balance added with its sign")
        << Amounts{{"edt_281", "10"}, {"edt_291", "25"}, {"edt_141", "100,50"}}
        << Amounts{{"edt_2101", "-15,00"}, {"edt_161", "100,50"}, {"edt_saldo", "85,50"}};
    QTest::newRow("every section")
        << Amounts{{"edt_146", "1"}, {"edt_284", "2"}, {"edt_354", "3"}, {"edt_454", "4"}, {"edt_563", "5"},
                   {"edt_692", "6"}, {"edt_6102", "0,5"}}
        << Amounts{{"edt_693", "6,00"}, {"edt_6103", "0,50"}, {"edt_6111", "5,50"}, {"edt_saldo", "20,50"}};
    QTest::newRow("no binary rounding") << Amounts{{"edt_141", "0,1"}, {"edt_142", "0,2"}}
                                        << Amounts{{"edt_147", "0,30"}, {"edt_saldo", "0,30"}};
    // A debit that isn't a number stops its section before anything is written
    // there (its totals keep their old values); the other sections go on.
    QTest::newRow("non-numeric debit")
        << Amounts{{"edt_141", "100"}, {"edt_451", "7"}, {"edt_142", "abc"}}
        << Amounts{{"edt_147", "100,00"}, {"edt_161", "100,00"}, {"edt_455", "7,00"}, {"edt_471", "7,00"},
                   {"edt_saldo", "107,00"}};
    // A bad credit: the debit total is new, the credit total and balance keep the old values.
    QTest::newRow("non-numeric credit")
        << Amounts{{"edt_281", "10"}, {"edt_291", "4"}, {"edt_292", "x"}, {"edt_282", "5"}}
        << Amounts{{"edt_285", "15,00"}, {"edt_295", "4,00"}, {"edt_2101", "11,00"}, {"edt_saldo", "11,00"}};
    QTest::newRow("non-numeric deduction")
        << Amounts{{"edt_451", "50"}, {"edt_461", "10"}, {"edt_435", "?"}}
        << Amounts{{"edt_455", "50,00"}, {"edt_465", "10,00"}, {"edt_471", "40,00"}, {"edt_saldo", "40,00"}};
    // A balance that can't be read makes the final balance 0.
    QTest::newRow("unreadable balance")
        << Amounts{{"edt_451", "9"}, {"edt_161", "?"}, {"edt_142", "abc"}}
        << Amounts{{"edt_161", "?"}, {"edt_471", "9,00"}, {"edt_saldo", "0,00"}};
}

void tst_F24Form::recompute()
{
    QFETCH(Amounts, typed);
    QFETCH(Amounts, expected);
    F24Form form;
    form.clearFields();
    // Numbers first; then bad texts, those of read-only fields before those of amount fields.
    QStringList order;
    for (auto it = typed.cbegin(); it != typed.cend(); ++it)
        if (Decimal::parse(it.value()))
            order << it.key();
    for (auto it = typed.cbegin(); it != typed.cend(); ++it)
        if (!Decimal::parse(it.value()) && !F24Form::isAmountField(it.key()))
            order << it.key();
    for (auto it = typed.cbegin(); it != typed.cend(); ++it)
        if (!Decimal::parse(it.value()) && F24Form::isAmountField(it.key()))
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
    form.clearFields();
    form.setText("edt_141", "12,5");
    QCOMPARE(form.text("edt_saldo"), QString("12,50"));
    QStringList changes;
    connect(&form, &F24Form::fieldChanged, this, [&](const QString &f, const QString &t) { changes << f + "=" + t; });
    form.setText("edt_141", "");
    QCOMPARE(form.text("edt_141"), QString("0"));
    QCOMPARE(form.text("edt_147"), QString("0,00"));
    QCOMPARE(form.text("edt_saldo"), QString("0,00"));
    // The window sees every change, the zero put back included.
    QVERIFY(changes.contains("edt_141=0"));
    QVERIFY(changes.contains("edt_saldo=0,00"));
}

void tst_F24Form::clearedFormShowsZeros()
{
    F24Form form;
    form.setText("edt_111", "100E");
    form.setText("edt_311", "08 - LAZIO");
    form.setText("edt_141", "5");
    form.clearFields();
    QCOMPARE(form.text("edt_111"), QString());
    QCOMPARE(form.text("edt_311"), QString());
    for (const QString &f : F24Form::amountFields())
        QCOMPARE(form.text(f), QString("0"));
    for (const char *t : {"edt_147", "edt_157", "edt_161", "edt_2101", "edt_371", "edt_471", "edt_581", "edt_6111",
                          "edt_saldo"})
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
    form.clearFields();
    form.setText("mke_data", "16/03/2026");
    form.setText("edt_111", "100E");
    form.setText("edt_121", "0003");
    form.setText("edt_131", "2026");
    form.setText("edt_141", "1234,5");
    form.setText("edt_127", "L'ATTO");         // an apostrophe is stored as typed
    form.setText("edt_311", "08 - LAZIO");     // only the code is stored
    form.setText("edt_351", "10,05");
    form.setText("edt_411", "H501");
    form.setText("edt_435", "1,5");
    form.setText("edt_611", "P");
    form.setText("edt_6101", "2");
    const FbRow inserted = d.runCommand("INSERT INTO f24(data) VALUES(?) RETURNING id", {QDate(2026, 3, 16)});
    form.setId(inserted.value(0).toString());
    d.runCommand(F24Form::updateSql(), form.updateParameters());

    d.t_f24.setSelectText("select * from f24 where id=?");
    d.t_f24.open({form.id()});
    QCOMPARE(d.t_f24.value("reg_cod1").toString(), QString("08"));
    QCOMPARE(d.t_f24.value("er_coatto").toString(), QString("L'ATTO"));
    QCOMPARE(d.t_f24.value("er_imp1").value<Decimal>(), Decimal(123450, 2));
    // 1234,50 + 10,05 - 1,50 (deduction) - 2,00 (credit)
    QCOMPARE(d.t_f24.value("tot_gen").value<Decimal>(), Decimal(124105, 2));
    QCOMPARE(d.t_f24.value("data").toDate(), QDate(2026, 3, 16));

    F24Form loaded;
    loaded.load(d.t_f24.rowMap(0));
    QCOMPARE(loaded.text("edt_311"), QString("08"));
    QCOMPARE(loaded.text("edt_141"), QString("1234,5"));
    QCOMPARE(loaded.text("mke_data"), QString("16/03/2026"));
    QCOMPARE(loaded.text("lbl_idf24"), form.id());
    for (const f24::Column &c : f24::columns()) {
        if (c.name == "reg_cod1")
            continue;
        const QString a = form.text(c.field), b = loaded.text(c.field);
        // Amounts come back in their shortest form (12,50 shows 12,5).
        if (c.kind == f24::Kind::Amount || c.kind == f24::Kind::Total)
            QCOMPARE(*Decimal::parse(b), *Decimal::parse(a));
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
    QCOMPARE(form.id(), QString("7"));
    QCOMPARE(form.text("mke_data"), QString());
    QCOMPARE(form.text("edt_141"), QString("0"));
    QCOMPARE(form.text("edt_saldo"), QString("0,00"));
}

void tst_F24Form::updateStatementCoversEveryColumn()
{
    const QString sql = F24Form::updateSql();
    QVERIFY(sql.startsWith("UPDATE f24 SET data=?, er_trib1=?, er_trib2=?"));
    QVERIFY(sql.endsWith(", inail_saldo2=?, tot_gen=? WHERE id=?"));
    QCOMPARE(sql.count('?'), 178); // every column but id, plus the id of the row
    F24Form form;
    form.clearFields();
    QCOMPARE(form.updateParameters().size(), 178);
}

QTEST_GUILESS_MAIN(tst_F24Form)
#include "tst_f24form.moc"
