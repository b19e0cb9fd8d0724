/*
 * Reads back an F24 or F24 EP file for electronic filing from its bytes and returns a list of
 * findings, each with its record, position and an Italian text. The bytes are first cut into
 * records, then the records are put in order, with each M paired to the V that follows it; the
 * kind of file picks the tables by which header, forms and trailer are read. The passes share the
 * record list, the M/V pairs pointing into it and the counts, so cutting and pairing must come
 * first. Amounts travel as optional cents: one that can't be read is reported where it stands and
 * then counts as unknown, so that it doesn't raise further findings in the sums built on it.
 */
#include "telematiccheck.h"

#include "checkdigits.h"
#include "cp1252.h"
#include "f24eplines.h"
#include "f24eponline.h"
#include "f24online.h"
#include "fixedrecord.h"
#include "formats.h"

#include <QDate>

#include <algorithm>
#include <optional>
#include <tuple>

namespace telematiccheck {

QString Finding::line() const
{
    // The text goes in last: it may quote bytes of the file, and a "%2" among them would be taken
    // for a placeholder by an arg that came after it.
    return QStringLiteral("record %1 position %2: %3").arg(record).arg(position).arg(text);
}

namespace {

// Characters of a record without its line end; also the position of the closing "A".
constexpr int Length = fixedrecord::RecordLength;
// Past this many, one record's bad characters are counted, not listed: a binary file
// would otherwise give a line per byte.
constexpr int CharactersListed = 10;

// With Unknown there is no table to read by: only the cutting, the order of the records and the
// trailer are judged.
enum class Kind { Unknown, F24, F24Ep };

using fixedrecord::Field;
using fixedrecord::Fill;
using fixedrecord::RecordTable;

// Any kind but F24Ep gives the F24 table, so callers leave Unknown out beforehand.
const RecordTable &headerTable(Kind kind)
{
    return kind == Kind::F24Ep ? f24eponline::headerRecord() : f24online::headerRecord();
}

// What a table writes up to and with the supply code, all of it fixed: the header
// that tells the kind of file.
QByteArray header(const RecordTable &a)
{
    // For the F24 EP this gives 22 bytes: "A", 14 blanks and the 7 characters of the supply code
    // from position 16. The fields are joined in table order with no regard to gaps, so up to the
    // code they must be listed by position and follow on from each other.
    const Field &code = a.field("codice_fornitura");
    QByteArray out;
    for (const Field &f : a.fields)
        if (f.pos <= code.pos)
            out += f.fill == Fill::Literal ? QByteArray(f.bytes) : QByteArray(f.len, ' ');
    return out;
}

// Bytes of the file as a finding quotes them: Windows-1252, control characters as "?"
// so a finding stays one line.
QString shown(const QByteArray &bytes)
{
    // Decoding comes first, so that the control characters are recognised by their Unicode
    // category rather than by byte value.
    QString s = cp1252::decode(bytes);
    for (QChar &c : s)
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char('?');
    return s;
}

// One line of the file. Positions count from 1, as in the record tables. Reading past the end of a
// short record gives fewer bytes or none, but code that indexes the data directly, such as the
// form type at index 89, needs a whole record.
struct Record {
    int number;
    QByteArray data; // without the line end
    bool whole;      // exactly 1,898 characters: positions can be trusted
    // The data can be empty: a file whose last byte is a CR with no LF after it leaves a record
    // with nothing in it.
    char type() const { return data.isEmpty() ? '\0' : data.at(0); }
    QByteArray at(int pos, int len) const { return data.mid(pos - 1, len); }
    QString text(int pos, int len) const { return shown(at(pos, len)); }
    QByteArray at(const Field &f) const { return at(f.pos, f.len); }
    QString text(const Field &f) const { return text(f.pos, f.len); }
};

// The F24 EP writer formats record M's balance with this same formatAmount call, which is why form
// can compare M's text with this one character by character.
QString euro(qint64 cents)
{
    return formats::formatAmount(Decimal(cents, 2), true);
}

// Takes the byte unsigned: as a signed char, everything from 0x80 up would be negative and fail
// the first test, so an accented letter such as 0xE0 would be refused.
bool printable(uchar c)
{
    // Control characters, DEL, and the five bytes Windows-1252 leaves undefined.
    return c >= 0x20 && c != 0x7F && c != 0x81 && c != 0x8D && c != 0x8F && c != 0x90 && c != 0x9D;
}

// Serves one file and one run: run adds to the members without clearing them, so a second call
// would count the records twice.
class Checker
{
public:
    // Neither argument is copied: both must last until run returns. Without rules the lines of an
    // F24 are not judged by the authority's tables.
    Checker(const QByteArray &file, const Rules *rules) : m_file(file), m_rules(rules) {}

