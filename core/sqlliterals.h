#pragma once

#include <QString>

// On-screen texts turned into SQL literals, for the statements whose fixed text
// carries them (dates typed as dd/mm/yyyy, amounts with the decimal comma).
namespace sqllit {

// "null" for an empty text or the empty date mask; else the month-first literal '12/25/2010'.
QString data_sql(const QString &date);
// "null" for an empty text; else the text with every comma turned into a point.
QString num_sql(const QString &amount);
// Every single quote doubled; no quotes added around.
QString apici(const QString &text);

} // namespace sqllit
