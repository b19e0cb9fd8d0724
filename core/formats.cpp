/*
 * Converts amounts and dates between the program's values and the text people type and read. The
 * date format is one process-wide setting, which displayValue() uses and setDateFormat() stores
 * unchecked, so a user's format should pass through effectiveDateFormat() first. Amounts are
 * brought to two decimals before they are shown or measured.
 */
#include "formats.h"

#include <QDate>
#include <QDateTime>

namespace formats {

namespace {
QString g_dateFormat = QStringLiteral("dd/MM/yyyy");
}

QString dateFormat()
{
    return g_dateFormat;
}

void setDateFormat(const QString &f)
{
    g_dateFormat = f;
}

std::optional<Decimal> parseAmount(const QString &text)
{
    // Italian: comma for decimals, points only between groups of three digits. By hand,
    // not by a pattern: files and lists parse amounts by the thousand.
    const QString t = text.trimmed();
    const auto digit = [](QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; };
    qsizetype i = t.startsWith(QLatin1Char('-')) ? 1 : 0;
    // Counts the digits since the start or the last point. "1.234,56" passes with groups of 1 and
    // 3; "12.5" fails because its last group has 1, and "1234.567" because 4 digits precede the
    // point.
    int group = 0;
    bool grouped = false;
    for (; i < t.size() && (digit(t.at(i)) || t.at(i) == QLatin1Char('.')); ++i) {
        if (digit(t.at(i))) {
            ++group;
            continue;
        }
        if (group == 0 || group > 3 || (grouped && group != 3))
            return std::nullopt;
        grouped = true;
        group = 0;
    }
    if (grouped && group != 3)
        return std::nullopt;
    if (i < t.size()) {
        if (t.at(i) != QLatin1Char(','))
            return std::nullopt;
        for (++i; i < t.size(); ++i)
            if (!digit(t.at(i)))
                return std::nullopt;
    }
    // The scan lets through texts such as "-" or ",5", so the final word is Decimal::parse's.
    return Decimal::parse(QString(t).remove(thousandsSeparator()));
}

bool fitsAmountColumn(const Decimal &amount)
{
    // NUMERIC(12,2): ten digits before the comma.
    const Decimal d = amount.rescaled(2);
    return d.units() > -1'000'000'000'000 && d.units() < 1'000'000'000'000;
}

QString formatAmount(const Decimal &amount, bool thousands)
{
    const Decimal d = amount.rescaled(2);
    QString s = d.toString(decimalSeparator());
    if (!thousands)
        return s;
    const bool negative = s.startsWith(QLatin1Char('-'));
    if (negative)
        s.remove(0, 1);
    // For "1234567,89" the comma is at 7, so points go in at 4 and then 1: "1.234.567,89". The
    // sign is taken off beforehand, or "-123,45" would become "-.123,45".
    int i = s.indexOf(decimalSeparator()) - 3;
    while (i > 0) {
        s.insert(i, thousandsSeparator());
        i -= 3;
    }
    return negative ? QLatin1Char('-') + s : s;
}

QString displayValue(const QVariant &v)
{
    if (!v.isValid())
        return QString();
    if (v.userType() == qMetaTypeId<Decimal>())
        return formatAmount(v.value<Decimal>(), true);
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate().toString(dateFormat());
    case QMetaType::QDateTime:
        return v.toDateTime().toString(dateFormat() + QStringLiteral(" hh:mm AP"));
    case QMetaType::Double:
        // Fifteen significant digits hide binary rounding: 0.1 + 0.2 shows as 0,3.
        return QString::number(v.toDouble(), 'g', 15).replace(QLatin1Char('.'), decimalSeparator());
    default:
        return v.toString();
    }
}

QString effectiveDateFormat(const QString &userFormat)
{
    if (userFormat.size() == 10 && userFormat.startsWith(QLatin1String("dd"))
        && userFormat.mid(3, 2) == QLatin1String("MM"))
        return userFormat;
    return QStringLiteral("dd/MM/yyyy");
}

} // namespace formats
