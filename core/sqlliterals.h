#pragma once

#include <QString>
#include <QVariant>

// On-screen texts turned into SQL literals, for the statements whose fixed text
// carries them (dates typed as dd/mm/yyyy, amounts with the decimal comma).
namespace sqllit {

// "null" for an empty text or the empty date mask; else the month-first literal '12/25/2010'.
QString data_sql(const QString &date);
// "null" for an empty text; else the text with every comma turned into a point.
QString num_sql(const QString &amount);
// Every single quote doubled; no quotes added around.
QString apici(const QString &text);

// What data_sql gives, as a statement parameter: NULL for an empty text or the
// empty mask, else yyyy-mm-dd taken from dd/mm/yyyy (a wrong date is refused by
// the database, as the literal would be).
QVariant dateParameter(const QString &maskText);

} // namespace sqllit
