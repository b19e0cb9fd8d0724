/*
 * Gives each accounting source a class behind one interface, and makeSource() picks the class from
 * a name. Spreadsheet sources read the workbook into SQL tables in open() and query that copy; the
 * two database sources query over ODBC. Each load() builds its SQL from the LoadChoice, runs it
 * and hands columns and rows to PaymentOrderList::typed(), so callers get the same cell types from
 * any source. open() must come before the other reading calls. SissiSource also remembers the
 * remittance lists it last fetched, because a later load() may pick one by row.
 */
#include "paymentordersource.h"

namespace {

using filesources::Kind;

// A spreadsheet export: read whole at open into its SQL tables.
class SpreadsheetSource : public PaymentOrderSource
{
public:
    explicit SpreadsheetSource(QString file) : m_file(std::move(file)) {}

    void open() override
    {
        try {
            // readWorkbook() finishes before emplace() touches m_db, so when reading fails on a
            // second open() the earlier workbook is still there.
            m_db.emplace(readWorkbook(m_file));
        } catch (const SpreadsheetError &e) {
            throw SourceError(QStringLiteral("Impossibile connettere il database... Verificare il percorso: <<") + m_file
                              + QStringLiteral(">>\n") + e.text());
        }
    }

    // Drops the tables; a query after this fails as if the file had never been opened.
    void close() override { m_db.reset(); }

protected:
    SheetDatabase::Result run(const QString &sql) const
    {
        try {
            // Thrown inside the try on purpose: the handler below turns it into a SourceError with
            // the file's path, like a failed query.
            if (!m_db)
                throw SpreadsheetError(QStringLiteral("file non aperto"));
            return m_db->query(sql);
        } catch (const SpreadsheetError &e) {
            throw SourceError(QStringLiteral("Impossibile aprire il file Excel... Verificare il percorso <<") + m_file
                              + QStringLiteral(">>\n") + e.text());
        }
    }
    PaymentOrderList typed(const QString &sql) const
    {
        const SheetDatabase::Result r = run(sql);
        return PaymentOrderList::typed(r.columns, r.rows);
    }
    // The worksheet the Axios and Argo files are read from: named like the file.
    QString sheetOf(const LoadChoice &c) const
    {
        return c.sheet.isEmpty() ? filesources::worksheetOfFile(m_file) : c.sheet;
    }

