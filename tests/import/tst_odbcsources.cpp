// The accounting databases over ODBC, on data sources this test writes itself: the
// SQLite ODBC driver over SQLite files holding the SISSI and the Argo tables.

#include "builtprogram.h"
#include "decimal.h"
#include "importservice.h"
#include "installpaths.h"
#include "odbcfixture.h"
#include "odbcsources.h"
#include "sidiexport.h"
#include "datamodule.h"
#include "sissiregistry.h"
#include "testinstall.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// Checks the way from a data source name to payment order rows: a connection string is built, a
// source opened, its lists queried, one list picked and its orders read into a PaymentOrderList.
// The slots share one temporary folder, which initTestCase fills with databases and driver
// settings before the first connection. Most slots then open their own OdbcConnection, so a failed
// one leaves nothing behind for the next. The command line, password and registry slots also build
// a TestInstall, since they start from the program's own database.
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
    void passwordWordsNeverLoseTheSource_data();
    void passwordWordsNeverLoseTheSource();
    void commandLineReadsSissi();
    void unreadablePasswordIsNeverSent();
    void schoolRegistry();

private:
    // Kept apart from the slot so that a SourceError from any query leaves through one try block.
    // A failed QCOMPARE returns from this body alone, and the slot then ends normally with the
    // failure already recorded.
    void sissiListsAndOrdersBody();
    void writeSources(const QString &folder, bool withSissi)
    {
        // The databases stay in m_dir itself, while the driver settings go to the folder given.
        odbcfixture::writeSources(folder, m_dir.path(), VERSIA_TEST_ATTACH_EXT, withSissi);
    }
    // Lives as long as the test object: the databases must outlast every slot, and the folder is
    // deleted with the object.
    QTemporaryDir m_dir;
};

// Qt Test runs this before the other slots, which is what lets them connect without preparing
// anything.
void tst_OdbcSources::initTestCase()
{
    QVERIFY(m_dir.isValid());
    odbcfixture::makeDatabases(m_dir.path());
    // The SQLite extension reads this at each connection. Unset, it attaches nothing and still
    // reports success, so the failure would show up later as missing sissi tables.
    qputenv("VERSIA_TEST_ATTACH", m_dir.filePath("sissi.db").toUtf8());
    writeSources(m_dir.filePath("all"), true);
    // Must come before any connection in this process, because unixODBC settles its folder at the
    // first one.
    qputenv("ODBCSYSINI", m_dir.filePath("all").toUtf8());
}

void tst_OdbcSources::connectionStringQuotesValues_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain, bare") << "segreta" << "DSN=SISSI;UID=utente;PWD=segreta;";
    QTest::newRow("a semicolon can't add an attribute") << "a;DSN=altro" << "DSN=SISSI;UID=utente;PWD={a;DSN=altro};";
    // The value a}b becomes a}}b and is then wrapped, giving {a}}b}; a single brace would end the
    // value after the a.
    QTest::newRow("a closing brace is doubled") << "a}b" << "DSN=SISSI;UID=utente;PWD={a}}b};";
    // An opening brace is not doubled: in {{a} the first brace opens the quoting and the second
    // belongs to the password.
    QTest::newRow("an opening brace") << "{a" << "DSN=SISSI;UID=utente;PWD={{a};";
    QTest::newRow("blanks at an end are kept") << " a " << "DSN=SISSI;UID=utente;PWD={ a };";
    QTest::newRow("a blank inside needs nothing") << "a b" << "DSN=SISSI;UID=utente;PWD=a b;";
}

void tst_OdbcSources::connectionStringQuotesValues()
{
    QFETCH(QString, password);
    QTEST(odbcConnectionString("SISSI", "utente", password), "expected");
}

void tst_OdbcSources::sissiListsAndOrders()
{
    // An exception escaping a slot would end the whole run, so it is turned into an ordinary
    // failure carrying the source's own message.
    try {
        sissiListsAndOrdersBody();
    } catch (const SourceError &e) {
        QFAIL(qPrintable(e.text()));
    }
}

