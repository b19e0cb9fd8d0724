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

QString effectiveDateFormat(const QString &userFormat)
{
    if (userFormat.size() == 10 && userFormat.startsWith(QLatin1String("dd"))
        && userFormat.mid(3, 2) == QLatin1String("MM"))
        return userFormat;
    return QStringLiteral("dd/MM/yyyy");
}

} // namespace formats
