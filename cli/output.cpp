/*
 * Turns values into the text forms of a tab-separated record and writes that record, cleaning each
 * field first so the tab and newline stay unambiguous.
 */
#include "output.h"

#include "decimal.h"

#include <QDate>
#include <QRegularExpression>
#include <QTextStream>

namespace cli::output {

QString text(const QString &s)
{
    // "\r\n" comes first, so that pair becomes one blank, not two.
    static const QRegularExpression breaks(QStringLiteral("\r\n|[\t\r\n\v\f\u0085\u2028\u2029]"));
    QString t = s;
    return t.replace(breaks, QStringLiteral(" "));
}

QString amount(const Decimal &d)
{
    return d.rescaled(2).toString(QLatin1Char(','));
}

QString date(const QDate &d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

void record(QTextStream &out, const QStringList &fields)
{
    QStringList clean;
    for (const QString &f : fields)
        clean << text(f);
    out << clean.join(QLatin1Char('\t')) << '\n';
}

} // namespace cli::output
