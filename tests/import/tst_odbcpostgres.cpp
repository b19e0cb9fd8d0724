// The SISSI source on a second ODBC driver: PostgreSQL's, against a server that
// scripts/test.sh starts on loopback. A test of its own: unixODBC settles where its
// files are at the first connection of a process.

#include "decimal.h"
#include "odbcfixture.h"
#include "odbcsources.h"
#include "paymentorderlist.h"
#include "sidiexport.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

class tst_OdbcPostgres : public QObject
{
    Q_OBJECT
private slots:
    void sissiLowerCaseTagsAndBracedValues();

private:
    QTemporaryDir m_dir;
};

// The same SISSI tables on a PostgreSQL server, read through PostgreSQL's ODBC driver,
// which takes braces around a user name as part of it and LIKE with case.
void tst_OdbcPostgres::sissiLowerCaseTagsAndBracedValues()
{
    const QString server = qEnvironmentVariable("VERSIA_TEST_PG");
    if (server.isEmpty())
        QSKIP("No PostgreSQL server: scripts/test.sh starts one when run as root");
    const QString user = qEnvironmentVariable("VERSIA_TEST_PG_USER");
    const QString password = qEnvironmentVariable("VERSIA_TEST_PG_PASSWORD");
    QVERIFY(password.contains(';') && password.contains('}'));
    // unixODBC reads where its files are once, at the first connection: before it.
    QVERIFY(m_dir.isValid());
    const QString folder = m_dir.path();
    QFile inst(folder + "/odbcinst.ini"), ini(folder + "/odbc.ini");
    QVERIFY(inst.open(QIODevice::WriteOnly) && ini.open(QIODevice::WriteOnly));
    inst.write("[PostgreSQL]\nDriver=/usr/lib/x86_64-linux-gnu/odbc/psqlodbcw.so\n");
    ini.write(QString("[SISSI]\nDriver=PostgreSQL\nServername=%1\nPort=%2\nDatabase=%3\n")
                  .arg(server.section(':', 0, 0), server.section(':', 1), qEnvironmentVariable("VERSIA_TEST_PG_DATABASE"))
                  .toUtf8());
    inst.close();
    ini.close();
    qputenv("ODBCSYSINI", folder.toUtf8());

    // The tables, written through the same connection string the sources use.
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QODBC", "pg-setup");
        db.setDatabaseName(odbcConnectionString("SISSI", user, password).mid(4));
        QVERIFY2(db.open(), qPrintable(db.lastError().text()));
        QSqlQuery q(db);
        QStringList statements = {"DROP SCHEMA IF EXISTS sissi CASCADE", "CREATE SCHEMA sissi",
                                  "SET search_path TO sissi"};
        statements << odbcfixture::kSissi;
        // A tag typed in lower case, in the same list.
        statements << "INSERT INTO tb_cnt_distp VALUES ('SC1', '2026', 1, 1, 14)"
                   << "INSERT INTO tb_cnt_ord_pag VALUES (14, 5.00, '2026-01-19', '', 'ritenute $f24-1001$', '2026', "
                      "'SC1', 1, '2026', 104)"
                   << "INSERT INTO tb_cnt_imp VALUES ('F1', 'SC1', '2026', 1, '2026', 104)";
        for (const QString &s : statements)
            QVERIFY2(q.exec(s), qPrintable(s + ": " + q.lastError().text()));
    }
    QSqlDatabase::removeDatabase("pg-setup");

    try {
        OdbcConnection c;
        QCOMPARE(sissi::connect(c, user, password), QString("SISSI"));
        QCOMPARE(sissi::latestYear(c.query(sissi::datesSql())), 2026);
        const auto lists = c.query(sissi::listsSql(2026));
        QCOMPARE(lists.rows.size(), 1);
        const sissi::Distinta d = sissi::Distinta::fromRow(lists, 0);
        QCOMPARE(d.numero, qint64(1));
        QCOMPARE(d.data, QDate(2026, 1, 20));
        const auto r = c.query(sissi::ordersSql(d, "1"), sissi::ordersParameters(d));
        const PaymentOrderList l = PaymentOrderList::typed(r.columns, r.rows);
        QCOMPARE(orderNumbers(l), (QStringList{"10", "12", "14"}));
        QCOMPARE(l.value(0, "ImportoPagato").value<Decimal>(), Decimal(123450, 2));
        QCOMPARE(l.value(0, "DataPagamento"), QVariant(QDate(2026, 1, 15)));
        QCOMPARE(l.value(2, "Creditore").toString(), QString("ERARIO DELLO STATO"));
    } catch (const SourceError &e) {
        QFAIL(qPrintable(e.text()));
    }
    // The user name in braces is another user to this driver: refused, as the paying-body page says.
    OdbcConnection braced;
    QVERIFY_THROWS_EXCEPTION(SourceError, braced.open("SISSI", "{" + user + "}", password));
}

QTEST_GUILESS_MAIN(tst_OdbcPostgres)
#include "tst_odbcpostgres.moc"
