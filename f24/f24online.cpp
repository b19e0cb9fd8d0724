/*
 * Turns one F24 and the paying body's row into fixed-width records, and writes finished bytes to
 * disk. build() first refuses a missing date, a missing birth date or a negative final balance,
 * then lays down the records A, M, V and Z in that order. Each is assembled by a Record, which
 * appends fields at stated positions. The records share one error text, so a single bad field
 * makes the whole result a refusal. writeFile() is a separate step and takes the bytes as they
 * are.
 */
#include "f24online.h"

#include "formats.h"

#include <QDate>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace f24online {

namespace {

// Bytes of a record without its CR LF. The four records of build() each close with an "A" at this
// position.
constexpr int RecordLength = 1898;
// The first value refused: it has 16 digits, so the largest amount accepted is 999999999999999
// cents.
constexpr qint64 AmountLimit = 1'000'000'000'000'000; // 15 digits of cents

QString tooLong(const QString &field, const QString &value, int length)
{
    return QStringLiteral("Il campo %1 (%2) è più lungo di %3 caratteri: file non creato.")
        .arg(field, value)
        .arg(length);
}

// Whole cents of an amount as typed; an empty text counts as 0. Refuses what is
// no number or has more than 15 digits of cents.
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
    // Checked before rescaling: a long whole part times 100 could overflow.
    qint64 unit = 1;
    // unit becomes 10 to the power of the scale, so that units / unit is the whole part: 125 at
    // scale 1 gives 125 / 10 = 12.
    for (int i = 0; i < d->scale(); ++i)
        unit *= 10;
    // A whole part below 10^13 can be multiplied by 100 and still fit 15 digits. A larger one is
    // not rescaled at all but replaced by the limit, which the next test refuses. 12,5 passes with
    // 12 and becomes 1250 cents.
    const qint64 c = qAbs(d->units()) / unit < AmountLimit / 100 ? d->rescaled(2).units() : AmountLimit;
    // Tests the absolute value, so the limit holds for negative amounts too; whether a negative
    // one is allowed is left to the caller.
    if (qAbs(c) >= AmountLimit) {
        *error = QStringLiteral("Importo troppo grande nel campo %1: \"%2\"").arg(field, text);
        return false;
    }
    *out = c;
    return true;
}

// One record, written strictly left to right: every piece names its starting
// position, so a layout slip stops the file instead of shifting the line.
// The first error wins and turns every later call into a no-op.
class Record
{
public:
    // The error text is held by reference and must outlive the record. Records given the same text
    // stop together: a failure in one silences those after it.
    Record(char type, QString &error) : m_type(type), m_error(error) {}

    void blanks(int pos, int len) { raw(pos, QByteArray(len, ' ')); }
    // Takes the bytes as given, with no padding and no code page check, so a literal must have the
    // exact width of its field. A wrong width shows at the next piece, or in finish().
    void lit(int pos, const QByteArray &bytes) { raw(pos, bytes); }

    // Left-aligned, blank-padded; a longer value is refused.
    void text(int pos, int len, const QString &v, const QString &field)
    {
        // leftJustified() pads but does not cut, so a value that is too long reaches put() at full
        // length and is refused there.
        put(pos, len, v.leftJustified(len, QLatin1Char(' ')), v, field);
    }
    // The first len characters, blank-padded: these fields are cut, never refused.
    void first(int pos, int len, const QString &v, const QString &field)
    {
        // Cut before put() sees it: the length test cannot fail, and a character beyond the cut
        // does not stop the file.
        put(pos, len, v.left(len).leftJustified(len, QLatin1Char(' ')), v, field);
    }
    // Right-aligned, zero-filled; a longer value is refused.
    void zeros(int pos, int len, const QString &v, const QString &field)
    {
        // An empty value becomes all zeros, and "8" in a field of two becomes "08".
        put(pos, len, v.rightJustified(len, QLatin1Char('0')), v, field);
    }
    // Right-aligned, blank-filled; a longer value is refused.
    void right(int pos, int len, const QString &v, const QString &field)
    {
        put(pos, len, v.rightJustified(len, QLatin1Char(' ')), v, field);
    }

