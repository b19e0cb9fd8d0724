#include "telematiccheck.h"

#include "checkdigits.h"
#include "f24eplines.h"
#include "f24eponline.h"
#include "f24online.h"
#include "fixedrecord.h"
#include "formats.h"

#include <QDate>
#include <QStringDecoder>

#include <algorithm>
#include <optional>

namespace telematiccheck {

QString Finding::line() const
{
    return QStringLiteral("record %1 position %2: %3").arg(record).arg(position).arg(text);
}

namespace {

constexpr int Length = fixedrecord::RecordLength;
// Past this many, one record's bad characters are counted, not listed: a binary file
// would otherwise give a line per byte.
constexpr int CharactersListed = 10;

const QByteArray F24Header = "A              F24A014";
const QByteArray F24EpHeader = "A              F24EP14";

enum class Kind { Unknown, F24, F24Ep };

// Bytes of the file as a finding quotes them: Windows-1252, control characters as "?"
// so a finding stays one line.
QString shown(const QByteArray &bytes)
{
    QStringDecoder decode("Windows-1252");
    QString s = decode.isValid() ? decode.decode(bytes) : QString::fromLatin1(bytes);
    for (QChar &c : s)
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char('?');
    return s;
}

struct Record {
    int number;
    QByteArray data; // without the line end
    bool whole;      // exactly 1,898 characters: positions can be trusted
    char type() const { return data.isEmpty() ? '\0' : data.at(0); }
    QByteArray at(int pos, int len) const { return data.mid(pos - 1, len); }
    QString text(int pos, int len) const { return shown(at(pos, len)); }
};

QString euro(qint64 cents)
{
    return formats::formatAmount(Decimal(cents, 2), true);
}

bool printable(uchar c)
{
    // Control characters, DEL, and the five bytes Windows-1252 leaves undefined.
    return c >= 0x20 && c != 0x7F && c != 0x81 && c != 0x8D && c != 0x8F && c != 0x90 && c != 0x9D;
}

class Checker
{
public:
    explicit Checker(const QByteArray &file) : m_file(file) {}

    QList<Finding> run()
    {
        split();
        if (m_records.isEmpty()) {
            add(1, 1, QStringLiteral("il file è vuoto"));
            return m_out;
        }
        order();
        const Kind kind = fileKind();
        if (kind != Kind::Unknown) {
            headerRecord();
            for (int k = 0; k < m_forms.size(); ++k)
                form(kind, k + 1, *m_forms.at(k).first, *m_forms.at(k).second);
        }
        trailer();
        std::stable_sort(m_out.begin(), m_out.end(), [](const Finding &a, const Finding &b) {
            return a.record != b.record ? a.record < b.record : a.position < b.position;
        });
        return m_out;
    }

private:
    void add(int record, int pos, const QString &text) { m_out << Finding{record, pos, text}; }
    void add(const Record &r, int pos, const QString &text) { add(r.number, pos, text); }