    QList<Finding> run()
    {
        split();
        // A file of nothing but empty lines ends here too, since those give a finding each but no
        // record.
        if (m_records.isEmpty()) {
            add(1, 1, QStringLiteral("il file è vuoto"));
            return m_out;
        }
        // Fills the pairs and the counts that the steps below read. From here on the record list
        // must not grow, as the pairs point into it.
        order();
        const Kind kind = fileKind();
        if (kind != Kind::Unknown) {
            headerRecord(kind);
            for (int k = 0; k < m_forms.size(); ++k)
                form(kind, k + 1, *m_forms.at(k).first, *m_forms.at(k).second);
        }
        // Done for an unknown kind as well: the trailer has one table for both kinds.
        trailer();
        // The passes add findings out of file order, the trailer's and each form's after those of
        // the cutting. A stable sort keeps findings at the same place in the order they were made.
        std::stable_sort(m_out.begin(), m_out.end(), [](const Finding &a, const Finding &b) {
            return a.record != b.record ? a.record < b.record : a.position < b.position;
        });
        return m_out;
    }

private:
    void add(int record, int pos, const QString &text) { m_out << Finding{record, pos, text}; }
    // The record's number is its line in the file, not its index in the record list.
    void add(const Record &r, int pos, const QString &text) { add(r.number, pos, text); }

    // Records end at each line feed; each must be 1,898 characters closed by CR LF.
    void split()
    {
        int start = 0;
        while (start < m_file.size()) {
            // Without a further LF the rest of the file is the last record, and it is still read
            // in full.
            const int lf = m_file.indexOf('\n', start);
            QByteArray line = lf < 0 ? m_file.mid(start) : m_file.mid(start, lf - start);
            const bool cr = line.endsWith('\r');
            if (cr)
                line.chop(1);
            // The number counts empty lines too, so it can run ahead of the record's index. The
            // length is taken once the CR is off, hence 1,898 and not 1,899.
            Record r{++m_lines, line, line.size() == Length};
            // After a final LF the start equals the file's size and the loop ends, so a last
            // record that is closed properly leaves no empty one behind it.
            start = lf < 0 ? m_file.size() : lf + 1;
            // An empty line (often a last one) is said once and is no record.
            if (line.isEmpty() && lf >= 0) {
                add(r, 1, QStringLiteral("riga vuota: il file non ne deve contenere"));
                continue;
            }
            if (lf < 0)
                add(r, line.size() + 1, QStringLiteral("il record non termina con CR LF"));
            else if (!cr)
                add(r, line.size() + 1, QStringLiteral("il record termina con LF senza CR"));
            // Points at the first missing or first surplus character: a record of 1,000 is
            // reported at 1,001, one of 2,000 at 1,899.
            if (!r.whole)
                add(r, std::min<int>(line.size(), Length) + 1,
                    QStringLiteral("record di %1 caratteri: devono essere %2").arg(line.size()).arg(Length));
            int bad = 0;
            bool loneCr = false;
            for (int i = 0; i < line.size(); ++i) {
                const uchar c = uchar(line.at(i));
                // The CR of a CR LF pair is already off, so a CR met here lies inside the record.
                if (printable(c))
                    continue;
                // Lines closed by CR alone read as one long record: say it once, not per line.
                if (c == '\r') {
                    if (!loneCr)
                        add(r, i + 1, QStringLiteral("ritorno a capo (CR) senza LF: le righe devono finire con CR LF"));
                    loneCr = true;
                    continue;
                }
                if (++bad <= CharactersListed)
                    add(r, i + 1, QStringLiteral("carattere non ammesso nel file (byte 0x%1)")
                                      .arg(QString::number(c, 16).rightJustified(2, QLatin1Char('0')).toUpper()));
            }
            // With 13 bad characters 10 are listed and this line says 3 more. It sits at the
            // record's last position, so the sort leaves it after those listed.
            if (bad > CharactersListed)
                add(r, line.size(), QStringLiteral("altri %1 caratteri non ammessi nel record").arg(bad - CharactersListed));
            // Judged on whole records only: in a short or long one the last position says nothing,
            // and its length has been reported.
            if (r.whole && r.data.at(Length - 1) != 'A')
                add(r, Length, QStringLiteral("alla posizione %1 ci vuole \"A\"").arg(Length));
            // Records of the wrong length are kept as well: their type still counts for the order
            // and for the trailer's numbers.
            m_records << r;
        }
    }

