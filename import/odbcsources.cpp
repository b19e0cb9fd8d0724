/*
 * Reads payment orders out of accounting databases through Qt's ODBC driver and returns them as
 * plain rows of values. A caller first gets an open connection, from sissi::connect trying sources
 * in turn or from OdbcConnection::open for a known one. The SQL builders touch no database: their
 * text goes to query(), and a chosen remittance list then feeds ordersSql. Both schemas give the
 * order columns the same names in the same order, so later code can treat the results alike.
 */
#include "odbcsources.h"

#include "filesources.h"
#include "odbcattribute.h"

#include <QAtomicInt>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {


QString whole(qint64 n)
{
    return QString::number(n);
}

} // namespace

QString odbcConnectionString(const QString &dsn, const QString &user, const QString &password)
{
    // The data source is one of the program's own names; user and password come from the paying body.
    return QStringLiteral("DSN=") + dsn + QStringLiteral(";UID=") + odbcattribute::quoted(user) + QStringLiteral(";PWD=")
           + odbcattribute::quoted(password) + QLatin1Char(';');
}

OdbcConnection::OdbcConnection()
{
    // Qt keeps connections in one table for the whole program, and adding a name already there
    // replaces the earlier one, so each object needs its own: versia-odbc-0, versia-odbc-1 and so
    // on.
    static QAtomicInt counter;
    m_name = QStringLiteral("versia-odbc-%1").arg(counter.fetchAndAddRelaxed(1));
}

OdbcConnection::~OdbcConnection()
{
    close();
}

namespace {

bool isMissingSource(const QSqlError &e)
{
    // Either sign is enough, the state or the English wording. The answer decides whether open()
    // throws DataSourceMissing, which sissi::connect ranks below other failures.
    return e.nativeErrorCode().trimmed().toUpper() == QLatin1String("IM002")
           || e.text().toLower().contains(QLatin1String("data source name not found"));
}

// The driver's words, English and terse, with what they mean for the clerk first.
QString explained(const QSqlError &e, const QString &dsn = QString())
{
    const QString state = e.nativeErrorCode().trimmed().toUpper();
    const QString raw = e.text().trimmed();
    const QString lower = raw.toLower();
    QString why;
    // The first match wins, so a text that mentions a password is blamed on the credentials even
    // when its state is 08001. The prefix 08 takes in the whole class of connection errors, such
    // as 08S01.
    if (isMissingSource(e))
        why = QStringLiteral("L'origine dati ODBC \"%1\" non è configurata su questo PC.").arg(dsn);
    else if (state == QLatin1String("28000") || lower.contains(QLatin1String("login failed"))
             || lower.contains(QLatin1String("password")))
        why = QStringLiteral("Utente o password di accesso rifiutati: correggerli nella tabella \"Ente gestore\".");
    else if (state.startsWith(QLatin1String("08")) || state == QLatin1String("HYT00")
             || lower.contains(QLatin1String("unable to open database")))
        why = QStringLiteral("Il database della contabilità non si apre o non risponde: controllare che il programma "
                             "di contabilità o il suo server siano raggiungibili.");
    else if (state == QLatin1String("42S02") || state == QLatin1String("42S22") || lower.contains(QLatin1String("no such table"))
             || lower.contains(QLatin1String("no such column")))
        why = QStringLiteral("Il database della contabilità non ha le tabelle o i campi attesi (una versione diversa "
                             "del programma di contabilità?).");
    else if (lower.contains(QLatin1String("database is locked")) || lower.contains(QLatin1String("busy")))
        why = QStringLiteral("Il database della contabilità è occupato da un altro programma: riprovare tra poco.");
    else if (lower.contains(QLatin1String("not a database")) || lower.contains(QLatin1String("malformed")))
        why = QStringLiteral("Il file del database della contabilità è danneggiato o non è un database.");
    else
        why = QStringLiteral("Errore nella lettura della fonte dei mandati.");
    return raw.isEmpty() ? why : why + QStringLiteral("\n(") + raw + QLatin1Char(')');
}

} // namespace

