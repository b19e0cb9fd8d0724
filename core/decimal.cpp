/*
 * Amounts are integer units with a scale, so 12.50 is 1250 at scale 2. parse builds that pair from
 * text and toString lays it out again. Equality, sum and difference first bring both sides to the
 * larger scale through rescaled, which only multiplies there, so nothing is rounded. The
 * arithmetic has no overflow check: units must fit 64 bits after widening.
 */
#include "decimal.h"


namespace {

// Gives 1 for n of zero or less; 10^18 is the largest power that fits.
qint64 pow10(int n)
{
    qint64 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

} // namespace

Decimal Decimal::rescaled(int scale) const
{
    if (scale == m_scale)
        return *this;
    if (scale > m_scale)
        return Decimal(m_units * pow10(scale - m_scale), scale);
    const qint64 div = pow10(m_scale - scale);
    qint64 q = m_units / div;
    const qint64 r = m_units % div;
    // Half or more of the divisor moves q away from zero: 125 from scale 2 to 1 gives q 12, r 5,
    // so 13; -125 gives -13.
    if (2 * (r < 0 ? -r : r) >= div)
        q += (m_units < 0 ? -1 : 1);
    return Decimal(q, scale);
}

QString Decimal::toString(QChar decimalPoint) const
{
    const bool negative = m_units < 0;
    // qint64 min has no positive twin; amounts never get near it.
    const quint64 abs = negative ? quint64(-(m_units + 1)) + 1 : quint64(m_units);
    QString digits = QString::number(abs);
    if (m_scale > 0) {
        // Pads so that a digit stands before the point: 5 at scale 2 becomes "005", then "0.05".
        if (digits.size() <= m_scale)
            digits = QString(m_scale - digits.size() + 1, QLatin1Char('0')) + digits;
        digits.insert(digits.size() - m_scale, decimalPoint);
    }
    return negative ? QLatin1Char('-') + digits : digits;
}

QString Decimal::toShortString(QChar decimalPoint) const
{
    QString s = toString(decimalPoint);
    // Without decimals the zeros are part of the number: 100 would shrink to 1.
    if (m_scale <= 0)
        return s;
    while (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    if (s.endsWith(decimalPoint))
        s.chop(1);
    if (s == QLatin1String("-0"))
        s = QStringLiteral("0");
    return s;
}

std::optional<Decimal> Decimal::parse(const QString &text)
{
    // By hand, not by a pattern: files and lists parse amounts by the thousand.
    // Blanks around, a sign, digits with at most one point or comma; 18 digits at most.
    // Blanks as the C locale knows them (tab to carriage return, space), not Unicode's.
    const auto blank = [](QChar c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); };
    qsizetype i = 0, end = text.size();
    while (i < end && blank(text.at(i)))
        ++i;
    while (end > i && blank(text.at(end - 1)))
        --end;
    bool negative = false;
    if (i < end && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-')))
        negative = text.at(i++) == QLatin1Char('-');
    qint64 units = 0;
    int digits = 0, scale = 0;
    bool point = false;
    for (; i < end; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c >= u'0' && c <= u'9') {
            // Leading zeros count too; 18 digits keep units below 10^18, inside qint64.
            if (++digits > 18)
                return std::nullopt;
            units = units * 10 + (c - u'0');
            // Adds one for each digit after the point.
            scale += point;
        } else if ((c == u'.' || c == u',') && !point) {
            point = true;
        } else {
            return std::nullopt;
        }
    }
    // Refuses blanks, a lone sign or a lone point; "5." and ".5" pass.
    if (digits == 0)
        return std::nullopt;
    return Decimal(negative ? -units : units, scale);
}

bool Decimal::operator==(const Decimal &o) const
{
    const int s = qMax(m_scale, o.m_scale);
    return rescaled(s).m_units == o.rescaled(s).m_units;
}

Decimal Decimal::operator+(const Decimal &o) const
{
    const int s = qMax(m_scale, o.m_scale);
    return Decimal(rescaled(s).m_units + o.rescaled(s).m_units, s);
}

Decimal Decimal::operator-(const Decimal &o) const
{
    const int s = qMax(m_scale, o.m_scale);
    return Decimal(rescaled(s).m_units - o.rescaled(s).m_units, s);
}
