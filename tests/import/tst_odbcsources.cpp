// The accounting databases over ODBC, on data sources this test writes itself: the
// SQLite ODBC driver over SQLite files holding the SISSI and the Argo tables.

#include "decimal.h"
#include "installpaths.h"
#include "odbcsources.h"
#include "datamodule.h"
#include "sissiregistry.h"
#include "testinstall.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

namespace {

void run(const QString &file, const QStringList &statements)
{
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open(file.toUtf8().constData(), &db), SQLITE_OK);
    for (const QString &s : statements) {
        char *err = nullptr;
        if (sqlite3_exec(db, s.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK)
            qFatal("%s: %s", qPrintable(s), err);
    }
    sqlite3_close(db);
}

const QStringList kSissi = {
    "CREATE TABLE tb_cnt_dist (fs_dist_anno TEXT, fi_dist_num INTEGER, fd_dist_data DATE, fs_dist_sc TEXT, fi_dist_prgcnt INTEGER)",
    "CREATE TABLE tb_cnt_distp (fs_distp_sc TEXT, fs_distp_anno TEXT, fi_distp_prgcnt INTEGER, fi_distp_num INTEGER, fi_distp_npag INTEGER)",
    "CREATE TABLE tb_cnt_ord_pag (fi_pag_num INTEGER, fdc_pag_imp NUMERIC(12,2), fd_pag_data DATE, fs_pag_nota TEXT, "
    "fs_pag_desc TEXT, fs_pag_anno TEXT, fs_pag_sc TEXT, fi_pag_prgcnt INTEGER, fs_pag_annoc TEXT, fi_pag_nimp INTEGER)",
    "CREATE TABLE tb_mag_fornit (fs_fornit_id TEXT, fs_fornit_ragsoc TEXT, fs_fornit_tipo TEXT)",
    "CREATE TABLE tb_cnt_imp (fs_imp_debcre TEXT, fs_imp_sc TEXT, fs_imp_anno TEXT, fi_imp_prgcnt INTEGER, fs_imp_annoc TEXT, fi_imp_num INTEGER)",
    // Remittance lists: two in 2025, one in 2026 (the last rows decide the latest year).
    "INSERT INTO tb_cnt_dist VALUES ('2025', 7, '2025-11-03', 'SC1', 1), ('2026', 1, '2026-01-20', 'SC1', 1), "
    "('2025', 8, '2025-12-15', 'SC1', 1)",
    "INSERT INTO tb_cnt_distp VALUES ('SC1', '2026', 1, 1, 10), ('SC1', '2026', 1, 1, 11), ('SC1', '2026', 1, 1, 12), "
    "('SC1', '2026', 1, 1, 13)",
    "INSERT INTO tb_cnt_ord_pag VALUES "
    "(10, 1234.50, '2026-01-15', '', 'Ritenute $F24-100E$', '2026', 'SC1', 1, '2026', 100), "
    "(11, 20.00, '2026-01-16', 'nota $F24-381E-LAZIO$', 'senza tag', '2026', 'SC1', 1, '2026', 101), "
    "(12, 30.10, '2026-01-17', '', 'IRAP $F24-380E-LAZIO$', '2026', 'SC1', 1, '2026', 102), "
    "(13, 40.00, '2026-01-18', '', 'altro fornitore $F24-100E$', '2026', 'SC1', 1, '2026', 103)",
    "INSERT INTO tb_mag_fornit VALUES ('F1', 'ERARIO DELLO STATO', 'C'), ('F2', 'FORNITORE', 'F')",
    "CREATE TABLE tb_usr_user (fs_user_id TEXT, fs_user_tipo TEXT, fs_user_nome TEXT, fs_user_com_id TEXT, "
    "fs_user_cap TEXT, fs_user_indi TEXT, fs_user_tel TEXT, fs_user_fax TEXT, fs_user_email TEXT, fs_user_sito TEXT, "
    "fs_user_cod_mec TEXT, fs_user_cod_fis TEXT)",
    "INSERT INTO tb_usr_user VALUES ('U1', 'ISTITUTO COMPRENSIVO', 'G. VERDI', 'H501', '00100', 'VIA ROMA 1', "
    "'06123456', NULL, 'ic@scuola.it', NULL, 'RMIC000001', '80000000001')",
    "CREATE TABLE tb_cnt_prog (fs_prog_desc TEXT, fs_prog_cc TEXT, fs_prog_abi TEXT, fs_prog_cab TEXT)",
    "INSERT INTO tb_cnt_prog VALUES ('BANCA DI PROVA SOCIETA COOPERATIVA PER AZIONI', 'IT60X0542811101000000123456', "
    "'05428', '11101')",
    "INSERT INTO tb_cnt_imp VALUES ('F1', 'SC1', '2026', 1, '2026', 100), ('F1', 'SC1', '2026', 1, '2026', 101), "
    "('F1', 'SC1', '2026', 1, '2026', 102), ('F2', 'SC1', '2026', 1, '2026', 103)",
};

const QStringList kArgo = {
    "CREATE TABLE mandati (NMandato INTEGER, Importo NUMERIC(12,2), DataEmissione DATE, CausaleAgg TEXT, Causale TEXT, "
    "A_FINANZIARIO TEXT, NCREDITORE INTEGER, distinta INTEGER)",
    "CREATE TABLE creditori (NCREDITORE INTEGER, DENOMRAGSOC TEXT)",
    "INSERT INTO mandati VALUES (1, 10.5, '2026-02-01', '', '$F24-100E$', '2026', 1, 3), "
    "(2, 20, '2026-02-02', '', '$F24-100E$', '2026', 1, 4), (3, 30, '2026-02-03', '', 'nessun tag', '2026', 1, 4), "
    "(4, 40, '2025-02-03', '', '$F24-100E$', '2025', 1, 9)",
    "INSERT INTO creditori VALUES (1, 'AGENZIA DELLE ENTRATE')",
};

QStringList numbers(const PaymentOrderList &l)
{
    QStringList n;
    for (int r = 0; r < l.rowCount(); ++r)
        n << l.orderNumber(r);
    return n;
}

} // namespace

