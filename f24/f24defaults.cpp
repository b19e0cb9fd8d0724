/*
 * Works out the text to put into an empty entry from the column's place in the sections table, the
 * context and, for one column, another entry of the same line.
 */
#include "f24defaults.h"

#include "f24form.h"
#include "f24sections.h"

namespace f24defaults {

namespace {

QString enteText(const Context &c, const char *column)
{
    // A column missing from the row gives an empty text, which is still a default and not the same
    // as having none.
    const QVariant v = c.ente.value(QLatin1String(column));
    return v.isValid() ? v.toString() : QString();
}

} // namespace

std::optional<QString> defaultFor(const QString &column, const F24Form &form, const Context &c)
{
    if (column == QLatin1String("data"))
        return c.today.toString(QStringLiteral("dd/MM/yyyy"));
    const f24::Place p = f24::place(column);
    if (p.single)
        return p.single->payingBody ? std::optional<QString>(enteText(c, p.single->payingBody)) : std::nullopt;
    if (!p.column)
        return std::nullopt;
    switch (p.column->role) {
    // Pads to four characters: "7" and "07" both become "0007". An empty month stays empty.
    case f24::Role::Month:
        return (c.month.size() == 1 ? QStringLiteral("000") : c.month.size() == 2 ? QStringLiteral("00") : QString())
               + c.month;
    case f24::Role::FromMonth:
    case f24::Role::ToMonth:
        return (c.month.size() == 1 ? QStringLiteral("0") : QString()) + c.month;
    case f24::Role::Year:
    case f24::Role::FromYear:
    case f24::Role::ToYear:
        return QString::number(c.today.year());
    default:
        break;
    }
    // Comes before the general paying-body rule because the source depends on the contribution
    // code in the same line: DM10 takes matr_inps, CXX and C10 take cod_cococo.
    if (qstrcmp(p.column->prefix, "inps_matr") == 0) {
        // The contribution code is compared exactly: dm10 in lower case gets nothing.
        const QString contribution = form.text("inps_contr", p.line);
        if (contribution == QLatin1String("DM10"))
            return enteText(c, "matr_inps");
        if (contribution == QLatin1String("CXX") || contribution == QLatin1String("C10"))
            return enteText(c, "cod_cococo");
        return std::nullopt;
    }
    if (p.column->payingBody)
        return enteText(c, p.column->payingBody);
    return std::nullopt;
}

} // namespace f24defaults
