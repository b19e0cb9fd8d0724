/*
 * Turns raw rows from a spreadsheet or a database driver into typed cells, then reads single
 * fields back out of them. typed() converts each row once, by column, and leaves a cell it can't
 * convert as it was read, so the accessors can still show or refuse the original. The accessors
 * look their column up by name through value(). paidAmount() falls back to zero, while
 * payableAmount() accepts only a cell already held as a Decimal. producedKey() is built from
 * orderNumber(), paymentDate() and paidAmount(), so changing how one of these reads a value also
 * changes the keys.
 */
#include "paymentorderlist.h"

#include "formats.h"

#include <QDateTime>

#include "decimal.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>

#include <cmath>

int PaymentOrderList::columnIndex(const QString &name) const
{
    // When two columns share a name, the first one wins.
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant PaymentOrderList::value(int row, const QString &column) const
{
    const int c = columnIndex(column);
    // The row must exist, since at() doesn't check it in a release build; a row shorter than the
    // column list just gives an invalid value.
    return c < 0 ? QVariant() : m_rows.at(row).value(c);
}

QString PaymentOrderList::orderNumber(int row) const
{
    const QVariant v = value(row, QStringLiteral("Mandato"));
    // A SIDI commitment number is a text ("0012"): kept as written, so its exclusion finds it.
    if (v.typeId() == QMetaType::QString)
        return v.toString().trimmed();
    // A spreadsheet gives 12.0 where the database gives 12.
    bool ok = false;
    const double d = v.toDouble(&ok);
    // The bound keeps the cast to qint64 in range and the double exact. 12.5, or an empty cell,
    // falls through to its plain text.
    if (ok && std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15)
        return QString::number(qint64(d));
    return v.toString().trimmed();
}

namespace {

QVariant wholeOrAsIs(const QVariant &v)
{
    if (v.typeId() == QMetaType::Double) {
        const double d = v.toDouble();
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15)
            return qint64(d);
    }
    return v;
}

// Far above any payment order, well within what the decimal arithmetic holds.
constexpr double kLargestAmount = 999999999.99;

QVariant amount(const QVariant &v)
{
    std::optional<Decimal> d;
    if (v.typeId() == QMetaType::QString) {
        d = PaymentOrderList::textAmount(v.toString());
    } else if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int) {
        const double x = v.toDouble();
        // Kept as read, and refused as unpayable, rather than overflowing the arithmetic.
        if (!std::isfinite(x) || std::fabs(x) > kLargestAmount)
            return v;
        // The value as written, not the binary fraction behind it.
        d = Decimal::parse(QString::number(x, 'f', 6));
    }
    // Text that is no amount and cells of other types stay as read. Otherwise 12.5 becomes 12.50,
    // while 12.345 changes at two decimals and so keeps three.
    if (!d)
        return v;
    // At least two decimals, more only when the value has them.
    for (int scale = 2; scale < d->scale(); ++scale)
        if (d->rescaled(scale) == *d)
            return QVariant::fromValue(d->rescaled(scale));
    return QVariant::fromValue(d->scale() < 2 ? d->rescaled(2) : *d);
}

QVariant date(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDate)
        return v;
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    QString s = v.toString().trimmed();
    // A numeric cell 20240315.0 becomes "20240315" and can match the eight digits; any other
    // number fails both patterns and stays as read.
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int)
        s = QString::number(qint64(v.toDouble()));
    // SIDI exports hold either a date cell or eight digits yyyymmdd.
    static const QRegularExpression compact(QStringLiteral("^\\d{8}$"));
    if (compact.match(s).hasMatch()) {
        const QDate d = QDate::fromString(s, QStringLiteral("yyyyMMdd"));
        return d.isValid() ? QVariant(d) : v;
    }
    // The first ten characters drop a time part: "2024-03-15T00:00:00" gives 2024-03-15.
    const QDate d = QDate::fromString(s.left(10), Qt::ISODate);
    return d.isValid() ? QVariant(d) : v;
}

} // namespace

