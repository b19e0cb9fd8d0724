#include "formats.h"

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
    QString t = text.trimmed();
    if (t.contains(QLatin1Char(',')))
        t.remove(QLatin1Char('.'));
    else if (t.count(QLatin1Char('.')) > 1)
        return std::nullopt;
    return Decimal::parse(t);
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
    int i = s.indexOf(decimalSeparator()) - 3;
    while (i > 0) {
        s.insert(i, thousandsSeparator());
        i -= 3;
    }
    return negative ? QLatin1Char('-') + s : s;
}

QString effectiveDateFormat(const QString &userFormat)
{
    if (userFormat.size() == 10 && userFormat.startsWith(QLatin1String("dd"))
        && userFormat.mid(3, 2) == QLatin1String("MM"))
        return userFormat;
    return QStringLiteral("dd/MM/yyyy");
}

} // namespace formats