    // A, then each form as M followed by its V, then Z.
    void order()
    {
        const Record &first = m_records.first();
        const Record &last = m_records.last();
        if (first.type() != 'A')
            add(first, 1, QStringLiteral("il file deve cominciare con il record A"));
        if (m_records.size() == 1 || last.type() != 'Z')
            add(last, 1, QStringLiteral("il file deve finire con il record Z"));
        // The M still waiting for its V; null when none is open.
        const Record *pendingM = nullptr;
        for (int i = 0; i < m_records.size(); ++i) {
            const Record &r = m_records.at(i);
            const bool isLast = i == m_records.size() - 1;
            // Only an A in first place is passed over. Any other first record goes through the
            // switch like the rest, so a file that opens with M still gets its form checked.
            if (i == 0 && r.type() == 'A')
                continue;
            switch (r.type()) {
            case 'M':
                // In M, M, V the first M is the one without a V; the second takes its place and is
                // paired.
                if (pendingM)
                    add(*pendingM, 1, QStringLiteral("record M senza il suo record V"));
                pendingM = &r;
                break;
            case 'V':
                // Only two whole records make a form to check, because the form's methods read at
                // fixed positions without testing the length. If either is not whole the pair is
                // left out with no finding here: its length has been reported already.
                if (!pendingM)
                    add(r, 1, QStringLiteral("record V senza il record M che lo precede"));
                else if (pendingM->whole && r.whole)
                    m_forms << qMakePair(pendingM, &r);
                // Closed even when the pair was left out, so the M isn't reported as lacking its V
                // too.
                pendingM = nullptr;
                break;
            case 'Z':
                if (!isLast)
                    add(r, 1, QStringLiteral("record Z fuori posto: chiude il file"));
                break;
            case 'A':
                add(r, 1, QStringLiteral("record A fuori posto: apre il file"));
                break;
            default:
                add(r, 1, QStringLiteral("tipo di record sconosciuto \"%1\"").arg(shown(r.at(1, 1))));
            }
            // Each M and V counts, whole or not, paired or not, since the trailer states how many
            // records there are and not how many are sound.
            if (r.type() == 'M')
                ++m_mCount;
            if (r.type() == 'V')
                ++m_vCount;
        }
        // An M still open when the records run out; the loop only notices one when another M
        // follows.
        if (pendingM)
            add(*pendingM, 1, QStringLiteral("record M senza il suo record V"));
        if (m_mCount == 0 && m_vCount == 0)
            add(m_records.first(), 1, QStringLiteral("il file non contiene alcun modello (record M e V)"));
    }

    // By the header; by the first form's type when the header is not one of the two.
    Kind fileKind()
    {
        // A recognised header settles the kind, even if a form carries another type: the form's
        // own check then reports that type.
        const Record &a = m_records.first();
        if (a.type() == 'A' && a.whole) {
            for (const Kind k : {Kind::F24, Kind::F24Ep}) {
                const QByteArray h = header(headerTable(k));
                if (a.at(1, h.size()) == h)
                    return k;
            }
            // With neither header matching, the finding is made and the search goes on to the
            // first form, so that the rest of the file can still be read.
            const Field &f24 = headerTable(Kind::F24).field("codice_fornitura");
            const Field &ep = headerTable(Kind::F24Ep).field("codice_fornitura");
            add(a, f24.pos, QStringLiteral("intestazione \"%1\" sconosciuta: attesa %2 (F24) o %3 (F24 EP)")
                                .arg(a.text(f24), QLatin1String(f24.bytes), QLatin1String(ep.bytes)));
        }
        if (m_forms.isEmpty())
            return Kind::Unknown;
        // Index 89 is position 90, the form type. It can be read directly because only whole
        // records are paired.
        const char type = m_forms.first().second->data.at(89);
        return type == 'D' ? Kind::F24Ep : (type == 'A' || type == '3') ? Kind::F24 : Kind::Unknown;
    }

    void headerRecord(Kind kind)
    {
        // A first record that is not an A, or not whole, has had its finding already, and its
        // fields would be read at the wrong places.
        const Record &a = m_records.first();
        if (a.type() != 'A' || !a.whole)
            return;
        // The kind may have been told from a form rather than from this header. The supply code is
        // then not reported twice, because it is a named field and fixedValues skips those.
        const RecordTable &t = headerTable(kind);
        taxCode(a, t.field("cf"), QStringLiteral("Codice fiscale del mittente"));
        fixedValues(a, t);
    }

    // A record's fixed values. A named one is judged where it is read; the closing
    // "A" is judged for every record.
    void fixedValues(const Record &r, const RecordTable &t)
    {
        // In the F24 EP's M, for instance, the "E" at 91 has no name and is compared here, while
        // the bank code of the treasury account has one and is judged in f24EpForm.
        for (const Field &f : t.fields)
            if (f.fill == Fill::Literal && !*f.name && f.pos != Length && r.at(f) != f.bytes)
                add(r, f.pos, QStringLiteral("\"%1\" al posto del valore fisso \"%2\"").arg(r.text(f), QLatin1String(f.bytes)));
    }

