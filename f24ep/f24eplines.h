#pragma once

#include <QChar>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

// The F24 EP form described once: its 22 numbered lines and the fields of a line,
// the sections a line belongs to, and the columns of a stored form. The editor,
// the totals, the printed form and the telematic file walk these lists.
namespace f24ep {

constexpr int kLines = 22;

enum class Kind {
    Section, // pick list of the section labels, typed keys ignored
    Text,    // upper case
    Plain,   // as typed (reference A)
    Digits,  // only 0-9 (reference B)
    Amount,  // Italian amount, empty counts as zero
    Total,   // read-only amount the totals handlers write
    Date,    // dd/mm/yyyy mask
    Id,      // the stored form's number, never typed
};

// A field repeated on every line: the column is prefix + line.
struct LineField {
    const char *prefix;
    Kind kind;
    int limit; // characters an entry takes
    const char *caption; // the column head on screen
};

const QList<LineField> &lineFields(); // sez, trib, ente, ei, mm, aa, imp, cred
QString columnName(const LineField &f, int line);
QString columnName(const char *prefix, int line);

// A field of the form outside the lines: the header, the totals, the other party, the office codes.
struct HeaderField {
    const char *column;
    Kind kind;
    int limit; // characters an entry takes, 0 when it is not typed
    const char *caption; // how messages name it
};
const QList<HeaderField> &headerFields();

// A column of the form and how messages name it; nothing for a name the form lacks.
struct Field {
    QString column;
    Kind kind;
    int limit;
    QString label; // "Riga 3, Tributo", "NOTE"
};
const Field *fieldOfColumn(const QString &column);
// Every column of the form, the lines first.
const QList<Field> &fields();

// What an entry holds after the user types text into it: upper case for the codes,
// cut to the limit, and nothing at all for what the entry does not take (a key in a
// section list, a non-digit in reference B, a column that is not typed).
std::optional<QString> typedText(const Field &f, const QString &text);

// The section labels in list order ("F) ERARIO" ... "W) FONDO PENS.").
const QStringList &sectionLabels();
// The letter a stored section stands for: its first character ("*" for "*** ERRORE ***").
QChar sectionLetter(const QString &label);
// The label of a letter; empty for a letter no section has.
QString sectionLabel(QChar letter);

// Every column of a stored form: id, data, tot_imp, note first, then the lines
// (all of line 1, then line 2, ...), the totals and the header.
const QStringList &columns();
// The columns an update writes after `data`, in the order it writes them: the text
// groups (sez, trib, ente, ei, mm, aa, each for lines 1 to 22), the amounts and
// credits, tot_deb, tot_cred, the header texts, and tot_imp last.
const QStringList &updateColumns();

// What a line's body code, identification data and references default to, by the
// section letter, for a reference month and year; the paying body's row gives the
// offices and positions. Letter "*" (a code the table lacks) takes letter F's
// references; in the editor (editor true) "892E" gets no reference A. Fields the
// letter leaves alone are absent.
struct LineDefaults {
    std::optional<QString> ente, ei, mm, aa;
};
LineDefaults lineDefaults(QChar letter, const QString &taxCode, const QVariantMap &payingBody, int month, int year,
                          bool editor);

} // namespace f24ep
