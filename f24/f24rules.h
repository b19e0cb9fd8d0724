#pragma once

#include "officialcodes.h"

#include <QDate>
#include <QSet>
#include <QString>
#include <QVector>

#include <functional>

class DataModule;

// The authority's rules for the lines of an ordinary F24, read from its own tables
// (officialcodes.h): the code in the table of its section, debit or credit as its usage
// allows, the instalment / month field in the table's form, the year, the office and
// deed codes, the INPS reason and its periods. The editor, the telematic writer, the
// checker and production judge by the same rules, each from its own form of the data.
namespace f24rules {

// One filled line, as the form or the file holds it.
struct Line {
    int section = 0; // 1 ERARIO, 2 INPS, 3 REGIONI, 4 IMU and local taxes (others are not judged)
    int line = 0;    // from 1
    QString code;    // tax code, or the INPS reason
    QString reference; // instalment / region / province / month field
    QString year;
    QString place;   // the region code (REGIONI), the municipality code (local taxes)
    bool debit = false, credit = false; // an amount above zero
    // INPS: "da mm/aaaa" and "a mm/aaaa".
    QString fromMonth, fromYear, toMonth, toYear;
};

struct Form {
    QDate payment;        // the payment date; invalid when unknown
    QString office, deed; // ERARIO's office and deed codes
    QVector<Line> lines;
};

// A form from its columns of table f24 (column name -> text; amounts as the editor
// shows them, "12,50"), however they were read: the editor, a stored row, a file.
Form fromColumns(const std::function<QString(const QString &column)> &column, const QDate &payment);

// The territorial tables the program holds: the region codes ("01".."21") and the
// cadastral codes of the municipalities. An empty set is not judged.
struct Territory {
    QSet<QString> regions;
    QSet<QString> municipalities;
    // The delivered ones.
    static Territory delivered();
    // The database's municipalities (an office may have added some), the delivered regions.
    static Territory of(DataModule &dm);
};

struct Finding {
    int section = 0;
    int line = 0;
    QString code;
    QString text; // Italian: what is wrong and what the table wants

    // "Sezione ERARIO, riga 2 (codice 1001): ..."
    QString describe() const;
};

// One line per finding, each "- Sezione ...", as the editor's warning and the file's
// refusal list them.
QString listed(const QVector<Finding> &findings);

// The findings of a form, line by line; none for a form the tables find sound. A table
// not loaded judges nothing.
QVector<Finding> judge(const Form &form, const officialcodes::Tables &tables, const Territory &territory);

// The finding of one code on a line of a section with an amount, or an empty text: what
// production asks before putting an order's code on a form.
QString codeProblem(int section, const QString &code, bool credit, const officialcodes::Tables &tables);

// What the user does about a finding that a newer table would settle.
QString newerTableHint();

} // namespace f24rules
