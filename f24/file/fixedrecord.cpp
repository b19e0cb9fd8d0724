/*
 * Builds fixed-width records piece by piece and withholds the output once anything fails. Text
 * values are padded to their width, then checked and encoded in put(); amounts are parsed to whole
 * cents first; both end in raw(), which appends only at the next free position. Errors go to a
 * string the caller owns and Record holds by reference, so one failure silences the later steps of
 * every record sharing that string. write() drives a Record from a table of fields, and
 * finishFile() completes V, adds Z and joins them to the records before.
 */
#include "fixedrecord.h"

#include "cp1252.h"

#include "formats.h"


namespace fixedrecord {

namespace {

// The first value that no longer fits: 999999999999999 cents is the largest accepted.
constexpr qint64 AmountLimit = 1'000'000'000'000'000; // 15 digits of cents

QString tooLong(const QString &field, const QString &value, int length)
{
    return QStringLiteral("Il campo %1 (%2) è più lungo di %3 caratteri: file non creato.")
        .arg(field, value)
        .arg(length);
}

} // namespace

// *out is written only on success and *error only on failure. Negative amounts pass here; the
// caller decides whether a sign is allowed.
bool amountCents(const QString &text, const QString &field, qint64 *out, QString *error)
{
    if (text.trimmed().isEmpty()) {
        *out = 0;
        return true;
    }
    const std::optional<Decimal> d = formats::parseAmount(text);
    if (!d) {
        *error = QStringLiteral("Importo non valido nel campo %1: \"%2\"").arg(field, text);
        return false;
    }
    if (d->rescaled(2) != *d) {
        *error = QStringLiteral("Importo con più di due decimali nel campo %1: \"%2\"").arg(field, text);
        return false;
    }
    // Checked before rescaling: a long whole part times 100 could overflow.
    qint64 unit = 1;
    for (int i = 0; i < d->scale(); ++i)
        unit *= 10;
    // The division drops the decimals: 1250 units at scale 2 give 1250 / 100 = 12, below the bound
    // of 10^13, so c becomes 1250. A whole part at or above the bound yields AmountLimit itself,
    // which the next test refuses.
    const qint64 c = qAbs(d->units()) / unit < AmountLimit / 100 ? d->rescaled(2).units() : AmountLimit;
    if (qAbs(c) >= AmountLimit) {
        *error = QStringLiteral("Importo troppo grande nel campo %1: \"%2\"").arg(field, text);
        return false;
    }
    *out = c;
    return true;
}

qint64 centsOf(const QString &text)
{
    qint64 c = 0;
    QString ignored;
    return amountCents(text, QString(), &c, &ignored) ? c : 0;
}

QString mismatchText(const QString &column, qint64 statedCents, qint64 computedCents)
{
    return QStringLiteral("Il totale %1 (%2) non corrisponde alle righe (%3): file non creato.")
        .arg(column, formats::formatAmount(Decimal(statedCents, 2), true),
             formats::formatAmount(Decimal(computedCents, 2), true));
}

void Record::text(int pos, int len, const QString &v, const QString &field)
{
    put(pos, len, v.leftJustified(len, QLatin1Char(' ')), v, field);
}

void Record::first(int pos, int len, const QString &v, const QString &field)
{
    // put() also gets the uncut v, so a control character beyond the cut is still refused, while
    // the code page check sees only the characters kept.
    put(pos, len, v.left(len).leftJustified(len, QLatin1Char(' ')), v, field);
}

// An empty value passes the digit loop and comes out as all zeros; "7" in a width of 9 becomes
// 000000007. Signs, blanks and separators are refused like letters.
void Record::zeros(int pos, int len, const QString &v, const QString &field)
{
    // A number's place: a letter there is refused, never written for the authority to refuse.
    for (const QChar c : v)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return fail(QStringLiteral("Il campo %1 (\"%2\") deve contenere solo cifre: file non creato.").arg(field, v));
    put(pos, len, v.rightJustified(len, QLatin1Char('0')), v, field);
}

void Record::right(int pos, int len, const QString &v, const QString &field)
{
    put(pos, len, v.rightJustified(len, QLatin1Char(' ')), v, field);
}

void Record::amount(int pos, const QString &text, const QString &field)
{
    qint64 c = 0;
    if (!cents(text, field, &c))
        return;
    if (c < 0)
        return fail(QStringLiteral("Importo negativo non ammesso nel campo %1: \"%2\"").arg(field, text));
    // 1250 cents are written as 000000000001250, with no decimal separator.
    lit(pos, QByteArray::number(c).rightJustified(15, '0'));
}

void Record::balance(int pos, const QString &text, const QString &field)
{
    qint64 c = 0;
    if (!cents(text, field, &c))
        return;
    // Takes 16 positions in all, the sign and then 15 digits. A zero balance has a blank sign and
    // 15 zeros.
    lit(pos, c > 0 ? "P" : c < 0 ? "N" : " ");
    lit(pos + 1, QByteArray::number(qAbs(c)).rightJustified(15, '0'));
}

void Record::fail(const QString &message)
{
    if (m_error.isEmpty())
        m_error = message;
}

QByteArray Record::finish()
{
    // The length excludes CR LF. A record that stopped early is reported at its first unwritten
    // position.
    if (m_error.isEmpty() && m_line.size() != RecordLength)
        layoutError(m_line.size() + 1);
    return m_error.isEmpty() ? m_line + "\r\n" : QByteArray();
}

bool Record::cents(const QString &text, const QString &field, qint64 *out)
{
    // amountCents() overwrites its error string, so the test for an earlier error must come first
    // to keep that message.
    return m_error.isEmpty() && amountCents(text, field, out, &m_error);
}

void Record::put(int pos, int len, const QString &padded, const QString &value, const QString &field)
{
    if (!m_error.isEmpty())
        return;
    // A line break inside a value would split the record in two.
    for (const QChar c : value)
        if (c.category() == QChar::Other_Control)
            return fail(QStringLiteral("Il campo %1 contiene un a capo o un altro carattere di controllo: "
                                       "file non creato.")
                            .arg(field));
    if (padded.size() > len)
        return fail(tooLong(field, value, len));
    QByteArray bytes(padded.size(), Qt::Uninitialized);
    for (int i = 0; i < padded.size(); ++i) {
        // The loop walks UTF-16 units, so a character made of a surrogate pair fails on its first
        // half and the message quotes both.
        const int b = cp1252::byteOf(padded.at(i));
        // A character the code page lacks: refused, never written as something else.
        if (b < 0)
            return fail(QStringLiteral("Il campo %1 contiene un carattere non ammesso nel file (%2): file non creato.")
                            .arg(field, padded.mid(i, padded.at(i).isHighSurrogate() ? 2 : 1)));
        bytes[i] = char(b);
    }
    // Callers pad to at least len, so a shorter text here is a coding slip, not bad input.
    if (bytes.size() != len)
        return layoutError(pos);
    raw(pos, bytes);
}

void Record::raw(int pos, const QByteArray &bytes)
{
    if (!m_error.isEmpty())
        return;
    // Positions count from 1: with 15 bytes written, only a piece at 16 is accepted. Gaps,
    // overlaps and overruns all end here.
    if (m_line.size() != pos - 1 || m_line.size() + bytes.size() > RecordLength)
        return layoutError(pos);
    m_line += bytes;
}

void Record::layoutError(int pos)
{
    // Stops builds that have assertions enabled; in others the message below makes finish() return
    // nothing.
    Q_ASSERT_X(false, "fixedrecord", "record layout slip");
    fail(QStringLiteral("Errore interno nel tracciato del record %1 alla posizione %2: file non creato.")
             .arg(QLatin1Char(m_type))
             .arg(pos));
}

Field literal(int pos, const char *bytes, const char *name)
{
    // Only the pointers are kept, so bytes and name must outlive the Field, as string literals do.
    // The length ends at the first NUL.
    return {pos, int(qstrlen(bytes)), Fill::Literal, name, bytes};
}

Field blanks(int pos, int len)
{
    return {pos, len, Fill::Blanks};
}

Field text(int pos, int len, const char *name, const char *column)
{
    return {pos, len, Fill::Text, name, "", column};
}

Field cut(int pos, int len, const char *name, const char *column)
{
    return {pos, len, Fill::Cut, name, "", column};
}

Field zeros(int pos, int len, const char *name, const char *column)
{
    return {pos, len, Fill::Zeros, name, "", column};
}

Field right(int pos, int len, const char *name, const char *column)
{
    return {pos, len, Fill::Right, name, "", column};
}

const Field *RecordTable::find(const char *name) const
{
    for (const Field &f : fields)
        if (qstrcmp(f.name, name) == 0)
            return &f;
    return nullptr;
}

const Field &RecordTable::field(const char *name) const
{
    const Field *f = find(name);
    if (!f)
        qFatal("record %c has no field %s", type, name);
    return *f;
}

QByteArray write(const RecordTable &table, const std::function<QString(const QString &name)> &value, QString &error,
                 const std::function<QString(const QString &column)> &label)
{
    // If error is already set on entry, the record stays empty, though value is still called for
    // each field.
    Record r(table.type, error);
    for (const Field &f : table.fields) {
        QString v, name;
        if (f.fill != Fill::Literal && f.fill != Fill::Blanks) {
            v = value(QLatin1String(f.name));
            name = label ? label(f.columnName()) : f.columnName();
        }
        switch (f.fill) {
        case Fill::Literal:
            r.lit(f.pos, f.bytes);
            break;
        case Fill::Blanks:
            r.blanks(f.pos, f.len);
            break;
        case Fill::Text:
            r.text(f.pos, f.len, v, name);
            break;
        case Fill::Cut:
            r.first(f.pos, f.len, v, name);
            break;
        case Fill::Zeros:
            r.zeros(f.pos, f.len, v, name);
            break;
        case Fill::Right:
            r.right(f.pos, f.len, v, name);
            break;
        }
    }
    return r.finish();
}

// Each field starts where the previous one ends: 1 + 14 + 9 + 9 + 1864 + 1 = 1898.
const RecordTable &trailerRecord()
{
    // The counts of the file's V and M records, in the order the public writers of both files fill them.
    static const RecordTable z = {'Z', {
        literal(1, "Z"), blanks(2, 14), zeros(16, 9, "numero_v"), zeros(25, 9, "numero_m"), blanks(34, 1864),
        literal(1898, "A"),
    }};
    return z;
}

// v must already be filled up to position 1792 and must report into this same error string;
// otherwise a refusal in V would not stop the file.
QByteArray finishFile(const QByteArray &head, Record &v, const QString &finalBalance, const QString &column,
                      const QDate &date, QString &error, const std::function<QString()> &totalsMismatch)
{
    v.amount(1793, finalBalance, column);
    v.text(1808, 8, date.toString(QStringLiteral("ddMMyyyy")), QStringLiteral("data"));
    v.blanks(1816, 82);
    v.lit(1898, "A");
    const QByteArray recV = v.finish();

    // One form a file: one M, one V.
    const QByteArray recZ = write(trailerRecord(), [](const QString &) { return QStringLiteral("1"); }, error);

    // totalsMismatch returns an empty text when the totals agree. It runs only without earlier
    // errors because centsOf() turns a refused amount into 0, which would show up as a false
    // mismatch.
    if (error.isEmpty())
        error = totalsMismatch();
    return error.isEmpty() ? head + recV + recZ : QByteArray();
}

} // namespace fixedrecord