    // Records end at each line feed; each must be 1,898 characters closed by CR LF.
    void split()
    {
        int start = 0;
        while (start < m_file.size()) {
            const int lf = m_file.indexOf('\n', start);
            QByteArray line = lf < 0 ? m_file.mid(start) : m_file.mid(start, lf - start);
            const bool cr = line.endsWith('\r');
            if (cr)
                line.chop(1);
            Record r{++m_lines, line, line.size() == Length};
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
            if (!r.whole)
                add(r, std::min<int>(line.size(), Length) + 1,
                    QStringLiteral("record di %1 caratteri: devono essere %2").arg(line.size()).arg(Length));
            int bad = 0;
            bool loneCr = false;
            for (int i = 0; i < line.size(); ++i) {
                const uchar c = uchar(line.at(i));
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
            if (bad > CharactersListed)
                add(r, line.size(), QStringLiteral("altri %1 caratteri non ammessi nel record").arg(bad - CharactersListed));
            if (r.whole && r.data.at(Length - 1) != 'A')
                add(r, Length, QStringLiteral("alla posizione %1 ci vuole \"A\"").arg(Length));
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
        const Record *pendingM = nullptr;
        for (int i = 0; i < m_records.size(); ++i) {
            const Record &r = m_records.at(i);
            const bool isLast = i == m_records.size() - 1;
            if (i == 0 && r.type() == 'A')
                continue;
            switch (r.type()) {
            case 'M':
                if (pendingM)
                    add(*pendingM, 1, QStringLiteral("record M senza il suo record V"));
                pendingM = &r;
                break;
            case 'V':
                if (!pendingM)
                    add(r, 1, QStringLiteral("record V senza il record M che lo precede"));
                else if (pendingM->whole && r.whole)
                    m_forms << qMakePair(pendingM, &r);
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
            if (r.type() == 'M')
                ++m_mCount;
            if (r.type() == 'V')
                ++m_vCount;
        }
        if (pendingM)
            add(*pendingM, 1, QStringLiteral("record M senza il suo record V"));
        if (m_mCount == 0 && m_vCount == 0)
            add(m_records.first(), 1, QStringLiteral("il file non contiene alcun modello (record M e V)"));
    }

    // By the header; by the first form's type when the header is not one of the two.
    Kind fileKind()
    {
        const Record &a = m_records.first();
        if (a.type() == 'A' && a.whole) {
            if (a.at(1, 22) == F24Header)
                return Kind::F24;
            if (a.at(1, 22) == F24EpHeader)
                return Kind::F24Ep;
            add(a, 16, QStringLiteral("intestazione \"%1\" sconosciuta: attesa F24A014 (F24) o F24EP14 (F24 EP)")
                           .arg(a.text(16, 7)));
        }
        if (m_forms.isEmpty())
            return Kind::Unknown;
        const char type = m_forms.first().second->data.at(89);
        return type == 'D' ? Kind::F24Ep : (type == 'A' || type == '3') ? Kind::F24 : Kind::Unknown;
    }

    void headerRecord()
    {
        const Record &a = m_records.first();
        if (a.type() == 'A' && a.whole)
            taxCode(a, 23, 16, QStringLiteral("Codice fiscale del mittente"));
    }

    void trailer()
    {
        const Record &z = m_records.last();
        if (m_records.size() < 2 || z.type() != 'Z' || !z.whole)
            return;
        const std::pair<int, int> counts[] = {{16, m_mCount}, {25, m_vCount}};
        for (const auto &[pos, actual] : counts) {
            const QByteArray stated = z.at(pos, 9);
            const char kind = pos == 16 ? 'M' : 'V';
            if (!digits(stated))
                add(z, pos, QStringLiteral("numero di record %1 \"%2\" non numerico").arg(QLatin1Char(kind)).arg(shown(stated)));
            else if (stated.toInt() != actual)
                add(z, pos, QStringLiteral("il record Z dichiara %1 record %2, il file ne contiene %3")
                                .arg(stated.toInt())
                                .arg(QLatin1Char(kind))
                                .arg(actual));
        }
    }

    static bool digits(const QByteArray &s)
    {
        return !s.isEmpty() && std::all_of(s.cbegin(), s.cend(), [](char c) { return c >= '0' && c <= '9'; });
    }

    std::optional<qint64> amount(const Record &r, int pos)
    {
        const QByteArray s = r.at(pos, 15);
        if (!digits(s)) {
            add(r, pos, QStringLiteral("importo \"%1\" non numerico").arg(shown(s)));
            return std::nullopt;
        }
        return s.toLongLong();
    }

    // True when the code passes its check.
    bool taxCode(const Record &r, int pos, int len, const QString &label, bool elevenDigits = false)
    {
        const QString code = r.text(pos, len);
        const QString finding = elevenDigits ? checkdigits::numericTaxCodeFinding(label, code)
                                             : checkdigits::taxCodeFinding(label, code);
        if (!finding.isEmpty())
            add(r, pos, finding);
        return finding.isEmpty();
    }

    // A running sum that stays unknown once one of its amounts is.
    static void addTo(std::optional<qint64> &sum, std::optional<qint64> value)
    {
        sum = sum && value ? std::optional<qint64>(*sum + *value) : std::nullopt;
    }

    // A stated total against the one its lines give; false when they differ.
    bool total(const Record &r, int pos, std::optional<qint64> stated, std::optional<qint64> computed, const QString &what)
    {
        if (!stated || !computed || *stated == *computed)
            return true;
        add(r, pos, QStringLiteral("%1 %2: le righe danno %3").arg(what, euro(*stated), euro(*computed)));
        return false;
    }

    // A stated balance against its stated totals. One damaged figure makes one finding:
    // a balance is judged only against totals that agree with their lines, and one
    // found wrong is not added up again into the final balance (nothing: unknown).
    std::optional<qint64> soundBalance(const Record &v, int pos, std::optional<qint64> stated,
                                       std::optional<qint64> expected, bool totalsSound)
    {
        if (!stated || !expected || !totalsSound)
            return stated;
        const qint64 given = stated.value_or(0), computed = expected.value_or(0);
        if (given == computed)
            return stated;
        if (given == -computed)
            add(v, pos, QStringLiteral("segno \"%1\" errato: debito meno credito fa %2").arg(v.text(pos, 1), euro(computed)));
        else
            add(v, pos, QStringLiteral("saldo %1: debito meno credito fa %2").arg(euro(given), euro(computed)));
        return std::nullopt;
    }

    QDate date(const Record &r, int pos, const QString &format, const QString &what)
    {
        const QString text = r.text(pos, format.size());
        const QDate d = QDate::fromString(text, format);
        if (!d.isValid())
            add(r, pos, QStringLiteral("%1 \"%2\" non valida").arg(what, text));
        return d;
    }

    void form(Kind kind, int k, const Record &m, const Record &v)
    {
        const QByteArray progressive = QByteArray::number(k).rightJustified(8, '0');
        for (const Record *r : {&m, &v})
            if (r->at(18, 8) != progressive)
                add(*r, 18, QStringLiteral("numero progressivo del modello \"%1\": atteso %2")
                                .arg(r->text(18, 8), QString::fromLatin1(progressive)));

        // The F24 EP carries the body's code in 11 digits. Two codes that pass their
        // checks yet differ are said; a code that fails is said by itself.
        const bool eleven = kind == Kind::F24Ep;
        const int cfLength = eleven ? 11 : 16;
        const QString body = QStringLiteral("Codice fiscale dell'ente");
        const bool mSound = taxCode(m, 2, cfLength, body, eleven);
        const bool vSound = taxCode(v, 2, cfLength, body, eleven);
        if (mSound && vSound && v.at(2, cfLength) != m.at(2, cfLength))
            add(v, 2, QStringLiteral("codice fiscale \"%1\" diverso da quello del record M (\"%2\")")
                          .arg(v.text(2, cfLength).trimmed(), m.text(2, cfLength).trimmed()));

        // The final balance the form's figures agree on, to judge M's copy by.
        std::optional<qint64> final;
        if (kind == Kind::F24)
            final = f24Form(m, v);
        else
            final = f24EpForm(m, v);

        // M repeats the date and the final balance for whoever reads it.
        const QDate vDate = date(v, 1808, QStringLiteral("ddMMyyyy"), QStringLiteral("data del versamento"));
        const QDate mDate = date(m, 1888, QStringLiteral("dd-MM-yyyy"), QStringLiteral("data del versamento"));
        if (vDate.isValid() && mDate.isValid() && vDate != mDate)
            add(m, 1888, QStringLiteral("data %1 diversa da quella del modello (%2)")
                             .arg(mDate.toString(QStringLiteral("dd/MM/yyyy")), vDate.toString(QStringLiteral("dd/MM/yyyy"))));
        if (m.at(1869, 4) != "EURO")
            add(m, 1869, QStringLiteral("valuta \"%1\": attesa EURO").arg(m.text(1869, 4)));
        // Written "#,##0.00", left-aligned.
        const QString shown = m.text(1873, 15);
        const std::optional<Decimal> parsed = formats::parseAmount(shown.trimmed());
        if (!parsed || parsed->rescaled(2) != *parsed)
            add(m, 1873, QStringLiteral("importo \"%1\" non valido").arg(shown.trimmed()));
        else if (final && parsed->rescaled(2).units() != *final)
            add(m, 1873, QStringLiteral("importo %1 diverso dal saldo finale del modello (%2)").arg(shown.trimmed(), euro(*final)));
        else if (shown != euro(parsed->rescaled(2).units()).leftJustified(15, QLatin1Char(' ')))
            add(m, 1873, QStringLiteral("importo \"%1\" scritto male: atteso \"%2\", allineato a sinistra")
                             .arg(shown, euro(parsed->rescaled(2).units())));
    }

    // The final balance V states, once its sections are checked.
    std::optional<qint64> f24Form(const Record &m, const Record &v)
    {
        if (!m.text(94, 16).trimmed().isEmpty())
            taxCode(m, 94, 16, QStringLiteral("Codice fiscale del firmatario"));
        date(m, 156, QStringLiteral("ddMMyyyy"), QStringLiteral("data di nascita del firmatario"));
        // Right-aligned in the older layout, left-aligned in the current one.
        const QString coobligated = m.text(575, 16).trimmed();
        const bool identifier = !m.text(573, 2).trimmed().isEmpty();
        if (identifier && coobligated.isEmpty())
            add(m, 575, QStringLiteral("manca il codice fiscale del coobbligato per il codice identificativo \"%1\"")
                            .arg(m.text(573, 2)));
        else if (!identifier && !coobligated.isEmpty())
            add(m, 573, QStringLiteral("manca il codice identificativo per il codice fiscale del coobbligato"));
        if (!coobligated.isEmpty()) {
            const QString finding = checkdigits::taxCodeFinding(QStringLiteral("Codice fiscale del coobbligato"), coobligated);
            if (!finding.isEmpty())
                add(m, 575, finding);
        }

        const char type = v.data.at(89);
        if (type != 'A' && type != '3') {
            add(v, 90, QStringLiteral("tipo di modello \"%1\": atteso A o 3").arg(shown(QByteArray(1, type))));
            return std::nullopt;
        }
        const f24online::Layout layout = type == 'A' ? f24online::Layout::A : f24online::Layout::Type3;
        bool known = true;
        qint64 balances = 0;
        for (const f24online::SectionPlaces &p : f24online::sectionPlaces(layout)) {
            std::optional<qint64> debit = 0, credit = 0, deduction = 0;
            for (int n = 0; n < p.lines; ++n) {
                const int line = p.first + n * p.stride;
                addTo(debit, amount(v, line + p.debit));
                addTo(credit, amount(v, line + p.credit));
            }
            if (p.deduction >= 0)
                deduction = amount(v, p.first + p.deduction);
            const std::optional<qint64> debitTotal = amount(v, p.totals);
            const std::optional<qint64> creditTotal = amount(v, p.totals + 15);
            // Both totals are judged, hence & and not &&.
            const bool totalsSound = total(v, p.totals, debitTotal, debit, QStringLiteral("totale a debito"))
                                     & total(v, p.totals + 15, creditTotal, credit, QStringLiteral("totale a credito"));
            const std::optional<qint64> expected = debitTotal && creditTotal && deduction
                                                       ? std::optional<qint64>(*debitTotal - *creditTotal - *deduction)
                                                       : std::nullopt;
            const std::optional<qint64> balance =
                soundBalance(v, p.totals + 30, signedBalance(v, p.totals + 30), expected, totalsSound);
            if (balance)
                balances += *balance;
            else
                known = false;
        }
        std::optional<qint64> final = amount(v, 1793);
        if (final && known && *final != balances) {
            add(v, 1793, QStringLiteral("saldo finale %1: la somma dei saldi delle sezioni è %2").arg(euro(*final), euro(balances)));
            final = balances;
        }
        if (!final && known)
            final = balances;

        if (layout == f24online::Layout::A) {
            const QString iban = m.text(1741, 27);
            if (iban.trimmed().isEmpty()) {
                if (final && *final > 0)
                    add(m, 1741, QStringLiteral("manca l'IBAN del conto di addebito del saldo"));
            } else if (const QString finding = checkdigits::ibanFinding(QStringLiteral("IBAN del conto di addebito"), iban);
                       !finding.isEmpty()) {
                add(m, 1741, finding);
            }
        }
        return final;
    }

    // Sign ("P", blank, "N") and the absolute value that follows it.
    std::optional<qint64> signedBalance(const Record &v, int pos)
    {
        const char sign = v.data.at(pos - 1);
        const std::optional<qint64> value = amount(v, pos + 1);
        if (sign != 'P' && sign != 'N' && sign != ' ') {
            add(v, pos, QStringLiteral("segno \"%1\" non ammesso: P, N o spazio").arg(shown(QByteArray(1, sign))));
            return std::nullopt;
        }
        if (!value)
            return std::nullopt;
        if ((sign == ' ') != (*value == 0)) {
            add(v, pos, *value == 0 ? QStringLiteral("segno \"%1\" per un saldo zero: ci vuole lo spazio").arg(shown(QByteArray(1, sign)))
                                    : QStringLiteral("segno mancante per un saldo di %1").arg(euro(*value)));
            return std::nullopt;
        }
        return sign == 'N' ? -*value : *value;
    }

    std::optional<qint64> f24EpForm(const Record &m, const Record &v)
    {
        using P = f24eponline::Places;
        taxCode(m, 1770, 11, QStringLiteral("Codice fiscale del titolare del conto"), true);
        if (!m.text(575, 16).trimmed().isEmpty())
            taxCode(m, 575, 16, QStringLiteral("Codice fiscale dell'altro soggetto"));
        // The treasury account: IT, check digits and CIN of the body's IBAN, the
        // fixed bank and branch, the account number. Not an IBAN itself.
        const QByteArray account = m.at(1781, 27);
        const auto alnum = [](const QByteArray &s) {
            return std::all_of(s.cbegin(), s.cend(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'); });
        };
        const char cin = account.at(4);
        if (!account.startsWith("IT") || !digits(account.mid(2, 2)) || cin < 'A' || cin > 'Z'
            || account.mid(5, 10) != "0100003245" || !alnum(account.mid(15, 12)))
            add(m, 1781, QStringLiteral("conto di tesoreria \"%1\": atteso IT, due cifre di controllo, il CIN, 01000, "
                                        "03245 e i 12 caratteri del conto")
                             .arg(shown(account)));

        if (v.data.at(89) != 'D') {
            add(v, 90, QStringLiteral("tipo di modello \"%1\": atteso D").arg(shown(v.at(90, 1))));
            return std::nullopt;
        }
        std::optional<qint64> debit = 0, credit = 0;
        for (int n = 0; n < f24ep::kLines; ++n) {
            const int line = P::firstLine + n * P::lineLength;
            addTo(debit, amount(v, line + P::debit));
            addTo(credit, amount(v, line + P::credit));
        }
        const std::optional<qint64> debitTotal = amount(v, P::totalDebit);
        const std::optional<qint64> creditTotal = amount(v, P::totalCredit);
        const bool totalsSound = total(v, P::totalDebit, debitTotal, debit, QStringLiteral("totale a debito"))
                                 & total(v, P::totalCredit, creditTotal, credit, QStringLiteral("totale a credito"));
        if (v.data.at(P::sign - 1) != 'P')
            add(v, P::sign, QStringLiteral("segno \"%1\": il saldo dell'F24 EP è sempre P").arg(v.text(P::sign, 1)));
        const std::optional<qint64> stated = amount(v, P::balance);
        const std::optional<qint64> balance =
            soundBalance(v, P::balance, stated, debitTotal && creditTotal ? std::optional<qint64>(*debitTotal - *creditTotal)
                                                                          : std::nullopt,
                         totalsSound);
        if (stated && *stated <= 0)
            add(v, P::balance, QStringLiteral("saldo zero: l'F24 EP si trasmette solo con un saldo da versare"));
        std::optional<qint64> final = amount(v, 1793);
        if (final && balance && *final != *balance) {
            add(v, 1793, QStringLiteral("saldo finale %1 diverso dal saldo %2").arg(euro(*final), euro(*balance)));
            final = balance;
        }
        return final ? final : balance;
    }

    const QByteArray &m_file;
    QList<Record> m_records;
    QList<QPair<const Record *, const Record *>> m_forms;
    int m_lines = 0;
    int m_mCount = 0;
    int m_vCount = 0;
    QList<Finding> m_out;
};

} // namespace

QList<Finding> check(const QByteArray &file)
{
    return Checker(file).run();
}

} // namespace telematiccheck
