/*
 * Loads a workbook into an in-memory SQLite database so its sheets can be queried with SQL written
 * for Jet. The constructor calls fill(), which registers Jet's int() and round() and then creates
 * one table per sheet, named with a trailing $, with the first row as column names. Column types
 * come from the values found below that row. m_columns, keyed by the sheet's lower-case name,
 * answers hasTable() and columns() without touching SQLite, and SQLite failures in loading and
 * querying become a SpreadsheetError.
 */
#include "sheetdatabase.h"

#include "decimal.h"
#include "paymentorderlist.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QSet>

#include <sqlite3.h>

#include <cmath>

namespace {

// Jet's int(): the largest whole number not above the value; a text is read as a number.
void sqlInt(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    // Null stays null; read as a double it would become 0. The floor goes downwards for negatives
    // too: -2.5 gives -3, where a cast would give -2.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    const double d = sqlite3_value_double(argv[0]);
    sqlite3_result_int64(ctx, sqlite3_int64(std::floor(d)));
}

// Jet's round(): half to even, on the value as written with 15 significant digits, so
// 0.125 rounds to 0.12 and 0.135 to 0.14 as the user reads them, whatever binary holds.
void sqlRound(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    // A text amount is read as the editor reads a typed one, never by its numeric prefix
    // ("1.234,56" is not 1,234); a text that is no amount stays as it is, to be refused.
    if (sqlite3_value_type(argv[0]) == SQLITE_TEXT) {
        const QString text = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(argv[0])));
        // The amount goes back as text, so its digits don't pass through a double. SQLite has to
        // copy it (SQLITE_TRANSIENT), since the byte array dies with the statement.
        if (const std::optional<Decimal> d = PaymentOrderList::textAmount(text))
            return sqlite3_result_text(ctx, d->toString().toUtf8().constData(), -1, SQLITE_TRANSIENT);
        return sqlite3_result_value(ctx, argv[0]);
    }
    const int places = argc > 1 ? qBound(0, sqlite3_value_int(argv[1]), 15) : 0;
    const double d = sqlite3_value_double(argv[0]);
    // The decimals asked for are what 15 significant digits leave after the whole part: 1234.5 has
    // 4 whole digits and gets 11 decimals, 0.135 gets 14.
    const std::optional<Decimal> exact = Decimal::parse(QString::number(d, 'f', qMax(0, 14 - int(std::log10(std::fabs(d) + 1)))));
    if (!exact || exact->scale() <= places)
        return sqlite3_result_double(ctx, d);
    // unit is one step of the wanted precision, counted in the value's own smallest units: going
    // from 3 decimals to 2 makes it 10.
    qint64 unit = 1;
    for (int i = places; i < exact->scale(); ++i)
        unit *= 10;
    const qint64 units = exact->units();
    qint64 whole = units / unit;
    const qint64 rest = std::llabs(units % unit);
    // Taken from units because whole may be 0 and carry no sign: -0.006 at 2 places has whole 0
    // and must end at -0.01.
    const int sign = units < 0 ? -1 : 1;
    // At exactly half, only an odd whole moves: 2.345 has whole 234 and stays 2.34, 2.355 has 235
    // and becomes 2.36.
    if (rest * 2 > unit || (rest * 2 == unit && (std::llabs(whole) % 2 == 1)))
        whole += sign;
    double scale = 1;
    for (int i = 0; i < places; ++i)
        scale *= 10;
    sqlite3_result_double(ctx, double(whole) / scale);
}

// Sheet and column names come from the file; a quote inside is doubled so it can't end the
// identifier early: a"b becomes "a""b".
QString quoted(const QString &identifier)
{
    return QLatin1Char('"') + QString(identifier).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// Mixed describes a column only; kindOf() doesn't return it for a single value.
enum class ColumnKind { Empty, Number, Date, Text, Mixed };

ColumnKind kindOf(const QVariant &v)
{
    if (!v.isValid())
        return ColumnKind::Empty;
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Bool:
        return ColumnKind::Number;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return ColumnKind::Date;
    default:
        return ColumnKind::Text;
    }
}

// Binds a cell's value; returns the bytes of text it bound.
qsizetype bind(sqlite3_stmt *stmt, int index, const QVariant &v)
{
    switch (kindOf(v)) {
    case ColumnKind::Empty:
        sqlite3_bind_null(stmt, index);
        return 0;
    case ColumnKind::Number:
        sqlite3_bind_double(stmt, index, v.toDouble());
        return 0;
    // Dates are bound as ISO text, which sorts in order of time; a date alone sorts before the
    // same day with a time.
    case ColumnKind::Date: {
        const QString iso = v.typeId() == QMetaType::QDate ? v.toDate().toString(Qt::ISODate)
                                                         : v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        const QByteArray u = iso.toUtf8();
        sqlite3_bind_text(stmt, index, u.constData(), int(u.size()), SQLITE_TRANSIENT);
        return u.size();
    }
    default: {
        const QByteArray u = v.toString().toUtf8();
        // The byte array is local, so SQLite is told to take its own copy.
        sqlite3_bind_text(stmt, index, u.constData(), int(u.size()), SQLITE_TRANSIENT);
        return u.size();
    }
    }
}