    // Kept after open() because the error messages and the default worksheet name both need it.
    QString m_file;
    std::optional<SheetDatabase> m_db;
};

class AxiosFileSource : public SpreadsheetSource
{
public:
    AxiosFileSource(QString file, Kind kind) : SpreadsheetSource(std::move(file)), m_kind(kind) {}
    PaymentOrderList load(const LoadChoice &c) override
    {
        const filesources::Range range = c.range.value_or(filesources::Range{0, 0});
        // Spreadsheet sources don't override defaultYear(), so year 0 means the current calendar
        // year; orders of an earlier year need the year given.
        const int year = c.year ? c.year : defaultYear();
        return typed(filesources::axiosSql(sheetOf(c), m_kind, range, year, c.dovePag, c.kept));
    }
    QString numberColumn() const override
    {
        // The kind given at construction picks both this column and the query in load(), so the
        // two must stay in step for an exclusion to work.
        return m_kind == Kind::Mandato ? QStringLiteral("[fi_pag_num]") : QStringLiteral("[fi_imp_num]");
    }

private:
    Kind m_kind;
};

class ArgoFileSource : public SpreadsheetSource
{
public:
    using SpreadsheetSource::SpreadsheetSource;
    QStringList remittanceLists(int year) override
    {
        QStringList lists;
        // The lists are read from the worksheet named like the file; a sheet chosen in LoadChoice
        // reaches only load().
        for (const QVariantList &row : run(filesources::argoListsSql(filesources::worksheetOfFile(m_file), year)).rows)
            lists << number(row.value(0));
        return lists;
    }
    PaymentOrderList load(const LoadChoice &c) override
    {
        const int year = c.year ? c.year : defaultYear();
        return typed(filesources::argoSql(sheetOf(c), c.distinta, year, c.dovePag, c.kept));
    }
    QString numberColumn() const override { return QStringLiteral("[nmandato]"); }

private:
    static QString number(const QVariant &v)
    {
        // A numeric cell 12.0 is listed as "12", without decimals; text is passed on as written.
        return v.typeId() == QMetaType::Double ? QString::number(qint64(v.toDouble())) : v.toString();
    }
};

// SIDI exports, for payment orders or commitments. The year and dovePag of a LoadChoice have no
// effect here; only sheet, range and kept reach the query.
class SidiSource : public SpreadsheetSource
{
public:
    SidiSource(QString file, Kind kind) : SpreadsheetSource(std::move(file)), m_kind(kind) {}
    PaymentOrderList load(const LoadChoice &c) override
    {
        try {
            const QString sheet = c.sheet.isEmpty() ? filesources::sidiCommitmentSheets().first() : c.sheet;
            return typed(filesources::sidiSql(m_kind, sheet, c.range, c.kept));
        } catch (const SpreadsheetError &e) {
            // run() has already turned its own failures into SourceError, so this handler is for
            // errors raised while the SQL is being built. Without it they would reach the caller
            // as a type that the interface doesn't promise.
            throw SourceError(e.text());
        }
    }
    QString numberColumn() const override { return QStringLiteral("[NUMERO]"); }

private:
    Kind m_kind;
};

class EmiliaRomagnaSource : public SpreadsheetSource
{
public:
    using SpreadsheetSource::SpreadsheetSource;
    // Only the kept orders shape this query; the other choices are ignored.
    PaymentOrderList load(const LoadChoice &c) override { return typed(filesources::emiliaRomagnaSql(c.kept)); }
    QString numberColumn() const override { return QStringLiteral("[Numero]"); }
};

// The SISSI (or Axios) database over ODBC.
class SissiSource : public PaymentOrderSource
{
public:
    SissiSource(QString user, QString password) : m_user(std::move(user)), m_password(std::move(password)) {}
    void open() override { sissi::connect(m_connection, m_user, m_password); }
    // Runs a query, so the connection must already be open, unlike the default that reads the
    // clock.
    int defaultYear() override { return sissi::latestYear(m_connection.query(sissi::datesSql())); }
    QStringList remittanceLists(int year) override
    {
        // Replaces the remembered lists at each call, so row numbers taken from an earlier result
        // no longer apply.
        m_lists = m_connection.query(sissi::listsSql(year));
        QStringList numbers;
        for (int r = 0; r < m_lists.rows.size(); ++r)
            numbers << QString::number(sissi::Distinta::fromRow(m_lists, r).numero);
        return numbers;
    }
    PaymentOrderList remittanceListRows(int year) override
    {
        // Called for its effect on m_lists; the returned numbers aren't needed. Rows are then
        // added in the same order, so a grid row is also the index that load() expects in listRow.
        remittanceLists(year);
        PaymentOrderList l(m_lists.columns);
        for (int r = 0; r < m_lists.rows.size(); ++r) {
            QVariantList row = m_lists.rows.at(r);
            const sissi::Distinta d = sissi::Distinta::fromRow(m_lists, r);
            // The raw DataDistinta cell is replaced by the date that fromRow() read; the other
            // cells are shown as the driver gave them.
            for (int c = 0; c < m_lists.columns.size(); ++c)
                if (m_lists.columns.at(c).compare(QLatin1String("DataDistinta"), Qt::CaseInsensitive) == 0)
                    row[c] = d.data;
            l.addRow(row);
        }
        return l;
    }
    PaymentOrderList load(const LoadChoice &c) override
    {
        // A chosen row takes precedence over distinta and year, and uses the lists already held
        // without a new query. It also stays exact if two lists share a number, where a search by
        // number would find only the first.
        if (c.listRow >= 0) {
            // A row of a grid this source no longer holds: never another list in its place.
            if (c.listRow >= m_lists.rows.size())
                throw SourceError(QStringLiteral("La distinta scelta non è più nell'elenco: visualizzare di nuovo "
                                                 "le distinte dell'anno."));
            return ordersOf(sissi::Distinta::fromRow(m_lists, c.listRow), c);
        }
        // The list of the year with that number, in the page's order; without one, the first.
        const QStringList numbers = remittanceLists(c.year ? c.year : defaultYear());
        // remittanceLists() has just refreshed m_lists, so a position in numbers is also a row
        // there. An unknown number and a year without lists both give -1 and end in the error
        // below.
        const int row = c.distinta.isEmpty() ? (numbers.isEmpty() ? -1 : 0) : int(numbers.indexOf(c.distinta.trimmed()));
        if (row < 0)
            throw SourceError(QStringLiteral("Nessuna distinta %1 nell'anno indicato.").arg(c.distinta));
        return ordersOf(sissi::Distinta::fromRow(m_lists, row), c);
    }
    void close() override { m_connection.close(); }
    QString numberColumn() const override { return QStringLiteral("tb_cnt_ord_pag.fi_pag_num"); }

private:
    PaymentOrderList ordersOf(const sissi::Distinta &d, const LoadChoice &c)
    {
        // The SQL text and its bound parameters must come from the same list, or the placeholders
        // would be filled with another list's values.
        const OdbcConnection::Result r = m_connection.query(sissi::ordersSql(d, c.dovePag, c.kept), sissi::ordersParameters(d));
        return PaymentOrderList::typed(r.columns, r.rows);
    }