class tst_OdbcSources : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void connectionStringQuotesValues_data();
    void connectionStringQuotesValues();
    void sissiListsAndOrders();
    void axiosWhenSissiIsMissing();
    void argoListsAndOrders();
    void unreachableSource();
    void commandLineReadsSissi();
    void schoolRegistry();

private:
    void sissiListsAndOrdersBody();
    void writeSources(const QString &folder, bool withSissi);
    QTemporaryDir m_dir;
};

void tst_OdbcSources::writeSources(const QString &folder, bool withSissi)
{
    QDir().mkpath(folder);
    QFile inst(folder + "/odbcinst.ini");
    QVERIFY(inst.open(QIODevice::WriteOnly | QIODevice::Truncate));
    inst.write("[SQLite3]\nDriver=/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so\n");
    QFile ini(folder + "/odbc.ini");
    QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    const QByteArray sissi = "Driver=SQLite3\nDatabase=" + m_dir.filePath("main.db").toUtf8() + "\nLoadExt="
                             + QByteArray(VERSIA_TEST_ATTACH_EXT) + "\n";
    if (withSissi)
        ini.write("[SISSI]\n" + sissi);
    ini.write("[ROTTO]\nDriver=/nessuna/libreria.so\n");
    ini.write("[AXSDB]\n" + sissi);
    ini.write("[Bilancio]\nDriver=SQLite3\nDatabase=" + m_dir.filePath("argo.db").toUtf8() + "\n");
}

void tst_OdbcSources::initTestCase()
{
    QVERIFY(m_dir.isValid());
    run(m_dir.filePath("sissi.db"), kSissi);
    run(m_dir.filePath("main.db"), {"CREATE TABLE vuota (x)"});
    run(m_dir.filePath("argo.db"), kArgo);
    qputenv("VERSIA_TEST_ATTACH", m_dir.filePath("sissi.db").toUtf8());
    writeSources(m_dir.filePath("all"), true);
    qputenv("ODBCSYSINI", m_dir.filePath("all").toUtf8());
}