    void trailer()
    {
        // With fewer than two records, or a last one that is not a whole Z, there is nothing to
        // read the numbers from, and order or split has said so.
        const Record &z = m_records.last();
        if (m_records.size() < 2 || z.type() != 'Z' || !z.whole)
            return;
        const RecordTable &t = fixedrecord::trailerRecord();
        const std::tuple<const Field &, char, int> counts[] = {{t.field("numero_v"), 'V', m_vCount},
                                                               {t.field("numero_m"), 'M', m_mCount}};
        // Compares the stated numbers with those counted in order: a Z stating 3 V records in a
        // file with 2 gives a finding at that number's position.
        for (const auto &[f, kind, actual] : counts) {
            const int pos = f.pos;
            const QByteArray stated = z.at(f);
            // Must come before toInt, which gives 0 for what is not a number: a blank field would
            // otherwise read as a stated count of zero.
            if (!digits(stated))
                add(z, pos, QStringLiteral("numero di record %1 \"%2\" non numerico").arg(QLatin1Char(kind)).arg(shown(stated)));
            else if (stated.toInt() != actual)
                add(z, pos, QStringLiteral("il record Z dichiara %1 record %2, il file ne contiene %3")
                                .arg(stated.toInt())
                                .arg(QLatin1Char(kind))
                                .arg(actual));
        }
        fixedValues(z, t);
    }

    // Plain ASCII digits only: a sign, a blank or a point fails, and so does an empty value, which
    // all_of alone would accept.
    static bool digits(const QByteArray &s)
    {
        return !s.isEmpty() && std::all_of(s.cbegin(), s.cend(), [](char c) { return c >= '0' && c <= '9'; });
    }

    // An amount is 15 digits of cents with zeros in front: "000000000123450" is 123450 cents.
    // Blanks are reported, not taken as zero. Fifteen digits always fit in a qint64.
    std::optional<qint64> amount(const Record &r, int pos)
    {
        const QByteArray s = r.at(pos, 15);
        if (!digits(s)) {
            add(r, pos, QStringLiteral("importo \"%1\" non numerico").arg(shown(s)));
            return std::nullopt;
        }
        return s.toLongLong();
    }

    // True when the code passes its check. A field of 11 holds only a numeric code.
    bool taxCode(const Record &r, const Field &f, const QString &label)
    {
        // The result also tells form whether the codes of M and V are fit to be compared with each
        // other.
        const QString code = r.text(f);
        const QString finding = f.len == 11 ? checkdigits::numericTaxCodeFinding(label, code)
                                            : checkdigits::taxCodeFinding(label, code);
        if (!finding.isEmpty())
            add(r, f.pos, finding);
        return finding.isEmpty();
    }

    // A running sum that stays unknown once one of its amounts is.
    static void addTo(std::optional<qint64> &sum, std::optional<qint64> value)
    {
        // 100, then an unknown, then 50 gives unknown and not 150. The sum must therefore start
        // from 0: started empty, it would stay unknown whatever was added.
        sum = sum && value ? std::optional<qint64>(*sum + *value) : std::nullopt;
    }

    // A stated total against the one its lines give; false when they differ.
    bool total(const Record &r, int pos, std::optional<qint64> stated, std::optional<qint64> computed, const QString &what)
    {
        // An unknown figure counts as agreeing, because its unreadable amount has already been
        // reported. True therefore means "no difference found", not "verified".
        if (!stated || !computed || *stated == *computed)
            return true;
        add(r, pos, QStringLiteral("%1 %2: le righe danno %3").arg(what, euro(*stated), euro(*computed)));
        return false;
    }

    // A stated balance against its stated totals. One damaged figure makes one finding:
    // a balance is judged only against totals that agree with their lines, and one
    // found wrong is not added up again into the final balance (nothing: unknown).
    // The totals are passed as they were read (either unknown: nothing to judge by).
    std::optional<qint64> soundBalance(const Record &v, int pos, std::optional<qint64> stated,
                                       std::optional<qint64> debitTotal, std::optional<qint64> creditTotal,
                                       bool totalsSound)
    {
        // With nothing firm to judge by, the balance is passed on as stated.
        if (!stated || !debitTotal || !creditTotal || !totalsSound)
            return stated;
        // Both totals are known at this point, so the zeros are never used.
        const qint64 given = stated.value_or(0), computed = debitTotal.value_or(0) - creditTotal.value_or(0);
        if (given == computed)
            return stated;
        // With debit 5000 and credit 8000 the balance is -3000: a stated +3000 has the right
        // figure under the wrong sign, a stated 2500 is wrong altogether. Two zeros never get
        // here, being equal.
        if (given == -computed)
            add(v, pos, QStringLiteral("segno \"%1\" errato: debito meno credito fa %2").arg(v.text(pos, 1), euro(computed)));
        else
            add(v, pos, QStringLiteral("saldo %1: debito meno credito fa %2").arg(euro(given), euro(computed)));
        // Unknown, so that the caller doesn't carry the wrong figure on into the final balance.
        return std::nullopt;
    }

    // The format's length is also the number of characters read, so it must spell out each one:
    // "ddMMyyyy" reads 8, "dd-MM-yyyy" reads 10. A day that doesn't exist, such as 31 February, is
    // reported, and the invalid date is returned for the caller to test.
    QDate date(const Record &r, int pos, const QString &format, const QString &what)
    {
        const QString text = r.text(pos, format.size());
        const QDate d = QDate::fromString(text, format);
        if (!d.isValid())
            add(r, pos, QStringLiteral("%1 \"%2\" non valida").arg(what, text));
        return d;
    }