// On success m_dsn names the source. On failure nothing stays registered and m_dsn is empty,
// because close() has already dropped whatever was open before.
void OdbcConnection::open(const QString &dsn, const QString &user, const QString &password)
{
    close();
    // Qt's ODBC driver writes "DSN=" in front of the name itself, unless the text holds
    // "DRIVER=" or "SERVER=" (then it is taken whole) or ".dsn" (then taken for a file).
    const QString full = odbcConnectionString(dsn, user, password);
    // Checked before addDatabase, so a refusal leaves no registration to undo.
    for (const QString &value : {dsn, user, password})
        if (value.contains(QLatin1String(".dsn"), Qt::CaseInsensitive))
            throw SourceError(QStringLiteral("Il nome, l'utente o la password della fonte contengono \".dsn\", che il "
                                             "driver ODBC prenderebbe per un file: cambiarli nella tabella \"Ente "
                                             "gestore\" (e nella fonte)."));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), m_name);
        if (!db.isValid()) {
            QSqlDatabase::removeDatabase(m_name);
            throw SourceError(QStringLiteral("Il driver ODBC di Qt non è installato."));
        }
        // The whole text is searched, since a password holding "server=" triggers the driver's
        // rule too. Otherwise "DSN=SISSI;UID=..." loses its first four characters and the driver
        // puts "DSN=" back; sent uncut, it would start with "DSN=DSN=".
        const bool takenWhole = full.contains(QLatin1String("DRIVER="), Qt::CaseInsensitive)
                                || full.contains(QLatin1String("SERVER="), Qt::CaseInsensitive);
        db.setDatabaseName(takenWhole ? full : full.mid(4));
        // Only ever read: the accounting system is the office's, not ours.
        db.setConnectOptions(QStringLiteral("SQL_ATTR_ACCESS_MODE=SQL_MODE_READ_ONLY;SQL_ATTR_LOGIN_TIMEOUT=15"));
        if (!db.open()) {
            const QSqlError error = db.lastError();
            const QString why = explained(error, dsn);
            // Qt warns that a connection is still in use if a QSqlDatabase refers to it while it
            // is removed, so the handle is emptied first.
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_name);
            if (isMissingSource(error))
                throw DataSourceMissing(why);
            throw SourceError(why);
        }
    }
    m_dsn = dsn;
}

bool OdbcConnection::isOpen() const
{
    // The false keeps Qt from reopening a closed connection merely because its state was asked
    // for.
    return QSqlDatabase::contains(m_name) && QSqlDatabase::database(m_name, false).isOpen();
}