    QString m_user, m_password;
    OdbcConnection m_connection;
    // Result of the latest remittanceLists() call, whatever its year; empty until then, so any
    // listRow is refused.
    OdbcConnection::Result m_lists;
};

// The Argo database over ODBC (data source "Bilancio").
class ArgoSource : public PaymentOrderSource
{
public:
    ArgoSource(QString user, QString password) : m_user(std::move(user)), m_password(std::move(password)) {}
    void open() override { m_connection.open(argo::kDataSource, m_user, m_password); }
    QStringList remittanceLists(int year) override
    {
        QStringList numbers;
        // toLongLong() writes the number without decimals even if the driver returns a
        // floating-point value; a NULL would show as "0".
        for (const QVariantList &row : m_connection.query(argo::listsSql(year)).rows)
            numbers << QString::number(row.value(0).toLongLong());
        return numbers;
    }
    PaymentOrderList load(const LoadChoice &c) override
    {
        const OdbcConnection::Result r =
            m_connection.query(argo::ordersSql(c.distinta, c.year ? c.year : defaultYear(), c.dovePag, c.kept));
        return PaymentOrderList::typed(r.columns, r.rows);
    }
    void close() override { m_connection.close(); }
    QString numberColumn() const override { return QStringLiteral("mandati.NMandato"); }

private:
    QString m_user, m_password;
    OdbcConnection m_connection;
};

} // namespace

PaymentOrderList PaymentOrderSource::remittanceListRows(int year)
{
    // The default grid for sources that only know list numbers: one text column, one row per
    // number, and no rows where the source has no lists.
    PaymentOrderList l({QStringLiteral("NumeroDistinta")});
    for (const QString &n : remittanceLists(year))
        l.addRow({n});
    return l;
}

const QStringList &sourceNames()
{
    // Each name here needs its branch in makeSource(), or it is offered but yields null.
    static const QStringList n = {"sissi", "axios", "axios-impegni", "argo", "argo-file", "sidi", "sidi-impegni",
                                  "emilia-romagna"};
    return n;
}

bool isFileSource(const QString &name)
{
    // Every listed name except the two databases counts as a file, so a new database source must
    // be excluded here too. An unknown name gives false.
    return sourceNames().contains(name) && name != QLatin1String("sissi") && name != QLatin1String("argo");
}

std::unique_ptr<PaymentOrderSource> makeSource(const QString &name, const QString &file, const QString &user,
                                               const QString &password)
{
    // Names are matched exactly, including case. The database sources ignore file and the file
    // sources ignore the account. Nothing is opened yet, so a wrong path or password shows only at
    // open().
    if (name == QLatin1String("sissi"))
        return std::make_unique<SissiSource>(user, password);
    if (name == QLatin1String("argo"))
        return std::make_unique<ArgoSource>(user, password);
    if (name == QLatin1String("axios"))
        return std::make_unique<AxiosFileSource>(file, Kind::Mandato);
    if (name == QLatin1String("axios-impegni"))
        return std::make_unique<AxiosFileSource>(file, Kind::Impegno);
    if (name == QLatin1String("argo-file"))
        return std::make_unique<ArgoFileSource>(file);
    if (name == QLatin1String("sidi"))
        return std::make_unique<SidiSource>(file, Kind::Mandato);
    if (name == QLatin1String("sidi-impegni"))
        return std::make_unique<SidiSource>(file, Kind::Impegno);
    if (name == QLatin1String("emilia-romagna"))
        return std::make_unique<EmiliaRomagnaSource>(file);
    return nullptr;
}
