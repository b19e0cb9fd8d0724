#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <functional>

// The pieces both telematic files (F24 and F24 EP) are made of: records of
// 1,898 Windows-1252 characters closed by CR LF, and amounts in whole cents.
namespace fixedrecord {

constexpr int RecordLength = 1898;

// Whole cents of an amount as typed; an empty text counts as 0. Refuses what is
// no number, has more than two decimals or more than 15 digits of cents.
bool amountCents(const QString &text, const QString &field, qint64 *out, QString *error);

// Cents of an amount the records have already accepted (0 for any other text), for
// adding up totals once every amount has passed.
qint64 centsOf(const QString &text);

// "Il totale ... non corrisponde alle righe ...": a stated total against the one computed.
QString mismatchText(const QString &column, qint64 statedCents, qint64 computedCents);

// One record, written strictly left to right: every piece names its starting
// position, so a layout slip stops the file instead of shifting the line.
// The first error wins and turns every later call into a no-op.
class Record
{
public:
    Record(char type, QString &error) : m_type(type), m_error(error) {}

    void blanks(int pos, int len) { raw(pos, QByteArray(len, ' ')); }
    void lit(int pos, const QByteArray &bytes) { raw(pos, bytes); }

    // Left-aligned, blank-padded; a longer value is refused.
    void text(int pos, int len, const QString &v, const QString &field);
    // The first len characters, blank-padded: these fields are cut, never refused.
    void first(int pos, int len, const QString &v, const QString &field);
    // Right-aligned, zero-filled; a longer value is refused.
    void zeros(int pos, int len, const QString &v, const QString &field);
    // Right-aligned, blank-filled; a longer value is refused.
    void right(int pos, int len, const QString &v, const QString &field);

    // Whole cents, 15 digits, zero-filled. Only balances may be negative.
    void amount(int pos, const QString &text, const QString &field);
    // Sign ("P", blank, "N") then the absolute balance.
    void balance(int pos, const QString &text, const QString &field);

    void fail(const QString &message);

    // The record with CR LF, or nothing when anything went wrong.
    QByteArray finish();

private:
    bool cents(const QString &text, const QString &field, qint64 *out);
    void put(int pos, int len, const QString &padded, const QString &value, const QString &field);
    void raw(int pos, const QByteArray &bytes);
    void layoutError(int pos);

    char m_type;
    QString &m_error;
    QByteArray m_line;
};

// How a field of a record table fills its place.
enum class Fill {
    Literal, // fixed bytes
    Blanks,  // filler
    Text,    // left-aligned, blank-filled; a longer value is refused
    Cut,     // the value's first characters, blank-filled: cut, never refused
    Zeros,   // right-aligned, zero-filled; a longer value is refused
    Right,   // right-aligned, blank-filled; a longer value is refused
};

// One field of a record, positions from 1 as the layouts give them. A value's name
// is what the writer fills it with and the checker reads it by, alike in both kinds
// of file; a refusal calls it by its column.
struct Field {
    int pos;
    int len;
    Fill fill;
    const char *name = "";
    const char *bytes = "";       // a literal's
    const char *column = nullptr; // when not the name

    int end() const { return pos + len; }
    QString columnName() const { return QLatin1String(column ? column : name); }
};

Field literal(int pos, const char *bytes, const char *name = "");
Field blanks(int pos, int len);
Field text(int pos, int len, const char *name, const char *column = nullptr);
Field cut(int pos, int len, const char *name, const char *column = nullptr);
Field zeros(int pos, int len, const char *name, const char *column = nullptr);
Field right(int pos, int len, const char *name, const char *column = nullptr);

// A record described once, for the writers and for the checker: its fields in
// order, from the type letter at 1 to the "A" at 1,898.
struct RecordTable {
    char type;
    QList<Field> fields;

    // The field of that name; none is a slip in the code that asks.
    const Field &field(const char *name) const;
    const Field *find(const char *name) const;
};

// The record from its table, or nothing with error set (the first error wins).
// value gives each value's text by name; a refusal names the field label(column),
// or the column itself without label.
QByteArray write(const RecordTable &table, const std::function<QString(const QString &name)> &value, QString &error,
                 const std::function<QString(const QString &column)> &label = {});

// Record Z, alike in both files.
const RecordTable &trailerRecord();

// Both files end alike: V closes with the final balance and the payment date, and
// the Z record follows. The whole file from head (the records before V) on, or
// nothing with error set; the totals are checked last, once every amount has passed.
QByteArray finishFile(const QByteArray &head, Record &v, const QString &finalBalance, const QString &column,
                      const QDate &date, QString &error, const std::function<QString()> &totalsMismatch);

} // namespace fixedrecord