void OdbcConnection::close()
{
    if (!QSqlDatabase::contains(m_name))
        return;
    {
        // The handle has its own block so that it is gone before removeDatabase runs below.
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
    m_dsn.clear();
}

// Copies all the rows into memory, so the Result stays usable after the connection closes.
// Parameters are bound by position, the first to the first "?".
OdbcConnection::Result OdbcConnection::query(const QString &sql, const QVariantList &params) const
{
    if (!isOpen())
        throw SourceError(QStringLiteral("Fonte non collegata."));
    QSqlQuery q(QSqlDatabase::database(m_name, false));
    // Has to be set before the statement runs; the rows are read once, from first to last.
    q.setForwardOnly(true);
    // Asks for numbers as text rather than doubles, which can't hold an amount such as 0.10
    // exactly.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!q.prepare(sql))
        throw SourceError(explained(q.lastError()));
    for (const QVariant &p : params)
        q.addBindValue(p);
    if (!q.exec())
        throw SourceError(explained(q.lastError()));
    Result r;
    const QSqlRecord rec = q.record();
    for (int c = 0; c < rec.count(); ++c)
        r.columns << rec.fieldName(c);
    while (q.next()) {
        QVariantList row;
        for (int c = 0; c < rec.count(); ++c)
            row << (q.isNull(c) ? QVariant() : q.value(c));
        r.rows << row;
    }
    return r;
}

namespace sissi {

QString datesSql()
{
    // There is no ORDER BY, so the last row need not hold the latest date.
    return QStringLiteral("SELECT tb_cnt_dist.fd_dist_data as DataDistinta FROM sissi.tb_cnt_dist");
}

int latestYear(const OdbcConnection::Result &dates, const QDate &today)
{
    int year = 0;
    // With five rows r runs 4, 3, 2; with one row it is 0 alone, and with none the loop is
    // skipped. Dates in 2023 and 2024 and a NULL give 2024.
    for (int r = int(dates.rows.size()) - 1; r >= 0 && r >= int(dates.rows.size()) - 3; --r) {
        const QVariant v = dates.rows.at(r).value(0);
        // Of a text such as "2024-03-05 00:00:00" the first ten characters are the ISO date. A
        // NULL gives an invalid date and is passed over.
        const QDate d = v.typeId() == QMetaType::QDateTime ? v.toDateTime().date()
                        : v.typeId() == QMetaType::QDate   ? v.toDate()
                                                           : QDate::fromString(v.toString().left(10), Qt::ISODate);
        if (d.isValid())
            year = qMax(year, d.year());
    }
    // No remittance list yet: this year's, rather than no year at all.
    return year ? year : today.year();
}

QString listsSql(int year)
{
    return QStringLiteral("SELECT tb_cnt_dist.fs_dist_anno as Esercizio, tb_cnt_dist.fi_dist_num as NumeroDistinta, "
                          "tb_cnt_dist.fd_dist_data as DataDistinta, tb_cnt_dist.fs_dist_sc as ID, "
                          "tb_cnt_dist.fi_dist_prgcnt as Prog FROM sissi.tb_cnt_dist WHERE tb_cnt_dist.fd_dist_data "
                          "BETWEEN '")
           + QDate(year, 1, 1).toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("' AND '")
           + QDate(year, 12, 31).toString(QStringLiteral("yyyy-MM-dd"))
           + QStringLiteral("'ORDER BY Esercizio,NumeroDistinta DESC");
}

// The row must exist in lists. A column that is absent gives an invalid value, hence 0 for the
// numbers and an invalid date.
Distinta Distinta::fromRow(const OdbcConnection::Result &lists, int row)
{
    auto value = [&](const char *name) {
        for (int c = 0; c < lists.columns.size(); ++c)
            if (lists.columns.at(c).compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                return lists.rows.at(row).value(c);
        return QVariant();
    };
    Distinta d;
    d.esercizio = value("Esercizio");
    d.numero = value("NumeroDistinta").toLongLong();
    const QVariant data = value("DataDistinta");
    d.data = data.typeId() == QMetaType::QDateTime ? data.toDateTime().date() : data.toDate();
    d.id = value("ID");
    d.prog = value("Prog").toLongLong();
    return d;
}

QString ordersSql(const Distinta &d, const QString &dovePag, const QStringList &kept)
{
    const QString searched = dovePag == QLatin1String("2") ? QStringLiteral("tb_cnt_ord_pag.fs_pag_nota")
                                                           : QStringLiteral("tb_cnt_ord_pag.fs_pag_desc");
    // The integers numero and prog go straight into the text, while ID and year stay as "?". No
    // AND is written before sourceFilter and exclusionClause, so what they return must bring its
    // own. The last subquery ties the creditor to the order through tb_cnt_imp; without it each
    // order would be paired with all creditors of type 'C'.
    return QStringLiteral(
               "SELECT tb_cnt_ord_pag.fi_pag_num as Mandato, tb_cnt_ord_pag.fdc_pag_imp as ImportoPagato, "
               "tb_cnt_ord_pag.fd_pag_data as DataPagamento, tb_cnt_ord_pag.fs_pag_nota as NotePagamento, "
               "tb_mag_fornit.fs_fornit_ragsoc as Creditore, tb_cnt_ord_pag.fs_pag_desc as DescrizionePagamento, "
               "tb_cnt_ord_pag.fs_pag_anno as Esercizio FROM sissi.tb_cnt_ord_pag, sissi.tb_mag_fornit WHERE "
               "tb_cnt_ord_pag.fi_pag_num IN (SELECT tb_cnt_distp.fi_distp_npag  FROM sissi.tb_cnt_distp  WHERE "
               "tb_cnt_distp.fs_distp_sc=?")
           + QStringLiteral(" AND tb_cnt_distp.fs_distp_anno=?") + QStringLiteral(" AND tb_cnt_distp.fi_distp_prgcnt=")
           + whole(d.prog) + QStringLiteral(" AND tb_cnt_distp.fi_distp_num=") + whole(d.numero) + QStringLiteral(") ")
           + QStringLiteral("AND tb_cnt_ord_pag.fs_pag_anno=? ") + QStringLiteral("AND tb_cnt_ord_pag.fs_pag_sc=? ")
           + filesources::sourceFilter(searched) + QStringLiteral("AND tb_cnt_ord_pag.fi_pag_prgcnt=") + whole(d.prog)
           + QLatin1Char(' ') + filesources::exclusionClause(QStringLiteral("tb_cnt_ord_pag.fi_pag_num"), kept)
           + QStringLiteral("AND tb_mag_fornit.fs_fornit_id IN (SELECT tb_cnt_imp.fs_imp_debcre FROM sissi.tb_cnt_imp "
                            "WHERE tb_cnt_imp.fs_imp_sc=tb_cnt_ord_pag.fs_pag_sc AND "
                            "tb_cnt_imp.fs_imp_anno=tb_cnt_ord_pag.fs_pag_anno AND "
                            "tb_cnt_imp.fi_imp_prgcnt=tb_cnt_ord_pag.fi_pag_prgcnt AND "
                            "tb_cnt_imp.fs_imp_annoc=tb_cnt_ord_pag.fs_pag_annoc AND "
                            "tb_cnt_imp.fi_imp_num=tb_cnt_ord_pag.fi_pag_nimp) ")
           + QStringLiteral("AND tb_mag_fornit.fs_fornit_tipo='C'  ORDER BY Mandato");
}

// The subquery of ordersSql() asks for ID then year, the outer conditions for year then ID: with
// ID X1 and year 2024 that is X1, 2024, 2024, X1. A "?" added to the text needs its value at the
// same place here.
QVariantList ordersParameters(const Distinta &d)
{
    // ID and year in the order the text marks them: the list's, then the order's.
    return {d.id.toString(), d.esercizio.toString(), d.esercizio.toString(), d.id.toString()};
}

const QStringList &dataSources()
{
    static const QStringList s = {QStringLiteral("SISSI"), QStringLiteral("AXSDB")};
    return s;
}

// Leaves c open on the first source that answers and returns its name. If SISSI refuses and AXSDB
// is missing, SISSI's reason is thrown; if SISSI is missing and AXSDB refuses, AXSDB's. When both
// refuse the first reason stands, when both are missing the last.
QString connect(OdbcConnection &c, const QString &user, const QString &password, const QStringList &sources)
{
    QString why = QStringLiteral("Nessuna fonte indicata.");
    bool found = false;
    for (const QString &dsn : sources) {
        try {
            c.open(dsn, user, password);
            return dsn;
        } catch (const DataSourceMissing &e) {
            // A source that is not configured says less than one that refused: SISSI's
            // reason stands over "AXSDB is not here".
            if (!found)
                why = e.text();
        } catch (const SourceError &e) {
            if (!found)
                why = e.text();
            found = true;
        }
    }
    // A plain SourceError even when all the sources were missing; an empty list keeps the initial
    // text.
    throw SourceError(why);
}

} // namespace sissi

namespace argo {

// GROUP BY brings each list number back once, however many orders carry it.
QString listsSql(int year)
{
    return QStringLiteral("SELECT distinta FROM mandati WHERE a_finanziario='") + QString::number(year)
           + QStringLiteral("' GROUP BY distinta ORDER BY distinta DESC");
}

QString ordersSql(const QString &distinta, int year, const QString &dovePag, const QStringList &kept)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,18}$"));
    const QString d = distinta.trimmed();
    // "12" becomes =12 and "12/B" becomes ='12/B'; a quote inside a text is doubled, so "A'1"
    // becomes ='A''1'. More than eighteen digits are compared as text, which keeps the numeric
    // form within 64 bits.
    const QString condition = d.isEmpty() ? QStringLiteral(" is not null")
                              : digits.match(d).hasMatch() ? QLatin1Char('=') + d
                                                           : QStringLiteral("='") + QString(d).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
    const QString searched = dovePag == QLatin1String("2") ? QStringLiteral("Mandati.CausaleAgg")
                                                           : QStringLiteral("Mandati.Causale");
    // Complete as it stands, with no "?" to bind. An order whose NCREDITORE has no row in
    // creditori does not appear.
    return QStringLiteral("SELECT MANDATI.NMandato as Mandato, Mandati.Importo as ImportoPagato, Mandati.DataEmissione "
                          "as DataPagamento, Mandati.CausaleAgg as NotePagamento, Creditori.DENOMRAGSOC as Creditore, "
                          "Mandati.Causale as DescrizionePagamento, Mandati.A_FINANZIARIO as Esercizio FROM mandati, "
                          "creditori WHERE creditori.NCREDITORE=mandati.NCREDITORE ")
           + filesources::sourceFilter(searched) + QStringLiteral("AND mandati.distinta") + condition + QLatin1Char(' ')
           + QStringLiteral("AND mandati.a_finanziario='") + QString::number(year) + QStringLiteral("' ")
           + filesources::exclusionClause(QStringLiteral("mandati.NMandato"), kept) + QStringLiteral(" ORDER BY Mandato");
}

} // namespace argo