SpreadsheetError sqlError(sqlite3 *db)
{
    // SQLite's words are English: what they mean comes first.
    QString why;
    // The low byte is the primary code, so the extended variants of an I/O error reach the same
    // case.
    switch (sqlite3_errcode(db) & 0xff) {
    case SQLITE_NOMEM:
        why = QStringLiteral("memoria esaurita");
        break;
    case SQLITE_FULL:
    case SQLITE_IOERR:
        why = QStringLiteral("spazio su disco esaurito o disco non scrivibile");
        break;
    case SQLITE_TOOBIG:
        why = QStringLiteral("una cella contiene un testo troppo lungo");
        break;
    default:
        why = QStringLiteral("contenuto non leggibile");
    }
    return SpreadsheetError(QStringLiteral("errore nella lettura del foglio: %1 (%2)")
                                .arg(why, QString::fromUtf8(sqlite3_errmsg(db))));
}

} // namespace

// Sheets are named as Jet names them, with $ at the end: Foglio1 becomes "Foglio1$", quotes
// included. Queries must take the name from here to match the tables made by fill().
QString SheetDatabase::table(const QString &sheet)
{
    return quoted(sheet + QLatin1Char('$'));
}

SheetDatabase::SheetDatabase(const Workbook &workbook)
{
    if (sqlite3_open(":memory:", &m_db) != SQLITE_OK)
        throw SpreadsheetError(QStringLiteral("memoria insufficiente per leggere il foglio"));
    // A constructor that throws runs no destructor: the database is closed here then.
    try {
        fill(workbook);
    } catch (...) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        throw;
    }
}

// Runs in one transaction; when it throws, the constructor closes the database and the half-made
// tables go with it.
void SheetDatabase::fill(const Workbook &workbook)
{
    sqlite3_create_function(m_db, "int", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, sqlInt, nullptr, nullptr);
    // Replaces SQLite's built-in round() in both its forms, with one argument and with two.
    sqlite3_create_function(m_db, "round", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, sqlRound, nullptr, nullptr);
    sqlite3_create_function(m_db, "round", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, sqlRound, nullptr, nullptr);
    exec(QStringLiteral("BEGIN"));
    // A table is as wide as its widest row on every row: one cell far right and many short
    // rows cost the reader little but the table rows times that width.
    spreadsheet::CellBudget budget;
    // Summed over all the sheets, not for each one.
    qsizetype textBytes = 0;
    for (const Worksheet &sheet : workbook.sheets) {
        // SQLite compares table names without regard to case as well, so creating the second one
        // would fail.
        if (m_columns.contains(sheet.name.toLower()))
            continue; // two sheets whose names differ only in case: the first is the one Jet finds
        int width = 0;
        for (const auto &row : sheet.rows)
            width = qMax(width, int(row.size()));
        budget.take(qsizetype(width) * sheet.rows.size());
        QStringList names;
        QSet<QString> taken;
        const QVector<QVariant> header = sheet.rows.value(0);
        // For the headers Codice, an empty cell and CODICE, the names are Codice, F2 and F3.
        for (int c = 0; c < width; ++c) {
            QString name = header.value(c).toString().trimmed();
            // A number as header is written without trailing zeros: 2026.0 names the column 2026.
            if (header.value(c).typeId() == QMetaType::Double)
                name = QString::number(header.value(c).toDouble(), 'g', 15);
            // Empty, or already taken: named by position, as the spreadsheet drivers do.
            if (name.isEmpty() || taken.contains(name.toCaseFolded()))
                name = QStringLiteral("F%1").arg(c + 1);
            names << name;
            taken.insert(name.toCaseFolded());
        }
        QStringList defs;
        for (int c = 0; c < width; ++c) {
            ColumnKind kind = ColumnKind::Empty;
            // Starts below the header, whose text would otherwise make a number column Mixed.
            // Empty cells don't count, and once Mixed a column stays so, since no single value is
            // of that kind.
            for (int r = 1; r < sheet.rows.size(); ++r) {
                const ColumnKind k = kindOf(sheet.rows[r].value(c));
                if (k != ColumnKind::Empty)
                    kind = kind == ColumnKind::Empty || kind == k ? k : ColumnKind::Mixed;
            }
            // Numbers compare as numbers ([anno]='2026' finds 2026), texts without regard to case.
            const QString type = kind == ColumnKind::Number ? QStringLiteral(" NUMERIC")
                                 : kind == ColumnKind::Date ? QStringLiteral(" DATE")
                                 : kind == ColumnKind::Mixed ? QString()
                                                              : QStringLiteral(" TEXT COLLATE NOCASE");
            defs << quoted(names.at(c)) + type;
        }
        // SQLite refuses a table without columns. An empty sheet gets this one so that queries on
        // it run and find no rows, while columns() still returns an empty list.
        if (defs.isEmpty())
            defs << quoted(QStringLiteral("F1"));
        exec(QStringLiteral("CREATE TABLE ") + table(sheet.name) + QStringLiteral(" (") + defs.join(QStringLiteral(", "))
             + QLatin1Char(')'));
        m_columns.insert(sheet.name.toLower(), names);
        if (width == 0)
            continue;
        QStringList marks;
        for (int c = 0; c < width; ++c)
            marks << QStringLiteral("?");
        const QByteArray insert = (QStringLiteral("INSERT INTO ") + table(sheet.name) + QStringLiteral(" VALUES (")
                                   + marks.join(QLatin1Char(',')) + QLatin1Char(')'))
                                      .toUtf8();
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(m_db, insert.constData(), -1, &stmt, nullptr) != SQLITE_OK)
            throw sqlError(m_db);
        for (int r = 1; r < sheet.rows.size(); ++r) {
            const QVector<QVariant> &row = sheet.rows[r];
            bool any = false;
            for (const QVariant &v : row)
                any = any || v.isValid();
            if (!any)
                continue; // an empty row in the middle of a list is no order
            // Short rows are filled up: value() past the end gives an invalid variant, bound as
            // null. Binding the full width also leaves nothing of the previous row, since
            // sqlite3_reset() keeps the bindings.
            for (int c = 0; c < width; ++c)
                textBytes += bind(stmt, c + 1, row.value(c));
            if (textBytes > kMaxTextBytes) {
                // The statement is a bare pointer here, so it is released by hand before each
                // throw in this loop.
                sqlite3_finalize(stmt);
                throw SpreadsheetError(QStringLiteral("il foglio contiene troppo testo per un'esportazione di mandati "
                                                      "(oltre %1 MB, contando ogni cella ripetuta): non viene letto")
                                           .arg(kMaxTextBytes / (1024 * 1024)));
            }
            if (sqlite3_step(stmt) != SQLITE_DONE) {
                sqlite3_finalize(stmt);
                throw sqlError(m_db);
            }
            sqlite3_reset(stmt);
        }
        sqlite3_finalize(stmt);
    }
    exec(QStringLiteral("COMMIT"));
}

