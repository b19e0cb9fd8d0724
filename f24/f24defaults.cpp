#include "f24defaults.h"

#include "f24form.h"

namespace f24defaults {

namespace {

bool oneOf(const QString &field, std::initializer_list<const char *> names)
{
    for (const char *n : names)
        if (field == QLatin1String(n))
            return true;
    return false;
}

// edt_<section><column><line> with a one-digit line in the given range.
bool inColumn(const QString &field, const char *prefix, int first, int last)
{
    if (!field.startsWith(QLatin1String(prefix)) || field.size() != int(qstrlen(prefix)) + 1)
        return false;
    const int line = field.right(1).toInt();
    return line >= first && line <= last;
}

QString enteText(const Context &c, const char *column)
{
    const QVariant v = c.ente.value(QLatin1String(column));
    return v.isValid() ? v.toString() : QString();
}

} // namespace

std::optional<QString> defaultFor(const QString &field, const F24Form &form, const Context &c)
{
    if (field == QLatin1String("mke_data"))
        return c.today.toString(QStringLiteral("dd/MM/yyyy"));
    if (inColumn(field, "edt_12", 1, 6) || inColumn(field, "edt_33", 1, 4) || inColumn(field, "edt_43", 1, 4))
        return (c.month.size() == 1 ? QStringLiteral("000") : c.month.size() == 2 ? QStringLiteral("00") : QString())
               + c.month;
    if (inColumn(field, "edt_24", 1, 4) || inColumn(field, "edt_26", 1, 4) || oneOf(field, {"edt_651", "edt_652", "edt_671", "edt_672"}))
        return (c.month.size() == 1 ? QStringLiteral("0") : QString()) + c.month;
    if (inColumn(field, "edt_13", 1, 6) || inColumn(field, "edt_25", 1, 4) || inColumn(field, "edt_27", 1, 4)
        || inColumn(field, "edt_34", 1, 4) || inColumn(field, "edt_44", 1, 4)
        || oneOf(field, {"edt_661", "edt_662", "edt_681", "edt_682"}))
        return QString::number(c.today.year());
    if (inColumn(field, "edt_21", 1, 4))
        return enteText(c, "sede_inps");
    if (inColumn(field, "edt_23", 1, 4)) {
        // The contribution code is compared exactly: dm10 in lower case gets nothing.
        const QString contribution = form.text(QStringLiteral("edt_22") + field.right(1));
        if (contribution == QLatin1String("DM10"))
            return enteText(c, "matr_inps");
        if (contribution == QLatin1String("CXX") || contribution == QLatin1String("C10"))
            return enteText(c, "cod_cococo");
        return std::nullopt;
    }
    static const std::pair<const char *, const char *> inail[] = {
        {"edt_51", "sede_inail"}, {"edt_52", "n_inail"}, {"edt_53", "cc_inail"}, {"edt_54", "rif_inail"}, {"edt_55", "caus_inail"}};
    for (const auto &[prefix, column] : inail)
        if (inColumn(field, prefix, 1, 3))
            return enteText(c, column);
    if (field == QLatin1String("edt_611"))
        return enteText(c, "ente_inail2");
    if (oneOf(field, {"edt_621", "edt_622"}))
        return enteText(c, "sede_inail2");
    if (oneOf(field, {"edt_641", "edt_642"}))
        return enteText(c, "pos_inail2");
    return std::nullopt;
}

} // namespace f24defaults