void tst_OdbcSources::sissiListsAndOrdersBody()
{
    OdbcConnection c;
    QCOMPARE(sissi::connect(c, "utente", "segreta"), QString("SISSI"));
    // The largest year among the last three rows as the database gives them.
    QCOMPARE(sissi::latestYear(c.query(sissi::datesSql())), 2026);
    // With no rows the year comes from the date passed in, here 2027.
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
            // The statement runs twice, here for the column names and below for the rows.
            // Statement and parameters are the same and nothing writes in between, so the two
            // results fit together.
            const auto r = c.query(sissi::ordersSql(d, "1"), sissi::ordersParameters(d));
            return r.columns;
        }(),
        c.query(sissi::ordersSql(d, "1"), sissi::ordersParameters(d)).rows);
    QCOMPARE(l.columns(), (QStringList{"Mandato", "ImportoPagato", "DataPagamento", "NotePagamento", "Creditore",
                                       "DescrizionePagamento", "Esercizio"}));
    // Order 11 is absent because its tag is in the notes and this search looks at the description.
    QCOMPARE(orderNumbers(l), (QStringList{"10", "12"}));
    // Decimal takes the digits and the number of decimals, so 123450 with 2 is 1234.50.
    QCOMPARE(l.value(0, "ImportoPagato").value<Decimal>(), Decimal(123450, 2));
    QCOMPARE(l.value(0, "DataPagamento"), QVariant(QDate(2026, 1, 15)));
    QCOMPARE(l.value(0, "Creditore").toString(), QString("ERARIO DELLO STATO"));
    // dove_pag "2": the notes are searched.
    const auto notes = c.query(sissi::ordersSql(d, "2"), sissi::ordersParameters(d));
    QCOMPARE(PaymentOrderList::typed(notes.columns, notes.rows).orderNumber(0), QString("11"));
    // An exclusion keeps the listed orders only.
    const auto kept = c.query(sissi::ordersSql(d, "1", {"12"}), sissi::ordersParameters(d));
    QCOMPARE(orderNumbers(PaymentOrderList::typed(kept.columns, kept.rows)), QStringList{"12"});
    // A year with a quote in it is a value, never part of the statement.
    sissi::Distinta odd = d;
    // Pasted into the statement, this text would close the quote and add a condition that is true
    // for every row. Bound as a parameter it is a year no list has, hence no rows.
    odd.esercizio = QString("2026' OR '1'='1");
    QCOMPARE(c.query(sissi::ordersSql(odd, "1"), sissi::ordersParameters(odd)).rows.size(), 0);
}

void tst_OdbcSources::axiosWhenSissiIsMissing()
{
    QCOMPARE(sissi::dataSources(), (QStringList{"SISSI", "AXSDB"}));
    // The first source's driver can't be loaded: the second answers.
    OdbcConnection c;
    // The list given here replaces the default sources and is tried in order; the result names the
    // one that answered.
    QCOMPARE(sissi::connect(c, "utente", "segreta", {"ROTTO", "AXSDB"}), QString("AXSDB"));
    QCOMPARE(c.dataSource(), QString("AXSDB"));
    // Neither answers: the reason of the one that is configured is told, not that the
    // other is missing.
    OdbcConnection none;
    try {
        sissi::connect(none, "u", "p", {"ROTTO", "NESSUNA"});
        QFAIL("connected to no source");
    } catch (const SourceError &e) {
        QVERIFY2(!e.text().contains("NESSUNA"), qPrintable(e.text()));
        // The driver manager's wording varies, so either the source's name or the word for library
        // is accepted.
        QVERIFY2(e.text().contains("ROTTO") || e.text().contains("libreria"), qPrintable(e.text()));
    }
    // A failed connect leaves the object closed, and it can be used for another attempt, as below.
    QVERIFY(!none.isOpen());
    try {
        // With a single source there is no better reason to prefer, so this time the missing
        // configuration is what must be told.
        sissi::connect(none, "u", "p", {"NESSUNA"});
        QFAIL("connected to no source");
    } catch (const SourceError &e) {
        QVERIFY2(e.text().startsWith(QString::fromUtf8("L'origine dati ODBC \"NESSUNA\" non è configurata")),
                 qPrintable(e.text()));
    }
}

void tst_OdbcSources::argoListsAndOrders()
{
    OdbcConnection c;
    // Argo has one data source name, so it is opened directly, with no list of alternatives to
    // fall back on.
    c.open(argo::kDataSource, "utente", "segreta");
    const auto lists = c.query(argo::listsSql(2026));
    QCOMPARE(lists.rows.size(), 2);
    QCOMPARE(lists.rows[0].value(0).toInt(), 4);
    const auto one = c.query(argo::ordersSql("4", 2026, "1"));
    QCOMPARE(orderNumbers(PaymentOrderList::typed(one.columns, one.rows)), QStringList{"2"});
    // An empty list number takes the orders of all the year's lists: order 1 joins order 2, which
    // list 4 gave alone.
    const auto all = c.query(argo::ordersSql("", 2026, "1"));
    const PaymentOrderList l = PaymentOrderList::typed(all.columns, all.rows);
    QCOMPARE(orderNumbers(l), (QStringList{"1", "2"}));
    QCOMPARE(l.value(0, "Creditore").toString(), QString("AGENZIA DELLE ENTRATE"));
    QCOMPARE(l.value(0, "ImportoPagato").value<Decimal>(), Decimal(1050, 2));
}

void tst_OdbcSources::passwordWordsNeverLoseTheSource_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("opens");
    QTest::newRow("plain") << "segreta" << true;
    // Words Qt's driver reads as a whole connection string: the configured source stays the one used.
    QTest::newRow("server=") << "a;server=altro" << true;
    QTest::newRow("DRIVER= in capitals") << "xDRIVER=y" << true;
    // Taken by the driver for a data source file: refused, and said.
    QTest::newRow(".dsn") << "pass.dsn" << false;
}