    // Record M of the form's kind. An F24 of unknown form type is read as the current
    // layout: what is judged before the type sits alike in both.
    static const RecordTable &payerTable(Kind kind, const Record &v)
    {
        // V's type decides M's layout, so V must be whole here too.
        if (kind == Kind::F24Ep)
            return f24eponline::payerRecord();
        return f24online::payerRecord(v.data.at(89) == '3' ? f24online::Layout::Type3 : f24online::Layout::A);
    }

    // Checks what both kinds of form share and leaves the sections to f24Form or f24EpForm, which
    // return the final balance that M's copy is then held against. Both records must be whole, as
    // order sees to when it pairs them.
    void form(Kind kind, int k, const Record &m, const Record &v)
    {
        const RecordTable &payer = payerTable(kind, v);
        // V opens as M does: type, the body's tax code, the form's progressive number.
        const Field &number = payer.field("progressivo");
        // Compared as bytes with the zeros in front: for the first form a field of 8 must read
        // "00000001", and a 1 padded with blanks is reported.
        const QByteArray progressive = QByteArray::number(k).rightJustified(number.len, '0');
        for (const Record *r : {&m, &v})
            if (r->at(number) != progressive)
                add(*r, number.pos, QStringLiteral("numero progressivo del modello \"%1\": atteso %2")
                                        .arg(r->text(number), QString::fromLatin1(progressive)));

        // Two codes that pass their checks yet differ are said; a code that fails is
        // said by itself.
        const Field &cf = payer.field("cf");
        const QString body = QStringLiteral("Codice fiscale dell'ente");
        const bool mSound = taxCode(m, cf, body);
        const bool vSound = taxCode(v, cf, body);
        if (mSound && vSound && v.at(cf) != m.at(cf))
            add(v, cf.pos, QStringLiteral("codice fiscale \"%1\" diverso da quello del record M (\"%2\")")
                               .arg(v.text(cf).trimmed(), m.text(cf).trimmed()));
        fixedValues(m, payer);

        // The final balance the form's figures agree on, to judge M's copy by.
        std::optional<qint64> final;
        // Comes back empty when the figures leave the balance unknown; M's copy is then judged
        // only for how it is written.
        if (kind == Kind::F24)
            final = f24Form(m, v, payer);
        else
            final = f24EpForm(m, v, payer);

        // M repeats the date and the final balance for whoever reads it.
        const Field &mDateField = payer.field("data");
        const QDate vDate = date(v, 1808, QStringLiteral("ddMMyyyy"), QStringLiteral("data del versamento"));
        const QDate mDate = date(m, mDateField.pos, QStringLiteral("dd-MM-yyyy"), QStringLiteral("data del versamento"));
        // Only two valid dates are compared, as an invalid one has been reported by the date
        // method.
        if (vDate.isValid() && mDate.isValid() && vDate != mDate)
            add(m, mDateField.pos, QStringLiteral("data %1 diversa da quella del modello (%2)")
                                       .arg(mDate.toString(QStringLiteral("dd/MM/yyyy")),
                                            vDate.toString(QStringLiteral("dd/MM/yyyy"))));
        // Written "#,##0.00", left-aligned.
        const Field &total = payer.field("saldo");
        const QString shown = m.text(total);
        const std::optional<Decimal> parsed = formats::parseAmount(shown.trimmed());
        // The three tests go from unreadable to wrong value to wrong writing, and the first that
        // fails gives the only finding. An amount that changes when brought to two decimals is
        // refused, since its units would not be its exact cents. In the F24 EP's field of 15, a
        // balance of 95000 cents must read "950,00" followed by nine blanks.
        if (!parsed || parsed->rescaled(2) != *parsed)
            add(m, total.pos, QStringLiteral("importo \"%1\" non valido").arg(shown.trimmed()));
        else if (final && parsed->rescaled(2).units() != *final)
            add(m, total.pos, QStringLiteral("importo %1 diverso dal saldo finale del modello (%2)").arg(shown.trimmed(), euro(*final)));
        else if (shown != euro(parsed->rescaled(2).units()).leftJustified(total.len, QLatin1Char(' ')))
            add(m, total.pos, QStringLiteral("importo \"%1\" scritto male: atteso \"%2\", allineato a sinistra")
                                  .arg(shown, euro(parsed->rescaled(2).units())));
    }

