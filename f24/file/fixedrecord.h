#pragma once

#include <QByteArray>
#include <QDate>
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

// Both files end alike: V closes with the final balance and the payment date, and
// the Z record follows. The whole file from head (the records before V) on, or
// nothing with error set; the totals are checked last, once every amount has passed.
QByteArray finishFile(const QByteArray &head, Record &v, const QString &finalBalance, const QString &column,
                      const QDate &date, QString &error, const std::function<QString()> &totalsMismatch);

} // namespace fixedrecord