// One body serves both outcomes: the flag says which branch is right, and reaching the other one
// fails the row.
void tst_OdbcSources::passwordWordsNeverLoseTheSource()
{
    QFETCH(QString, password);
    QFETCH(bool, opens);
    OdbcConnection c;
    try {
        c.open(argo::kDataSource, "utente", password);
        // Reached when open did not throw, so a password expected to be refused fails here.
        QVERIFY(opens);
        // Opening is not proof enough, since the password could have redirected the connection;
        // finding Argo's two lists shows that the configured source answered.
        QCOMPARE(c.query(argo::listsSql(2026)).rows.size(), 2);
    } catch (const SourceError &e) {
        QVERIFY2(!opens, qPrintable(e.text()));
        QVERIFY2(e.text().contains("\".dsn\""), qPrintable(e.text()));
    }
}

void tst_OdbcSources::unreachableSource()
{
    OdbcConnection c;
    try {
        c.open("NESSUNA", "u", "p");
        QFAIL("opened a data source that does not exist");
    } catch (const SourceError &e) {
        // Explained in Italian first, the driver's own words kept after.
        QVERIFY2(e.text().startsWith("L'origine dati ODBC \"NESSUNA\" non è configurata su questo PC.\n("),
                 qPrintable(e.text()));
    }
    QVERIFY(!c.isOpen());
    // A query on a closed connection must throw: an empty result would read as a year without
    // orders.
    QVERIFY_THROWS_EXCEPTION(SourceError, c.query("select 1"));
}

void tst_OdbcSources::commandLineReadsSissi()
{
    // The same source through versia-cli, as an administrator's script would read it.
    TestInstall inst;
    inst.create();
    TestInstall::addOrdinaryCodes(inst.databaseFile());
    QFile cnt(installpaths::connectionFile(inst.drive()));
    QVERIFY(cnt.open(QIODevice::WriteOnly));
    cnt.write(inst.databaseFile().toUtf8());
    // Closing writes the path out before the other process reads the file.
    cnt.close();
    QProcess p;
    // A copy of this process's environment, so the child also inherits VERSIA_TEST_ATTACH from
    // initTestCase; without it the child would find no sissi tables.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ODBCSYSINI", m_dir.filePath("all"));
    p.setProcessEnvironment(env);
    p.start(builtProgram(VERSIA_CLI_PATH), {"import", "--root", inst.drive(), "--source", "sissi"});
    QVERIFY(p.waitForFinished(60000));
    const QString err = QString::fromUtf8(p.readAllStandardError());
    QVERIFY2(p.exitCode() == 0, qPrintable(err));
    const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split('\n');
    QCOMPARE(lines.value(0), QString("Mandato\tImportoPagato\tDataPagamento\tNotePagamento\tCreditore\t"
                                     "DescrizionePagamento\tEsercizio"));
    // Amounts carry a comma and no thousands separator, dates are dd/mm/yyyy, and the empty notes
    // still take their place, hence the two tabs in a row.
    QCOMPARE(lines.value(1), QString("10\t1234,50\t15/01/2026\t\tERARIO DELLO STATO\tRitenute $F24-1001$\t2026"));
    QVERIFY(lines.value(2).startsWith("12\t30,10\t17/01/2026"));
    // Both tags are good: no report follows the list.
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines.value(3), QString());
}

void tst_OdbcSources::unreadablePasswordIsNeverSent()
{
    TestInstall inst;
    inst.create();
    DataModule dm;
    dm.db.setDatabaseName(inst.databaseFile());
    dm.db.connect();
    // Another office's key, or a damaged value: the source is not even tried.
    const QVariantMap ente{{"user_argo", "segreteria"}, {"pw_argo", "s1:QUJD"}};
    try {
        // The Argo source is configured and would answer, so the exception can't come from a
        // missing source.
        ImportService(dm, ente).open("argo");
        QFAIL("opened a source with a password this workstation can't read");
    } catch (const SourceError &e) {
        QCOMPARE(e.text(), QString::fromUtf8("La password di accesso a Argo memorizzata nel database non si può "
                                             "leggere con la chiave di questa postazione: digitarla di nuovo nella "
                                             "tabella \"Ente gestore\"."));
    }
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
        // A value the registry lacks arrives as null, which differs from an empty text.
        QVERIFY(school[0].value("Fax").isNull());
        QCOMPARE(school[0].value("CF").toString(), QString("80000000001"));
        const QVector<QVariantMap> bank = sissiregistry::read(dm, sissiregistry::What::Bank);
        QCOMPARE(bank.size(), 1);
        QCOMPARE(bank[0].value("ContoCorrente").toString(), QString("IT60X0542811101000000123456"));
        QCOMPARE(bank[0].value("ABI").toString(), QString("05428"));
    } catch (const SourceError &e) {
        QFAIL(qPrintable(e.text()));
    }
}

QTEST_GUILESS_MAIN(tst_OdbcSources)
#include "tst_odbcsources.moc"