    // The final balance V states, once its sections are checked.
    std::optional<qint64> f24Form(const Record &m, const Record &v, const RecordTable &payer)
    {
        // The signatory is optional: a blank tax code is not an error, one that is filled in must
        // pass its check.
        const Field &head = payer.field("cf_dirigente");
        if (!m.text(head).trimmed().isEmpty())
            taxCode(m, head, QStringLiteral("Codice fiscale del firmatario"));
        // The signatory's birth date is judged only with the signatory's data there.
        if (!m.text(head).trimmed().isEmpty() || !m.text(payer.field("cogn_dir")).trimmed().isEmpty())
            date(m, payer.field("dnasc_dir").pos, QStringLiteral("ddMMyyyy"), QStringLiteral("data di nascita del firmatario"));
        // Right-aligned in the older layout, left-aligned in the current one.
        const Field &cid = payer.field("cid_ente");
        const Field &coobligatedField = payer.field("coobbligato");
        // Trimmed for the checks because the side it is aligned to depends on the layout; the
        // alignment is judged separately, on the untrimmed text.
        const QString coobligated = m.text(coobligatedField).trimmed();
        // The identifier and the co-obligated party's tax code go together: either one without the
        // other is reported at the place of the missing one.
        const bool identifier = !m.text(cid).trimmed().isEmpty();
        if (identifier && coobligated.isEmpty())
            add(m, coobligatedField.pos,
                QStringLiteral("manca il codice fiscale del coobbligato per il codice identificativo \"%1\"").arg(m.text(cid)));
        else if (!identifier && !coobligated.isEmpty())
            add(m, cid.pos, QStringLiteral("manca il codice identificativo per il codice fiscale del coobbligato"));
        if (!coobligated.isEmpty()) {
            const QString finding = checkdigits::taxCodeFinding(QStringLiteral("Codice fiscale del coobbligato"), coobligated);
            if (!finding.isEmpty())
                add(m, coobligatedField.pos, finding);
            // Left-aligned in the current layout.
            if (v.data.at(89) == 'A' && m.text(coobligatedField).startsWith(QLatin1Char(' ')))
                add(m, coobligatedField.pos,
                    QStringLiteral("codice fiscale del coobbligato allineato a destra: nel tracciato A va a sinistra"));
        }

        const char type = v.data.at(89);
        // Without a known type there are no places to read the sections at, so the form ends here
        // with its balance unknown.
        if (type != 'A' && type != '3') {
            add(v, 90, QStringLiteral("tipo di modello \"%1\": atteso A o 3").arg(shown(QByteArray(1, type))));
            return std::nullopt;
        }
        const f24online::Layout layout = type == 'A' ? f24online::Layout::A : f24online::Layout::Type3;
        // Numbers right-aligned and zero-filled: no letter, no blank, no figure pushed left.
        for (const f24online::NumberPlace &n : f24online::numberPlaces(layout)) {
            const QByteArray bytes = v.at(n.pos, n.width);
            // A blankable field may be wholly blank, but not partly: blanks mixed with digits are
            // still reported.
            if (digits(bytes) || (n.blankable && bytes.trimmed().isEmpty()))
                continue;
            add(v, n.pos, QStringLiteral("campo %1 \"%2\": attese %3 cifre, allineate a destra con zeri a sinistra")
                              .arg(n.column, shown(bytes))
                              .arg(n.width));
        }
        if (m_rules)
            lineRules(v, layout);
        // Turns false at the first section whose balance is unknown. The loop goes on all the
        // same, so the other sections are still checked.
        bool known = true;
        qint64 balances = 0;
        for (const f24online::SectionPlaces &p : f24online::sectionPlaces(layout)) {
            // Both start as a known 0, not as empty, or addTo would never give a sum.
            std::optional<qint64> debit = 0, credit = 0;
            for (int n = 0; n < p.lines; ++n) {
                // Where the line starts in V; the debit and credit places are offsets from it.
                const int line = p.first + n * p.stride;
                addTo(debit, amount(v, line + p.debit));
                addTo(credit, amount(v, line + p.credit));
            }
            // Read for its digits; the balance is debit less credit alone (G - H).
            if (p.deduction >= 0)
                amount(v, p.first + p.deduction);
            // A section closes with 15 digits of debit, 15 of credit, then the sign and 15 digits
            // of balance: hence the offsets 15 and 30 below.
            const std::optional<qint64> debitTotal = amount(v, p.totals);
            const std::optional<qint64> creditTotal = amount(v, p.totals + 15);
            // Both totals are judged, hence & and not &&.
            const bool totalsSound = total(v, p.totals, debitTotal, debit, QStringLiteral("totale a debito"))
                                     & total(v, p.totals + 15, creditTotal, credit, QStringLiteral("totale a credito"));
            const std::optional<qint64> balance =
                soundBalance(v, p.totals + 30, signedBalance(v, p.totals + 30), debitTotal, creditTotal, totalsSound);
            if (balance)
                balances += *balance;
            else
                known = false;
        }
        std::optional<qint64> final = amount(v, 1793);
        // Sections of 30000 and -5000 make 25000: a stated 26000 is reported and replaced by
        // 25000, so M's copy is judged by what the sections give and not by the wrong figure. If a
        // section is unknown, the stated balance stands.
        if (final && known && *final != balances) {
            add(v, 1793, QStringLiteral("saldo finale %1: la somma dei saldi delle sezioni è %2").arg(euro(*final), euro(balances)));
            final = balances;
        }
        if (!final && known)
            final = balances;

        // Looked up with find because a layout may have no such field, in which case there is
        // nothing to judge.
        if (const Field *debitAccount = payer.find("cc_banca")) {
            const QString iban = m.text(*debitAccount);
            // A missing IBAN matters only when there is something to pay: with a final balance of
            // zero, or an unknown one, no finding is made.
            if (iban.trimmed().isEmpty()) {
                // Some writers give the old-style bank coordinates instead, after the IBAN.
                if (final && *final > 0 && m.text(1768, 41).trimmed().isEmpty())
                    add(m, debitAccount->pos, QStringLiteral("manca l'IBAN del conto di addebito del saldo"));
            } else if (const QString finding = checkdigits::ibanFinding(QStringLiteral("IBAN del conto di addebito"), iban);
                       !finding.isEmpty()) {
                add(m, debitAccount->pos, finding);
            }
        }
        return final;
    }

