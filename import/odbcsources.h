#pragma once

#include "versiaerror.h"
#include "paymentorderlist.h"

#include <QDate>
#include <QString>
#include <QVariantList>

#include <stdexcept>

// The accounting databases read over ODBC: SISSI (or Axios, data source AXSDB) and Argo
// (data source "Bilancio"). Only ever read.

// A source that can't be reached or read; the text is the driver's, for the user.
struct SourceError : VersiaError {
    using VersiaError::VersiaError;
};
// The data source is not configured on this PC at all.
struct DataSourceMissing : SourceError {
    using SourceError::SourceError;
};

// "DSN=...;UID=...;PWD=...;", each value quoted as odbcattribute says.
QString odbcConnectionString(const QString &dsn, const QString &user, const QString &password);

// One read-only connection to an ODBC data source.
class OdbcConnection
{
public:
    OdbcConnection();
    ~OdbcConnection();
    OdbcConnection(const OdbcConnection &) = delete;
    OdbcConnection &operator=(const OdbcConnection &) = delete;

    void open(const QString &dsn, const QString &user, const QString &password); // throws SourceError
    bool isOpen() const;
    void close();
    QString dataSource() const { return m_dsn; }

    struct Result {
        QStringList columns;
        QVector<QVariantList> rows;
    };
    // Values as the driver gives them, money at full precision. Throws SourceError.
    Result query(const QString &sql, const QVariantList &params = {}) const;

private:
    QString m_name;
    QString m_dsn;
};

namespace sissi {

// The latest year: the largest among the last three remittance lists as the database
// returns them; the current year when there are none.
QString datesSql();
int latestYear(const OdbcConnection::Result &dates, const QDate &today = QDate::currentDate());

// The remittance lists of a year, 1 January to 31 December.
QString listsSql(int year);

// A remittance list as the list grid shows it.
struct Distinta {
    QVariant esercizio;
    qint64 numero = 0;
    QDate data;
    QVariant id;
    qint64 prog = 0;
    static Distinta fromRow(const OdbcConnection::Result &lists, int row);
};

// The tagged orders of a remittance list. Its ID and year, read from the accounting
// database, go as parameters (ordersParameters) in the places the text marks "?".
QString ordersSql(const Distinta &d, const QString &dovePag, const QStringList &kept = {});
QVariantList ordersParameters(const Distinta &d);

// SISSI first, then Axios: the data source that answered. When none does, throws
// SourceError with the reason of the first one configured on this PC (SISSI's, not
// "AXSDB is not configured"); only when none is configured, with that.
const QStringList &dataSources();
QString connect(OdbcConnection &c, const QString &user, const QString &password,
                const QStringList &sources = dataSources());

} // namespace sissi

namespace argo {

QString listsSql(int year);
// distinta empty: every list of the year.
QString ordersSql(const QString &distinta, int year, const QString &dovePag, const QStringList &kept = {});
const QString kDataSource = QStringLiteral("Bilancio");

} // namespace argo