void tst_OdbcSources::connectionStringQuotesValues_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << "segreta" << "DSN=SISSI;UID={utente};PWD={segreta};";
    QTest::newRow("a semicolon can't add an attribute") << "a;DSN=altro" << "DSN=SISSI;UID={utente};PWD={a;DSN=altro};";
    QTest::newRow("a brace is doubled") << "a}b" << "DSN=SISSI;UID={utente};PWD={a}}b};";
}

void tst_OdbcSources::connectionStringQuotesValues()
{
    QFETCH(QString, password);
    QTEST(odbcConnectionString("SISSI", "utente", password), "expected");
}

void tst_OdbcSources::sissiListsAndOrders()
{
    try {
        sissiListsAndOrdersBody();
    } catch (const SourceError &e) {
        QFAIL(qPrintable(e.text));
    }
}

void tst_OdbcSources::sissiListsAndOrdersBody()
{
    OdbcConnection c;
    QCOMPARE(sissi::connect(c, "utente", "segreta"), QString("SISSI"));
    // The largest year among the last three rows as the database gives them.
    QCOMPARE(sissi::latestYear(c.query(sissi::datesSql())), 2026);
    QCOMPARE(sissi::latestYear(OdbcConnection::Result{{"DataDistinta"}, {}}, QDate(2027, 5, 1)), 2027);
    const auto lists = c.query(sissi::listsSql(2026));
    QCOMPARE(lists.rows.size(), 1);
    const sissi::Distinta d = sissi::Distinta::fromRow(lists, 0);
    QCOMPARE(d.numero, qint64(1));
    QCOMPARE(d.id.toString(), QString("SC1"));
    QCOMPARE(d.data, QDate(2026, 1, 20));

    // Only orders of the list, tagged in the searched field, whose creditor is the commitment's.
    PaymentOrderList l = PaymentOrderList::typed(
        [&] {
            const auto r = c.query(sissi::ordersSql(d, "1"), sissi::ordersParameters(d));
            return r.columns;
        }(),
        c.query(sissi::ordersSql(d, "1"), sissi::ordersParameters(d)).rows);
    QCOMPARE(l.columns(), (QStringList{"Mandato", "ImportoPagato", "DataPagamento", "NotePagamento", "Creditore",
                                       "DescrizionePagamento", "Esercizio"}));
    QCOMPARE(numbers(l), (QStringList{"10", "12"}));
    QCOMPARE(l.value(0, "ImportoPagato").value<Decimal>(), Decimal(123450, 2));
    QCOMPARE(l.value(0, "DataPagamento"), QVariant(QDate(2026, 1, 15)));
    QCOMPARE(l.value(0, "Creditore").toString(), QString("ERARIO DELLO STATO"));
    // dove_pag "2": the notes are searched.
    const auto notes = c.query(sissi::ordersSql(d, "2"), sissi::ordersParameters(d));
    QCOMPARE(PaymentOrderList::typed(notes.columns, notes.rows).orderNumber(0), QString("11"));
    // An exclusion keeps the listed orders only.
    const auto kept = c.query(sissi::ordersSql(d, "1", {"12"}), sissi::ordersParameters(d));
    QCOMPARE(numbers(PaymentOrderList::typed(kept.columns, kept.rows)), QStringList{"12"});
    // A year with a quote in it is a value, never part of the statement.
    sissi::Distinta odd = d;
    odd.esercizio = QString("2026' OR '1'='1");
    QCOMPARE(c.query(sissi::ordersSql(odd, "1"), sissi::ordersParameters(odd)).rows.size(), 0);
}

void tst_OdbcSources::axiosWhenSissiIsMissing()
{
    QCOMPARE(sissi::dataSources(), (QStringList{"SISSI", "AXSDB"}));
    // The first source's driver can't be loaded: the second answers.
    OdbcConnection c;
    QCOMPARE(sissi::connect(c, "utente", "segreta", {"ROTTO", "AXSDB"}), QString("AXSDB"));
    QCOMPARE(c.dataSource(), QString("AXSDB"));
    // Neither answers: the last reason is told.
    OdbcConnection none;
    QVERIFY_THROWS_EXCEPTION(SourceError, sissi::connect(none, "u", "p", {"ROTTO", "NESSUNA"}));
    QVERIFY(!none.isOpen());
}