    // Each line by the authority's tables, found at the line's first position.
    void lineRules(const Record &v, f24online::Layout layout)
    {
        const QHash<QString, QString> columns = f24online::readForm(v.data, layout);
        const QDate paid = QDate::fromString(v.text(1808, 8), QStringLiteral("ddMMyyyy"));
        const f24rules::Form form = f24rules::fromColumns([&](const QString &c) { return columns.value(c); }, paid);
        const QList<f24online::SectionPlaces> places = f24online::sectionPlaces(layout);
        for (const f24rules::Finding &f : f24rules::judge(form, m_rules->tables, m_rules->territory)) {
            // Sections and lines count from 1 in the rules' findings, so the order of
            // sectionPlaces must be that of the section numbers.
            const f24online::SectionPlaces &p = places.at(f.section - 1);
            add(v, p.first + (f.line - 1) * p.stride, f.describe());
        }
    }

    // Sign ("P", blank, "N") and the absolute value that follows it.
    std::optional<qint64> signedBalance(const Record &v, int pos)
    {
        // The position is that of the sign; the digits start one further on. The amount is read
        // before the sign is judged, so a record with both damaged gets both findings.
        const char sign = v.data.at(pos - 1);
        const std::optional<qint64> value = amount(v, pos + 1);
        if (sign != 'P' && sign != 'N' && sign != ' ') {
            add(v, pos, QStringLiteral("segno \"%1\" non ammesso: P, N o spazio").arg(shown(QByteArray(1, sign))));
            return std::nullopt;
        }
        if (!value)
            return std::nullopt;
        // A blank sign and a zero balance must go together: "P" before a zero and a blank before
        // 500 are both reported and give unknown.
        if ((sign == ' ') != (*value == 0)) {
            add(v, pos, *value == 0 ? QStringLiteral("segno \"%1\" per un saldo zero: ci vuole lo spazio").arg(shown(QByteArray(1, sign)))
                                    : QStringLiteral("segno mancante per un saldo di %1").arg(euro(*value)));
            return std::nullopt;
        }
        return sign == 'N' ? -*value : *value;
    }

