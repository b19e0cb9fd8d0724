/*
 * Adds up the amount or credit texts of an F24 EP form and rewrites the totals as text, deriving
 * the balance from both kinds.
 */
#include "f24eptotals.h"

#include "formats.h"

namespace f24ep {

std::optional<Decimal> sumFields(QStringList &fields)
{
    Decimal sum;
    // Worked on as a copy, so a field that does not parse leaves the caller's list untouched.
    QStringList filled = fields;
    for (QString &f : filled) {
        if (f.trimmed().isEmpty())
            f = QStringLiteral("0");
        const std::optional<Decimal> v = formats::parseAmount(f);
        if (!v)
            return std::nullopt;
        sum = sum + *v;
    }
    fields = filled;
    return sum;
}

QString totalText(const Decimal &total)
{
    return formats::formatAmount(total, true);
}

bool recompute(QStringList &changedKind, bool credits, TotalsText &totals)
{
    const std::optional<Decimal> sum = sumFields(changedKind);
    if (!sum)
        return false;
    // The other kind's total counts as zero when its text does not parse.
    const std::optional<Decimal> other = formats::parseAmount(credits ? totals.debit : totals.credit);
    const Decimal debit = credits ? other.value_or(Decimal()) : *sum;
    const Decimal credit = credits ? *sum : other.value_or(Decimal());
    (credits ? totals.credit : totals.debit) = totalText(*sum);
    totals.balance = totalText(debit - credit);
    return true;
}

} // namespace f24ep
