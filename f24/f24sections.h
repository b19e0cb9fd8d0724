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
    Integer, // id, the form's number
    Date,    // data, dd/mm/yyyy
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

// A column repeated on every line: the column is prefix + line.
struct LineColumn {
    const char *prefix;
    Kind kind;
    int limit;           // characters the field accepts
    Role role;
    const char *caption; // screen heading
    const char *printed; // printed heading ('\n' breaks it); empty for the year half of a period
    const char *payingBody = nullptr; // column of `ente` that an empty entry takes on entering
};

// A column outside the line pattern.
struct Single {
    const char *column;
    Kind kind;
    int limit;
    Role role;
    const char *caption;
    const char *payingBody = nullptr;
};

struct Section {
    int digit;          // the tax codes' section (`modalita.sez`); 6 is the second block of the other bodies
    const char *title;  // screen group; null: shown inside the previous group
    int lines;
    QList<Single> head;         // before the lines (the other bodies' code)
    QList<LineColumn> columns;  // in table and screen order
    QList<Single> beforeTotals; // the local taxes' deduction
    Single debitTotal, creditTotal, balance;
    QList<Single> tail;         // after the totals (the ERARIO office and deed codes)
    char debitLetter, creditLetter;

    static QString columnName(const LineColumn &c, int line);
    // The line column with this prefix, or null.
    const LineColumn *lineColumn(const char *prefix) const;
    // Every column of a role, line by line (debits, credits).
    QStringList roleColumns(Role role) const;
    // The deduction column, or empty.
    QString deductionColumn() const;
    QString debitCaption() const;   // "Totale A"
    QString creditCaption() const;  // "Totale B"
    QString balanceCaption() const; // "Saldo (A-B)"
};

// ERARIO, INPS, REGIONI, IMU and local taxes, INAIL, other bodies: the paper's order
// and the order the recomputation runs in.
const QList<Section> &sections();

// Where a column sits: its section, its line column (null for a single) and line.
struct Place {
    const Section *section = nullptr;
    const LineColumn *column = nullptr;
    const Single *single = nullptr;
    int line = 0;
};
Place place(const QString &column);
// The section of a digit, or null.
const Section *section(int digit);

// "Sezione ERARIO, riga 2, Cod.trib.": how a message names a column (the form's
// "Data registrazione F24" and "SALDO FINALE" included).
QString label(const QString &column);

} // namespace f24