    // Judges the account holder, the other subject and the treasury account in M, then the lines
    // and totals in V. Returns the final balance, or nothing when the figures can't settle it.
    std::optional<qint64> f24EpForm(const Record &m, const Record &v, const RecordTable &payer)
    {
        using P = f24eponline::Places;
        taxCode(m, payer.field("cf_titolare"), QStringLiteral("Codice fiscale del titolare del conto"));
        const Field &other = payer.field("cf_altri");
        // The other subject's tax code is checked whenever it is there; its absence is an error
        // only with code 51, the same condition on which the writer refuses to make the file.
        if (!m.text(other).trimmed().isEmpty())
            taxCode(m, other, QStringLiteral("Codice fiscale dell'altro soggetto"));
        else if (m.text(payer.field("codice_altri")).trimmed() == QLatin1String("51"))
            add(m, other.pos, QStringLiteral("manca il codice fiscale dell'altro soggetto per il codice 51"));
        // The treasury account: IT, check digits and CIN of the body's IBAN, the
        // fixed bank and branch, the account number. Not an IBAN itself.
        const Field &country = payer.field("conto_paese");
        const Field &bank = payer.field("conto_abi");
        const Field &branch = payer.field("conto_cab");
        const Field &number = payer.field("conto_numero");
        const auto all = [](const QByteArray &s, bool (*ok)(char)) { return std::all_of(s.cbegin(), s.cend(), ok); };
        const auto letter = [](char c) { return c >= 'A' && c <= 'Z'; };
        const auto alnum = [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'); };
        // One finding for the whole account, whichever piece is wrong, quoting all 27 characters
        // from 1781 to 1807. The check digits are verified only once each piece has the right
        // form.
        if (m.at(country) != country.bytes || !digits(m.at(payer.field("conto_controllo")))
            || !all(m.at(payer.field("conto_cin")), letter) || m.at(bank) != bank.bytes || m.at(branch) != branch.bytes
            || !all(m.at(number), alnum))
            add(m, country.pos, QStringLiteral("conto di tesoreria \"%1\": atteso %2, due cifre di controllo, il CIN, %3, "
                                               "%4 e i %5 caratteri del conto")
                                    .arg(shown(m.at(country.pos, number.end() - country.pos)), QLatin1String(country.bytes),
                                         QLatin1String(bank.bytes), QLatin1String(branch.bytes), QString::number(number.len)));
        // Whole, the account is an IBAN: its check digits must hold.
        else if (const QString finding = checkdigits::ibanFinding(QStringLiteral("IBAN del conto di tesoreria"),
                                                                    m.text(country.pos, number.end() - country.pos));
                 !finding.isEmpty())
            add(m, country.pos, finding);

        if (v.data.at(89) != 'D') {
            add(v, 90, QStringLiteral("tipo di modello \"%1\": atteso D").arg(shown(v.at(90, 1))));
            return std::nullopt;
        }
        std::optional<qint64> debit = 0, credit = 0;
        for (int n = 0; n < f24ep::kLines; ++n) {
            // Lines are 71 characters from position 123: the third starts at 265, with its debit
            // at 306 and its credit at 321.
            const int line = P::firstLine + n * P::lineLength;
            addTo(debit, amount(v, line + P::debit));
            addTo(credit, amount(v, line + P::credit));
            // The two references: a month or instalment of 4, a month and year of 6, or none.
            for (const int offset : {29, 35}) {
                // Trimmed, so the side a reference is aligned to doesn't matter: "0012" and
                // "012024" pass, "12" doesn't.
                const QByteArray ref = v.at(line + offset, 6).trimmed();
                if (!ref.isEmpty() && !(digits(ref) && (ref.size() == 4 || ref.size() == 6)))
                    add(v, line + offset, QStringLiteral("riferimento \"%1\" della riga %2: attese 4 o 6 cifre")
                                              .arg(shown(v.at(line + offset, 6)))
                                              .arg(n + 1));
            }
        }
        const std::optional<qint64> debitTotal = amount(v, P::totalDebit);
        const std::optional<qint64> creditTotal = amount(v, P::totalCredit);
        // Joined with & here too, so that a wrong debit total doesn't keep the credit total from
        // being judged.
        const bool totalsSound = total(v, P::totalDebit, debitTotal, debit, QStringLiteral("totale a debito"))
                                 & total(v, P::totalCredit, creditTotal, credit, QStringLiteral("totale a credito"));
        // A wrong sign is only reported: the digits after it are still read as a positive balance.
        if (v.data.at(P::sign - 1) != 'P')
            add(v, P::sign, QStringLiteral("segno \"%1\": il saldo dell'F24 EP è sempre P").arg(v.text(P::sign, 1)));
        const std::optional<qint64> stated = amount(v, P::balance);
        const std::optional<qint64> balance =
            soundBalance(v, P::balance, stated, debitTotal, creditTotal, totalsSound);
        // Only digits get through amount, so this means exactly zero. The stated figure is tested,
        // not the judged one, which is empty when the balance was found wrong.
        if (stated && *stated <= 0)
            add(v, P::balance, QStringLiteral("saldo zero: l'F24 EP si trasmette solo con un saldo da versare"));
        std::optional<qint64> final = amount(v, 1793);
        // If the two differ, the balance that agrees with the totals wins and M's copy is held
        // against it. With the balance unknown, the stated final balance stands unjudged.
        if (final && balance && *final != *balance) {
            add(v, 1793, QStringLiteral("saldo finale %1 diverso dal saldo %2").arg(euro(*final), euro(*balance)));
            final = balance;
        }
        // An unreadable final balance is replaced by the form's balance, which may itself be
        // unknown.
        return final ? final : balance;
    }

    // A reference, not a copy: the bytes must outlive the run.
    const QByteArray &m_file;
    // Null when the lines are not to be judged by the tax authority's tables.
    const Rules *m_rules;
    QList<Record> m_records;
    // The M and V of each form, both whole, as pointers into the record list: adding to that list
    // after order has run could leave them dangling.
    QList<QPair<const Record *, const Record *>> m_forms;
    // Lines read so far, empty ones included: the source of the record numbers in the findings.
    int m_lines = 0;
    int m_mCount = 0;
    int m_vCount = 0;
    QList<Finding> m_out;
};

} // namespace

// Each call makes its own Checker, so nothing carries over from one file to the next; the file and
// the rules need only last for the call. An empty list means that nothing was found.
QList<Finding> check(const QByteArray &file, const Rules *rules)
{
    return Checker(file, rules).run();
}

} // namespace telematiccheck
