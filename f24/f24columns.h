#pragma once

#include <QList>
#include <QString>

// The ordinary F24 row: its 178 columns in table order, each with the editor
// field that shows it. Field names are "edt_" + section digit + column + line.
namespace f24 {

enum class Kind {
    Integer, // id, shown in the hidden label lbl_idf24
    Date,    // data, the dd/mm/yyyy mask mke_data
    Text,    // any character up to the limit
    Year,    // digits only
    Region,  // pick list "08 - LAZIO"; only the first two characters are stored
    Amount,  // typed amounts: debit, credit, deduction
    Total,   // read-only totals, balances and the final balance
};

struct Column {
    const char *name;  // column of table f24
    const char *field; // editor field
    Kind kind;
    int limit;         // characters the field accepts (0: not typed)
};

const QList<Column> &columns();
const Column *column(const QString &name);
const Column *columnOfField(const QString &field);

} // namespace f24
