/*
 * Rearranges on-screen text by position and replacement, without checking that it is a real date
 * or number; dateParameter() shares data_sql()'s test for blank.
 */
#include "sqlliterals.h"

namespace sqllit {

QString data_sql(const QString &date)
{
    if (date.isEmpty() || date == QLatin1String("  /  /    "))
        return QStringLiteral("null");
    // 25/12/2010 is cut into "12/", "25/" and "2010"; the first two pieces bring their slashes
    // along.
    return QLatin1Char('\'') + date.mid(3, 3) + date.mid(0, 3) + date.mid(6, 4) + QLatin1Char('\'');
}

QString num_sql(const QString &amount)
{
    if (amount.isEmpty())
        return QStringLiteral("null");
    QString s = amount;
    return s.replace(QLatin1Char(','), QLatin1Char('.'));
}

QString apici(const QString &text)
{
    QString s = text;
    return s.replace(QLatin1Char('\''), QLatin1String("''"));
}

QVariant dateParameter(const QString &maskText)
{
    if (data_sql(maskText) == QLatin1String("null"))
        return QVariant();
    // 25/12/2010 becomes the text 2010-12-25.
    return maskText.mid(6, 4) + QLatin1Char('-') + maskText.mid(3, 2) + QLatin1Char('-') + maskText.mid(0, 2);
}

} // namespace sqllit
