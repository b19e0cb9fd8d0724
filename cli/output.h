#pragma once

#include <QStringList>

class Decimal;
class QDate;
class QTextStream;

// What versia-cli writes on standard output: data only, one record a line, fields
// separated by a tab, in forms that a script reads without knowing the locale.
namespace cli::output {

// A text field: tabs and line breaks become a blank, so a field never splits a record.
QString text(const QString &s);
// Two decimals, decimal comma, no thousands separator: "-1234,50".
QString amount(const Decimal &d);
// dd/mm/yyyy; empty for no date.
QString date(const QDate &d);
// The fields as one line, each through text().
void record(QTextStream &out, const QStringList &fields);

} // namespace cli::output
