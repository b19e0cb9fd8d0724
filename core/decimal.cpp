#include "decimal.h"

#include <QRegularExpression>

namespace {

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
        if (digits.size() <= m_scale)
            digits = QString(m_scale - digits.size() + 1, QLatin1Char('0')) + digits;
        digits.insert(digits.size() - m_scale, decimalPoint);
    }
    return negative ? QLatin1Char('-') + digits : digits;
}

QString Decimal::toShortString(QChar decimalPoint) const
{
    QString s = toString(decimalPoint);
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
    static const QRegularExpression re(QStringLiteral("^\\s*([+-]?)(\\d*)(?:[.,](\\d*))?\\s*$"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QString intPart = m.captured(2);
    const QString fracPart = m.captured(3);
    if (intPart.isEmpty() && fracPart.isEmpty())
        return std::nullopt;
    if (intPart.size() + fracPart.size() > 18)
        return std::nullopt;
    bool ok = true;
    const qint64 units = (intPart + fracPart).isEmpty() ? 0 : (intPart + fracPart).toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return Decimal(m.captured(1) == QLatin1String("-") ? -units : units, int(fracPart.size()));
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
