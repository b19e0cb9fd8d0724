#pragma once

#include <QMetaType>
#include <QString>
#include <optional>

// An exact decimal amount (NUMERIC columns, euro amounts): an integer count of
// 10^-scale units. Money never passes through binary floating point.
class Decimal
{
public:
    Decimal() = default;
    Decimal(qint64 units, int scale) : m_units(units), m_scale(scale) {}

    qint64 units() const { return m_units; }
    int scale() const { return m_scale; }

    // Same value at another scale; rounds half away from zero when narrowing.
    Decimal rescaled(int scale) const;

    // Fixed number of decimals, as many as the scale ("1234.50" at scale 2).
    QString toString(QChar decimalPoint = QLatin1Char('.')) const;
    // Shortest form: trailing zero decimals dropped (1234.5, 100).
    QString toShortString(QChar decimalPoint = QLatin1Char('.')) const;

    // Plain decimal text: optional sign, digits, optional point/comma and digits.
    // No thousands separators, no exponent. Empty optional when it is not a number.
    static std::optional<Decimal> parse(const QString &text);

    bool operator==(const Decimal &o) const;
    bool operator!=(const Decimal &o) const { return !(*this == o); }
    Decimal operator+(const Decimal &o) const;
    Decimal operator-(const Decimal &o) const;
    bool isZero() const { return m_units == 0; }

private:
    qint64 m_units = 0;
    int m_scale = 0;
};

Q_DECLARE_METATYPE(Decimal)
