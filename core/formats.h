#pragma once

#include <QString>

// The program's own number and date formats: decided once at start, never the
// machine's locale, so amounts read and print the same on every workstation.
namespace formats {

QString dateFormat();                 // "dd/MM/yyyy" unless the user's format passes the check
void setDateFormat(const QString &f);
inline QChar decimalSeparator() { return QLatin1Char(','); }
inline QChar thousandsSeparator() { return QLatin1Char('.'); }

// The user's short date format stays when it is 10 characters long, begins with
// "dd" and has "MM" at the fourth and fifth positions; otherwise "dd/MM/yyyy".
QString effectiveDateFormat(const QString &userFormat);

} // namespace formats