    // Whole cents, 15 digits, zero-filled. Only balances may be negative.
    void amount(int pos, const QString &text, const QString &field)
    {
        qint64 c = 0;
        if (!cents(text, field, &c))
            return;
        if (c < 0)
            return fail(QStringLiteral("Importo negativo non ammesso nel campo %1: \"%2\"").arg(field, text));
        // Digits need no encoding and go in directly: 1250 cents are written as "000000000001250".
        lit(pos, QByteArray::number(c).rightJustified(15, '0'));
    }
    // Sign ("P", blank, "N") then the absolute balance.
    void balance(int pos, const QString &text, const QString &field)
    {
        qint64 c = 0;
        if (!cents(text, field, &c))
            return;
        // Sign and amount take 16 positions together: -1250 cents give "N000000000001250", a zero
        // balance gives a blank and 15 zeros.
        lit(pos, c > 0 ? "P" : c < 0 ? "N" : " ");
        lit(pos + 1, QByteArray::number(qAbs(c)).rightJustified(15, '0'));
    }

    void fail(const QString &message)
    {
        // Keeps the first message, which names the real cause.
        if (m_error.isEmpty())
            m_error = message;
    }

    // The record with CR LF, or nothing when anything went wrong.
    QByteArray finish()
    {
        // Catches a record that ends short, since raw() already stops one that grows too long. The
        // position reported is the first one missing.
        if (m_error.isEmpty() && m_line.size() != RecordLength)
            layoutError(m_line.size() + 1);
        return m_error.isEmpty() ? m_line + "\r\n" : QByteArray();
    }

private:
    bool cents(const QString &text, const QString &field, qint64 *out)
    {
        // The order matters: after an earlier error amountCents() is not called, so it cannot
        // replace the message.
        return m_error.isEmpty() && amountCents(text, field, out, &m_error);
    }

    void put(int pos, int len, const QString &padded, const QString &value, const QString &field)
    {
        if (!m_error.isEmpty())
            return;
        // The callers pad to at least len, so past this test the text has exactly len units.
        if (padded.size() > len)
            return fail(tooLong(field, value, len));
        // Made anew for each field, so an error state cannot carry over to the next one.
        QStringEncoder enc("Windows-1252");
        QStringDecoder dec("Windows-1252");
        if (!enc.isValid() || !dec.isValid())
            return fail(QStringLiteral("La codifica Windows-1252 non è disponibile: file non creato."));
        const QByteArray bytes = enc.encode(padded);
        // A character the code page lacks comes back changed (or flagged): refuse it.
        const QString back = dec.decode(bytes);
        // The byte count is tested as well: a field with more or fewer bytes than positions would
        // shift all that follows.
        if (enc.hasError() || dec.hasError() || back != padded || bytes.size() != len) {
            QString bad;
            // Looks for the first character that came back different, to name it in the message.
            // One stored as a surrogate pair is taken whole, as two units.
            for (int i = 0; i < padded.size() && bad.isEmpty(); ++i)
                if (i >= back.size() || back.at(i) != padded.at(i))
                    bad = padded.mid(i, padded.at(i).isHighSurrogate() ? 2 : 1);
            return fail(QStringLiteral("Il campo %1 contiene un carattere non ammesso nel file (%2): file non creato.")
                            .arg(field, bad));
        }
        raw(pos, bytes);
    }

    void raw(int pos, const QByteArray &bytes)
    {
        if (!m_error.isEmpty())
            return;
        // Positions count from 1, so a record holding n bytes accepts only a piece that names n +
        // 1. A gap and an overlap both fail, and nothing is written past the record's end.
        if (m_line.size() != pos - 1 || m_line.size() + bytes.size() > RecordLength)
            return layoutError(pos);
        m_line += bytes;
    }