PaymentOrderList PaymentOrderList::typed(const QStringList &columns, const QVector<QVariantList> &rows)
{
    PaymentOrderList list(columns);
    // A missing column gives -1, which no cell index equals, so its conversion is simply skipped.
    const int number = list.columnIndex(QStringLiteral("Mandato"));
    const int importo = list.columnIndex(QStringLiteral("ImportoPagato"));
    const int data = list.columnIndex(QStringLiteral("DataPagamento"));
    for (QVariantList row : rows) {
        for (int c = 0; c < row.size(); ++c) {
            // A typed NULL becomes a plain invalid value, so later code needs to test only
            // isValid().
            if (!row[c].isValid() || row[c].isNull()) {
                row[c] = QVariant();
                continue;
            }
            // The amount is tested first: as a Double it would otherwise match the last branch and
            // never become a Decimal.
            if (c == importo)
                row[c] = amount(row[c]);
            else if (c == data)
                row[c] = date(row[c]);
            else if (c == number || row[c].typeId() == QMetaType::Double)
                row[c] = wholeOrAsIs(row[c]);
        }
        list.addRow(row);
    }
    return list;
}

QDate PaymentOrderList::paymentDate(int row) const
{
    const QVariant v = value(row, QStringLiteral("DataPagamento"));
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    // Text such as "15/03/2024" isn't ISO, so typed() leaves it alone and it is read here.
    const QString t = v.toString().trimmed();
    if (t.size() == 8)
        return QDate::fromString(t, QStringLiteral("yyyyMMdd"));
    return QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
}

Decimal PaymentOrderList::paidAmount(int row) const
{
    const QVariant v = value(row, QStringLiteral("ImportoPagato"));
    if (v.userType() == qMetaTypeId<Decimal>())
        return v.value<Decimal>();
    if (!v.isValid())
        return Decimal(0, 2);
    // Zero is the last resort, so a caller can't tell an unreadable amount from a real zero;
    // payableAmount() makes that distinction.
    if (const auto d = Decimal::parse(v.toString()))
        return *d;
    return formats::parseAmount(v.toString()).value_or(Decimal(0, 2));
}

std::optional<Decimal> PaymentOrderList::textAmount(const QString &text)
{
    QString t = text.trimmed();
    t.remove(QLatin1Char(' '));
    t.remove(QChar(0x20AC)); // a euro sign typed with the figure
    static const QRegularExpression comma(QStringLiteral("^-?\\d{1,3}(\\.\\d{3})*(,\\d+)?$|^-?\\d+(,\\d+)?$"));
    static const QRegularExpression thousands(QStringLiteral("^-?\\d{1,3}(\\.\\d{3})+$"));
    static const QRegularExpression point(QStringLiteral("^-?\\d+(\\.\\d+)?$"));
    if (t.contains(QLatin1Char(',')) || !t.contains(QLatin1Char('.'))) {
        if (!comma.match(t).hasMatch())
            return std::nullopt;
        // The points go first, or the new decimal point would be removed with them: "1.234,56"
        // becomes "1234,56", then "1234.56".
        return Decimal::parse(t.remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.')));
    }
    // A point alone: groups of three are thousands ("1.234"), anything else is a decimal point.
    if (thousands.match(t).hasMatch())
        return Decimal::parse(t.remove(QLatin1Char('.')));
    if (!point.match(t).hasMatch() || t.size() > 20)
        return std::nullopt;
    return Decimal::parse(t);
}

std::optional<Decimal> PaymentOrderList::payableAmount(int row) const
{
    const QVariant v = value(row, QStringLiteral("ImportoPagato"));
    if (v.userType() != qMetaTypeId<Decimal>())
        return std::nullopt;
    const Decimal d = v.value<Decimal>();
    // 12.345 is refused because rounding to two decimals changes it. The limit is in cents:
    // 99999999999 is 999999999.99. Zero passes.
    if (d.units() < 0 || d.rescaled(2) != d || d.rescaled(2).units() > 99999999999LL)
        return std::nullopt;
    return d;
}

QString PaymentOrderList::producedKey(int row, const QString &source, int year) const
{
    const QString number = orderNumber(row).trimmed();
    // Only the two directly read databases match here; "argo-file" takes the longer key below,
    // which ignores the year.
    if (source == QLatin1String("sissi") || source == QLatin1String("argo"))
        return QString::number(year) + QLatin1Char('|') + number;
    const QDate date = paymentDate(row);
    // An unreadable date goes into the key as its own text, so orders that differ only there still
    // get different keys.
    const QString dateText = date.isValid() ? date.toString(Qt::ISODate) : value(row, QStringLiteral("DataPagamento")).toString().trimmed();
    return number + QLatin1Char('|') + dateText + QLatin1Char('|') + paidAmount(row).toString();
}
