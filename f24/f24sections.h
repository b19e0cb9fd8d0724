#pragma once

#include <QList>
#include <QString>

// The sections of the ordinary F24, described once: their lines, and for each
// line its columns with kind, screen limit, role and captions. The row's column
// list, the editor's grids, the totals recomputation, the defaults, the printed
// form and the telematic file all walk this table; each keeps only its own
// positions (pixels, record offsets) keyed by column.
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

enum class Role {
    TaxCode,      // chosen from the tax-code list
    Municipality, // chosen from the municipalities (cadastral code)
    Region,
    Office,
    Reference,    // registration, company, position or reference numbers, check digits, reasons
    Month,        // rateazione / reference month, four characters ("0003")
    Year,
    FromMonth,    // two-digit months of a from/to period
    FromYear,
    ToMonth,
    ToYear,
    Debit,
    Credit,
    Deduction,
    Total,
};

// A column repeated on every line: the column is prefix + line, the editor
// field "edt_" + section digit + field column + line.
struct LineColumn {
    const char *prefix;
    int fieldColumn;
    Kind kind;
    int limit;           // characters the field accepts
    Role role;
    const char *caption; // screen heading
    const char *printed; // printed heading ('\n' breaks it); empty for the year half of a period
    const char *payingBody = nullptr; // column of `ente` that an empty field takes on entering
};

// A column outside the line pattern.
struct Single {
    const char *column;
    const char *field;
    Kind kind;
    int limit;
    Role role;
    const char *caption;
    const char *payingBody = nullptr;
};

struct Section {
    int digit;          // first digit of the fields; 6 is the second block of the other bodies
    const char *title;  // screen group; null: shown inside the previous group
    int lines;
    QList<Single> head;         // before the lines (the other bodies' code)
    QList<LineColumn> columns;  // in table and screen order
    QList<Single> beforeTotals; // the local taxes' deduction
    Single debitTotal, creditTotal, balance;
    QList<Single> tail;         // after the totals (the ERARIO office and deed codes)
    char debitLetter, creditLetter;

    QString fieldName(const LineColumn &c, int line) const;
    static QString columnName(const LineColumn &c, int line);
    // Every field of a role, line by line (debits, credits).
    QStringList fields(Role role) const;
    // The deduction field, or empty.
    QString deductionField() const;
    QString debitCaption() const;   // "Totale A"
    QString creditCaption() const;  // "Totale B"
    QString balanceCaption() const; // "Saldo (A-B)"
};

// ERARIO, INPS, REGIONI, IMU and local taxes, INAIL, other bodies: the paper's order
// and the order the recomputation runs in.
const QList<Section> &sections();

// Where a field sits: its section, its line column (null for a single) and line.
struct FieldPlace {
    const Section *section = nullptr;
    const LineColumn *column = nullptr;
    const Single *single = nullptr;
    int line = 0;
};
FieldPlace place(const QString &field);

// "Sezione ERARIO, riga 2, Cod.trib.": how a message names a field.
QString fieldLabel(const QString &field);

} // namespace f24
