/*
 * Wraps a connection-string value in braces only where needsBraces finds a reason.
 */
#include "odbcattribute.h"

namespace odbcattribute {

bool needsBraces(const QString &value)
{
    return value.contains(QLatin1Char(';')) || value.contains(QLatin1Char('{')) || value.contains(QLatin1Char('}'))
           || (!value.isEmpty() && (value.front().isSpace() || value.back().isSpace()));
}

QString quoted(const QString &value)
{
    if (!needsBraces(value))
        return value;
    // The outer braces join after the doubling and stay single: a}b becomes {a}}b}.
    return QLatin1Char('{') + QString(value).replace(QLatin1Char('}'), QStringLiteral("}}")) + QLatin1Char('}');
}

} // namespace odbcattribute
