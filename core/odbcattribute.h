#pragma once

#include <QString>

// A value of an ODBC connection string ("UID=...", "PWD=..."). It goes in braces
// (a "}" inside doubled) only when it holds ";", "{", "}" or blanks at either end,
// so it can't add attributes to the connection; otherwise bare, since some drivers
// (PostgreSQL's) take braces around a user name as part of the name.
namespace odbcattribute {

bool needsBraces(const QString &value);
QString quoted(const QString &value);

} // namespace odbcattribute
