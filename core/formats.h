#pragma once

#include "decimal.h"

#include <QString>
#include <QVariant>
#include <optional>

// The program's own number and date formats: decided once at start, never the
// machine's locale, so amounts read and print the same on every workstation.
namespace formats {

QString dateFormat();                 // "dd/MM/yyyy" unless the user's format passes the check
void setDateFormat(const QString &f);
inline QChar decimalSeparator() { return QLatin1Char(','); }
inline QChar thousandsSeparator() { return QLatin1Char('.'); }

// An amount as typed or shown, the Italian way: decimal comma, optional
// thousands points between groups of three digits ("1.234,56", "1.234" is one
// thousand two hundred thirty-four). Nothing when it is not a number, "12.5" included.
std::optional<Decimal> parseAmount(const QString &text);
// Whether the amount fits the database's NUMERIC(12,2) amount columns.
bool fitsAmountColumn(const Decimal &amount);

// Two decimals with the decimal comma; with thousands points when asked
// ("1.234,56"), else none ("1234,56", the "0.00" pattern).
QString formatAmount(const Decimal &amount, bool thousands);

// The user's short date format stays when it is 10 characters long, begins with
// "dd" and has "MM" at the fourth and fifth positions; otherwise "dd/MM/yyyy".
QString effectiveDateFormat(const QString &userFormat);

// What lists and fields show for a value read from the database: NULL empty,
// dates in the date format, amounts with two decimals and the decimal comma.
QString displayValue(const QVariant &v);

} // namespace formats