    void layoutError(int pos)
    {
        // Stops a debug build on the spot; where asserts are compiled out, the message below
        // refuses the file instead.
        Q_ASSERT_X(false, "f24online", "record layout slip");
        fail(QStringLiteral("Errore interno nel tracciato del record %1 alla posizione %2: file non creato.")
                 .arg(QLatin1Char(m_type))
                 .arg(pos));
    }

    char m_type;
    QString &m_error;
    QByteArray m_line;
};

} // namespace

// form gives the text of an entry by its column name, and ente is read with lower-case keys. On
// success the result's message is empty; on a refusal its bytes are.
Result build(const std::function<QString(const QString &column)> &form, const QVariantMap &ente)
{
    const auto &f = form;
    // Adds the line number to the column name: fn("er_trib", 3) reads er_trib3. col() builds the
    // same name for the error messages.
    const auto fn = [&](const char *column, int n) { return form(QLatin1String(column) + QString::number(n)); };
    const auto e = [&](const char *column) {
        const QVariant v = ente.value(QLatin1String(column));
        // A null and a missing column both read as empty text, which the fields then pad with
        // blanks or zeros.
        return v.isNull() ? QString() : v.toString();
    };
    const auto refuse = [](const QString &message) { return Result{QByteArray(), message}; };
    const auto col = [](const char *column, int n) { return QLatin1String(column) + QString::number(n); };

    // Reads the pattern that F24Form::setDate() writes. Both dates are settled before the records
    // begin, because an invalid date formats to an empty text, which text() would pad with blanks
    // instead of refusing.
    const QDate data = QDate::fromString(f(QStringLiteral("data")), QStringLiteral("dd/MM/yyyy"));
    if (!data.isValid())
        return refuse(QStringLiteral("Data F24 mancante: file non creato."));
    const QVariant dnascValue = ente.value(QStringLiteral("dnasc_dir"));
    const QDate dnasc = dnascValue.isNull() ? QDate() : dnascValue.toDate();
    if (!dnasc.isValid())
        return refuse(QStringLiteral("Data di nascita del dirigente mancante: file non creato."));

    // Shared by the four records. It is still empty when the first one starts, since a failure of
    // the call below returns at once.
    QString error;
    qint64 totGen = 0;
    if (!amountCents(f(QStringLiteral("tot_gen")), QStringLiteral("tot_gen"), &totGen, &error))
        return refuse(error);
    // Zero passes, so a form whose credits equal its debits still gives a file.
    if (totGen < 0)
        return refuse(QStringLiteral("Il saldo finale è negativo: un F24 a debito negativo non può essere versato. "
                                     "File non creato."));

    const QString cf = e("cf");

    // Each position is the previous one plus the previous width: cf takes 16 from 23, so the
    // blanks follow at 39. A change of one width moves all later positions and must be made up
    // elsewhere, or the closing "A" misses 1898.
    Record a('A', error);
    a.lit(1, "A              F24A014");
    a.text(23, 16, cf, "cf");
    a.blanks(39, 24);
    a.blanks(63, 20);
    a.blanks(83, 1);
    a.lit(84, "00000000");
    a.blanks(92, 40);
    a.blanks(132, 2);
    a.blanks(134, 40);
    a.blanks(174, 2);
    a.blanks(176, 35);
    a.lit(211, "00000");
    // denom, comune and indir are cut to their widths, so a long name does not stop the file; pr
    // and cap are refused when too long.
    a.first(216, 60, e("denom"), "denom");
    a.blanks(276, 40);
    a.blanks(316, 2);
    a.blanks(318, 35);
    a.lit(353, "00000");
    a.first(358, 40, e("comune"), "comune");
    a.text(398, 2, e("pr"), "pr");
    a.first(400, 35, e("indir"), "indir");
    a.zeros(435, 5, e("cap"), "cap");
    a.blanks(440, 1);
    a.blanks(441, 81);
    a.lit(522, "001");
    a.lit(525, "001");
    a.blanks(528, 1370);
    a.lit(1898, "A");
    // Left empty by a failure. The error is looked at once, after the last record, because the
    // remaining calls do nothing by then.
    const QByteArray recA = a.finish();

    Record m('M', error);
    m.lit(1, "M");
    m.text(2, 16, cf, "cf");
    m.lit(18, "00000001");
    m.blanks(26, 64);
    m.blanks(90, 1);
    m.lit(91, "E01"); // 91 "E", 92 "0", 93 "1"
    m.text(94, 16, e("cf_dirigente"), "cf_dirigente");
    m.lit(110, "1");
    m.text(111, 24, e("cogn_dir"), "cogn_dir");
    m.text(135, 20, e("nome_dir"), "nome_dir");
    m.text(155, 1, e("sesso_dir"), "sesso_dir");
    // Eight digits without separators: 5 March 1960 becomes "05031960".
    m.text(156, 8, dnasc.toString(QStringLiteral("ddMMyyyy")), "dnasc_dir");
    m.text(164, 40, e("cnasc_dir"), "cnasc_dir");
    m.text(204, 2, e("prnasc_dir"), "prnasc_dir");
    m.text(206, 40, e("comres"), "comres");
    m.text(246, 2, e("prres"), "prres");
    m.zeros(248, 5, e("capres"), "capres");
    m.text(253, 35, e("indres"), "indres");
    m.first(288, 40, e("comune"), "comune");
    m.text(328, 2, e("pr"), "pr");
    m.zeros(330, 5, e("cap"), "cap");
    m.first(335, 35, e("indir"), "indir");
    m.first(370, 12, e("tel"), "tel");
    m.blanks(382, 100);
    m.lit(482, "00000000");
    m.blanks(490, 28);
    m.first(518, 55, e("denom"), "denom");
    const QString cid = e("cid_ente");
    m.text(573, 2, cid, "cid_ente");
    // Padding makes an empty and a blank cid_ente alike: for both the next 16 positions stay
    // blank, and for other values they repeat cf. Either branch must fill 575 to 590, since the
    // next piece starts at 591.
    if (cid.leftJustified(2, QLatin1Char(' ')) == QLatin1String("  "))
        m.blanks(575, 16);
    else
        m.right(575, 16, cf, "cf");
    m.blanks(591, 1218);
    m.text(1809, 60, e("mail"), "mail");
    m.lit(1869, "EURO");
    // Formatted from the cents already checked, not copied as typed, and left-aligned with blanks,
    // unlike the zero-filled amounts of record V.
    m.text(1873, 15, formats::formatAmount(Decimal(totGen, 2), true), "tot_gen");
    m.text(1888, 10, data.toString(QStringLiteral("dd-MM-yyyy")), "data");
    m.lit(1898, "A");
    const QByteArray recM = m.finish();

    Record v('V', error);
    // Debit total, credit total, sign and balance close every section.
    const auto totals = [&](int pos, const char *debit, const char *credit, const char *saldo) {
        // Takes 15 + 15 + 16 = 46 positions: called at 427 it ends at 472, and the next section
        // starts at 473. Only the balance accepts a negative value.
        v.amount(pos, f(QLatin1String(debit)), debit);
        v.amount(pos + 15, f(QLatin1String(credit)), credit);
        v.balance(pos + 30, f(QLatin1String(saldo)), saldo);
    };
    v.lit(1, "V");
    v.text(2, 16, cf, "cf");
    v.lit(18, "00000001");
    v.blanks(26, 64);
    v.lit(90, "3");
    // Six lines of 56 positions, 91 to 426. Empty lines are written too, as blanks and zeros,
    // because the sections after them have fixed places.
    for (int n = 1; n <= 6; ++n) { // Erario
        const int p = 91 + (n - 1) * 56;
        v.text(p, 4, fn("er_trib", n), col("er_trib", n));
        v.text(p + 4, 4, fn("er_mese", n), col("er_mese", n));
        v.zeros(p + 8, 4, fn("er_anno", n), col("er_anno", n));
        // er_couff and er_coatto exist once per form and go into the first line; the other lines
        // fill the same 14 positions with 3 blanks and 11 zeros.
        if (n == 1) {
            v.text(p + 12, 3, f(QStringLiteral("er_couff")), "er_couff");
            v.zeros(p + 15, 11, f(QStringLiteral("er_coatto")), "er_coatto");
        } else {
            v.blanks(p + 12, 3);
            v.lit(p + 15, "00000000000");
        }
        v.amount(p + 26, fn("er_imp", n), col("er_imp", n));
        v.amount(p + 41, fn("er_impc", n), col("er_impc", n));
    }
    totals(427, "er_tot", "er_totc", "er_saldo");
    // Four lines of 67 positions, 473 to 740.
    for (int n = 1; n <= 4; ++n) { // INPS
        const int p = 473 + (n - 1) * 67;
        v.zeros(p, 4, fn("inps_sede", n), col("inps_sede", n));
        v.text(p + 4, 4, fn("inps_contr", n), col("inps_contr", n));
        v.text(p + 8, 17, fn("inps_matr", n), col("inps_matr", n));
        v.zeros(p + 25, 2, fn("inps_dam", n), col("inps_dam", n));
        v.zeros(p + 27, 4, fn("inps_daa", n), col("inps_daa", n));
        v.lit(p + 31, "000000"); // the to-period is never written
        v.amount(p + 37, fn("inps_imp", n), col("inps_imp", n));
        v.amount(p + 52, fn("inps_impc", n), col("inps_impc", n));
    }
    totals(741, "inps_tot", "inps_totc", "inps_saldo");
    // Four lines of 44 positions, 787 to 962. The region entry is cut to its code because zeros()
    // would refuse the longer text with the name.
    for (int n = 1; n <= 4; ++n) { // Regions
        const int p = 787 + (n - 1) * 44;
        v.zeros(p, 2, fn("reg_cod", n).left(2), col("reg_cod", n)); // "08 - LAZIO" -> "08"
        v.text(p + 2, 4, fn("reg_trib", n), col("reg_trib", n));
        v.text(p + 6, 4, fn("reg_mese", n), col("reg_mese", n));
        v.zeros(p + 10, 4, fn("reg_anno", n), col("reg_anno", n));
        v.amount(p + 14, fn("reg_imp", n), col("reg_imp", n));
        v.amount(p + 29, fn("reg_impc", n), col("reg_impc", n));
    }
    totals(963, "reg_tot", "reg_totc", "reg_saldo");
    // Four lines of 68 positions, 1009 to 1280.
    for (int n = 1; n <= 4; ++n) { // Local taxes
        const int p = 1009 + (n - 1) * 68;
        v.text(p, 4, fn("ici_cod", n), col("ici_cod", n));
        v.lit(p + 4, "0000");
        v.lit(p + 8, "000");
        if (n == 1)
            v.amount(p + 11, f(QStringLiteral("ici_detr")), "ici_detr");
        else
            v.lit(p + 11, QByteArray(15, '0'));
        v.text(p + 26, 4, fn("ici_trib", n), col("ici_trib", n));
        v.text(p + 30, 4, fn("ici_mese", n), col("ici_mese", n));
        v.zeros(p + 34, 4, fn("ici_anno", n), col("ici_anno", n));
        v.amount(p + 38, fn("ici_imp", n), col("ici_imp", n));
        v.amount(p + 53, fn("ici_impc", n), col("ici_impc", n));
    }
    totals(1281, "ici_tot", "ici_totc", "ici_saldo");
    // Three lines of 52 positions, 1327 to 1482.
    for (int n = 1; n <= 3; ++n) { // INAIL
        const int p = 1327 + (n - 1) * 52;
        v.zeros(p, 5, fn("inail_cod", n), col("inail_cod", n));
        v.zeros(p + 5, 8, fn("inail_pos", n), col("inail_pos", n));
        v.zeros(p + 13, 2, fn("inail_cc", n), col("inail_cc", n));
        v.zeros(p + 15, 6, fn("inail_n", n), col("inail_n", n));
        // Blank when empty, whereas the number fields before it turn to zeros.
        v.right(p + 21, 1, fn("inail_caus", n), col("inail_caus", n));
        v.amount(p + 22, fn("inail_imp", n), col("inail_imp", n));
        v.amount(p + 37, fn("inail_impc", n), col("inail_impc", n));
    }
    totals(1483, "inail_tot", "inail_totc", "inail_saldo");
    v.zeros(1529, 4, f(QStringLiteral("inail_ce")), "inail_ce"); // Other social-security bodies
    // Two lines of 60 positions, 1533 to 1652, after the one inail_ce that serves both.
    for (int n = 1; n <= 2; ++n) {
        const int p = 1533 + (n - 1) * 60;
        v.text(p, 5, fn("inail_cs", n), col("inail_cs", n));
        v.text(p + 5, 4, fn("inail_contr", n), col("inail_contr", n));
        v.zeros(p + 9, 9, fn("inail_cp", n), col("inail_cp", n));
        v.zeros(p + 18, 2, fn("inail_dam", n), col("inail_dam", n));
        v.zeros(p + 20, 4, fn("inail_daa", n), col("inail_daa", n));
        v.zeros(p + 24, 2, fn("inail_am", n), col("inail_am", n));
        v.zeros(p + 26, 4, fn("inail_aa", n), col("inail_aa", n));
        v.amount(p + 30, fn("inail_imp2", n), col("inail_imp2", n));
        v.amount(p + 45, fn("inail_impc2", n), col("inail_impc2", n));
    }
    totals(1653, "inail_tot2", "inail_totc2", "inail_saldo2");
    v.blanks(1699, 94);
    // The final balance again, here as 15 digits of cents, where record M has it as a formatted
    // amount.
    v.amount(1793, f(QStringLiteral("tot_gen")), "tot_gen");
    v.text(1808, 8, data.toString(QStringLiteral("ddMMyyyy")), "data");
    v.blanks(1816, 82);
    v.lit(1898, "A");
    const QByteArray recV = v.finish();

    // Holds nothing from the form or the paying body, only fixed counters and blanks.
    Record z('Z', error);
    z.lit(1, "Z");
    z.blanks(2, 14);
    z.lit(16, "000000001");
    z.lit(25, "000000001");
    z.blanks(34, 1864);
    z.lit(1898, "A");
    const QByteArray recZ = z.finish();

    // Without this test a failed record would simply be absent from the joined bytes, because
    // finish() returns nothing for it.
    if (!error.isEmpty())
        return refuse(error);
    // Four records of 1898 bytes, each with CR LF, make 7600 bytes.
    return Result{recA + recM + recV + recZ, QString()};
}

bool writeFile(const QString &path, const QByteArray &bytes, QString *error)
{
    // QSaveFile writes to a temporary file and puts it in place of the target at commit(), so a
    // failure leaves an existing file as it was.
    QSaveFile out(path);
    bool ok = out.open(QIODevice::WriteOnly);
    // A short write counts as a failure, and the temporary file is given up.
    if (ok && out.write(bytes) != bytes.size()) {
        ok = false;
        out.cancelWriting();
    }
    ok = ok && out.commit();
    // error may be null when the caller wants only the outcome.
    if (!ok && error)
        *error = out.errorString();
    return ok;
}

} // namespace f24online