void tst_OdbcSources::argoListsAndOrders()
{
    OdbcConnection c;
    c.open(argo::kDataSource, "utente", "segreta");
    const auto lists = c.query(argo::listsSql(2026));
    QCOMPARE(lists.rows.size(), 2);
    QCOMPARE(lists.rows[0].value(0).toInt(), 4);
    const auto one = c.query(argo::ordersSql("4", 2026, "1"));
    QCOMPARE(numbers(PaymentOrderList::typed(one.columns, one.rows)), QStringList{"2"});
    const auto all = c.query(argo::ordersSql("", 2026, "1"));
    const PaymentOrderList l = PaymentOrderList::typed(all.columns, all.rows);
    QCOMPARE(numbers(l), (QStringList{"1", "2"}));
    QCOMPARE(l.value(0, "Creditore").toString(), QString("AGENZIA DELLE ENTRATE"));
    QCOMPARE(l.value(0, "ImportoPagato").value<Decimal>(), Decimal(1050, 2));
}

void tst_OdbcSources::unreachableSource()
{
    OdbcConnection c;
    try {
        c.open("NESSUNA", "u", "p");
        QFAIL("opened a data source that does not exist");
    } catch (const SourceError &e) {
        QVERIFY(!e.text.isEmpty());
    }
    QVERIFY(!c.isOpen());
    QVERIFY_THROWS_EXCEPTION(SourceError, c.query("select 1"));
}

void tst_OdbcSources::commandLineReadsSissi()
{
    // The same source through versia-cli, as an administrator's script would read it.
    TestInstall inst;
    inst.create();
    QFile cnt(installpaths::connectionFile(inst.drive()));
    QVERIFY(cnt.open(QIODevice::WriteOnly));
    cnt.write(inst.databaseFile().toUtf8());
    cnt.close();
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ODBCSYSINI", m_dir.filePath("all"));
    p.setProcessEnvironment(env);
    p.start(VERSIA_CLI_PATH, {"import", "--root", inst.drive(), "--source", "sissi"});
    QVERIFY(p.waitForFinished(60000));
    const QString err = QString::fromUtf8(p.readAllStandardError());
    QVERIFY2(p.exitCode() == 0, qPrintable(err));
    const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split('\n');
    QCOMPARE(lines.value(0), QString("Mandato\tImportoPagato\tDataPagamento\tNotePagamento\tCreditore\t"
                                     "DescrizionePagamento\tEsercizio"));
    QCOMPARE(lines.value(1), QString("10\t1234,50\t15/01/2026\t\tERARIO DELLO STATO\tRitenute $F24-100E$\t2026"));
    QVERIFY(lines.value(2).startsWith("12\t30,10\t17/01/2026"));
    // Both tags are good: no report follows the list.
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines.value(3), QString());
}

void tst_OdbcSources::schoolRegistry()
{
    TestInstall inst;
    inst.create();
    DataModule dm;
    dm.db.setDatabaseName(inst.databaseFile());
    dm.db.connect();
    try {
        const QVector<QVariantMap> school = sissiregistry::read(dm, sissiregistry::What::School);
        QCOMPARE(school.size(), 1);
        QCOMPARE(school[0].value("Denominazione").toString(), QString("ISTITUTO COMPRENSIVO"));
        QCOMPARE(school[0].value("IDLocalita").toString(), QString("H501"));
        QVERIFY(school[0].value("Fax").isNull());
        QCOMPARE(school[0].value("CF").toString(), QString("80000000001"));
        const QVector<QVariantMap> bank = sissiregistry::read(dm, sissiregistry::What::Bank);
        QCOMPARE(bank.size(), 1);
        QCOMPARE(bank[0].value("ContoCorrente").toString(), QString("IT60X0542811101000000123456"));
        QCOMPARE(bank[0].value("ABI").toString(), QString("05428"));
    } catch (const SourceError &e) {
        QFAIL(qPrintable(e.text));
    }
}

QTEST_GUILESS_MAIN(tst_OdbcSources)
#include "tst_odbcsources.moc"