SheetDatabase::~SheetDatabase()
{
    // sqlite3_close() refuses while a statement is still open; query() finalizes its own before it
    // returns or throws.
    sqlite3_close(m_db);
}

void SheetDatabase::exec(const QString &sql)
{
    if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        throw sqlError(m_db);
}

bool SheetDatabase::hasTable(const QString &sheet) const
{
    return m_columns.contains(sheet.toLower());
}

// An unknown sheet and an empty one both give an empty list; hasTable() tells them apart.
QStringList SheetDatabase::columns(const QString &sheet) const
{
    return m_columns.value(sheet.toLower());
}

// Parameters fill the question marks in order and are bound like cells, so a QDate compares with
// the ISO text stored for a date. Dates therefore come back as text, not as QDate.
SheetDatabase::Result SheetDatabase::query(const QString &sql, const QVariantList &params) const
{
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK)
        throw sqlError(m_db);
    // Releases the statement on every way out, the throw after the loop included.
    struct Finalizer {
        sqlite3_stmt *s;
        ~Finalizer() { sqlite3_finalize(s); }
    } finalizer{stmt};
    for (int i = 0; i < params.size(); ++i)
        bind(stmt, i + 1, params.at(i));
    Result r;
    const int n = sqlite3_column_count(stmt);
    for (int c = 0; c < n; ++c)
        r.columns << QString::fromUtf8(sqlite3_column_name(stmt, c));
    int step;
    while ((step = sqlite3_step(stmt)) == SQLITE_ROW) {
        QVariantList row;
        for (int c = 0; c < n; ++c) {
            // The type is asked for each value, not once per column. In a number column 2026 comes
            // back as a qint64 and 12.5 as a double, since SQLite stores whole numbers there as
            // integers.
            switch (sqlite3_column_type(stmt, c)) {
            case SQLITE_INTEGER:
                row << qint64(sqlite3_column_int64(stmt, c));
                break;
            case SQLITE_FLOAT:
                row << sqlite3_column_double(stmt, c);
                break;
            case SQLITE_NULL:
                row << QVariant();
                break;
            default:
                row << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, c)),
                                         sqlite3_column_bytes(stmt, c));
            }
        }
        r.rows << row;
    }
    // The loop also ends on an error; rows read up to then are dropped rather than returned as the
    // full result.
    if (step != SQLITE_DONE)
        throw sqlError(m_db);
    return r;
}
