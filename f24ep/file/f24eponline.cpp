#include "f24eponline.h"

#include "checkdigits.h"
#include "f24eplines.h"
#include "fixedrecord.h"
#include "formats.h"

#include <QHash>
#include <QVector>

#include <QDate>

namespace f24eponline {

namespace {

using fixedrecord::Record;
using Form = std::function<QString(const QString &column)>;

// How a refusal names a field: as the editor captions it ("Riga 3, Codice"), the
// paying body's columns as its registry does.
QString label(const QString &column)
{
    static const QHash<QString, QString> body = {
        {QStringLiteral("cf"), QStringLiteral("Codice fiscale dell'ente")},
        {QStringLiteral("denom"), QStringLiteral("Denominazione dell'ente")},
        {QStringLiteral("cc_banca"), QStringLiteral("Conto di tesoreria (IBAN) dell'ente")},
        {QStringLiteral("mail"), QStringLiteral("E-mail dell'ente")},
    };
    if (body.contains(column))
        return body.value(column);
    const auto f = f24ep::fieldOfColumn(column);
    return f ? f->label : column;
}

// A line's columns and their labels, made once: a file is written a field at a time.
struct LineColumns {
    QString names[8];  // sez, trib, ente, ei, mm, aa, imp, cred
    QString labels[8];
};
const QVector<LineColumns> &lineColumns()
{
    static const QVector<LineColumns> lines = [] {
        QVector<LineColumns> out(f24ep::kLines);
        const char *const prefixes[8] = {"sez", "trib", "ente", "ei", "mm", "aa", "imp", "cred"};
        for (int n = 1; n <= f24ep::kLines; ++n)
            for (int i = 0; i < 8; ++i) {
                out[n - 1].names[i] = QLatin1String(prefixes[i]) + QString::number(n);
                out[n - 1].labels[i] = label(out[n - 1].names[i]);
            }
        return out;
    }();
    return lines;
}

// What the records take from the paying body and the form's header.
struct Payment {
    QString cf, denom, iban, mail;
    QDate date;
    qint64 balance; // cents, above zero
};

QByteArray recordA(const Payment &p, QString &error)
{
    const QHash<QString, QString> values = {{QStringLiteral("cf"), p.cf}, {QStringLiteral("denom"), p.denom}};
    return fixedrecord::write(headerRecord(), [&](const QString &name) { return values.value(name); }, error, label);
}

QByteArray recordM(const Payment &p, const Form &form, QString &error)
{
    const QHash<QString, QString> values = {
        {QStringLiteral("cf"), p.cf},
        {QStringLiteral("progressivo"), QStringLiteral("1")},
        {QStringLiteral("denom"), p.denom},
        {QStringLiteral("codice_altri"), form(QStringLiteral("codice_altri"))},
        {QStringLiteral("cf_altri"), form(QStringLiteral("cf_altri"))},
        {QStringLiteral("cf_titolare"), p.cf},
        // The treasury account from the IBAN's pieces: check digits, CIN, account number.
        {QStringLiteral("conto_controllo"), p.iban.mid(2, 2)},
        {QStringLiteral("conto_cin"), p.iban.mid(4, 1)},
        {QStringLiteral("conto_numero"), p.iban.mid(15, 12)},
        {QStringLiteral("mail"), p.mail},
        {QStringLiteral("saldo"), formats::formatAmount(Decimal(p.balance, 2), true)},
        {QStringLiteral("data"), p.date.toString(QStringLiteral("dd-MM-yyyy"))},
    };
    return fixedrecord::write(payerRecord(), [&](const QString &name) { return values.value(name); }, error, label);
}

// V up to the final balance's second place, which finishFile writes.
void writeV(Record &v, const Payment &p, const Form &form)
{
    // Opens as M does: the checker reads both by M's table.
    v.lit(1, "V");
    v.first(2, 11, p.cf, label(QStringLiteral("cf")));
    v.blanks(13, 5);
    v.lit(18, "00000001");
    v.blanks(26, 64);
    v.lit(90, "D");
    v.text(91, 3, form("cod_uff"), label(QStringLiteral("cod_uff")));
    v.zeros(94, 11, form("cod_atto"), label(QStringLiteral("cod_atto")));
    v.text(105, 18, form("id_trib_loc"), label(QStringLiteral("id_trib_loc")));
    for (int n = 1; n <= f24ep::kLines; ++n) {
        const int pos = Places::firstLine + Places::lineLength * (n - 1);
        const LineColumns &c = lineColumns().at(n - 1);
        v.text(pos, 1, form(c.names[0]).left(1), c.labels[0]);
        v.text(pos + 1, 6, form(c.names[1]), c.labels[1]);
        v.text(pos + 7, 5, form(c.names[2]), c.labels[2]);
        v.text(pos + 12, 17, form(c.names[3]), c.labels[3]);
        v.text(pos + 29, 6, form(c.names[4]), c.labels[4]);
        v.text(pos + 35, 6, form(c.names[5]), c.labels[5]);
        v.amount(pos + Places::debit, form(c.names[6]), c.labels[6]);
        v.amount(pos + Places::credit, form(c.names[7]), c.labels[7]);
    }
    v.blanks(1685, 58);
    v.amount(Places::totalDebit, form("tot_deb"), label(QStringLiteral("tot_deb")));
    v.amount(Places::totalCredit, form("tot_cred"), label(QStringLiteral("tot_cred")));
    v.lit(Places::sign, "P");
    v.amount(Places::balance, form("tot_imp"), label(QStringLiteral("tot_imp")));
    v.blanks(1789, 4);
}

// The totals must be those of the lines: the tax authority adds them up again.
QString totalsMismatch(const Form &form)
{
    qint64 debit = 0, credit = 0;
    for (const LineColumns &c : lineColumns()) {
        debit += fixedrecord::centsOf(form(c.names[6]));
        credit += fixedrecord::centsOf(form(c.names[7]));
    }
    const std::pair<const char *, qint64> checks[] = {{"tot_deb", debit}, {"tot_cred", credit}, {"tot_imp", debit - credit}};
    for (const auto &[column, computed] : checks) {
        const qint64 stated = fixedrecord::centsOf(form(QLatin1String(column)));
        if (stated != computed)
            return fixedrecord::mismatchText(label(QLatin1String(column)), stated, computed);
    }
    return QString();
}

} // namespace

f24online::Result build(const Form &form, const QVariantMap &ente)
{
    const auto e = [&](const char *column) {
        const QVariant v = ente.value(QLatin1String(column));
        return v.isNull() ? QString() : v.toString();
    };
    const auto refuse = [](const QString &message) { return f24online::Result{QByteArray(), message}; };

    Payment p{e("cf"), e("denom"), e("cc_banca"), e("mail"), QDate(), 0};
    if (p.denom.trimmed().isEmpty())
        return refuse(QStringLiteral("Denominazione dell'ente mancante: file non creato."));
    // Other subjects of kind 51 are named by their tax code.
    if (form("codice_altri").trimmed() == QLatin1String("51") && form("cf_altri").trimmed().isEmpty())
        return refuse(QStringLiteral("Codice fiscale dell'altro soggetto mancante per il codice 51: file non creato."));
    // A line with an amount goes to a section of the model: a blank or "*" has none.
    for (int n = 1; n <= f24ep::kLines; ++n) {
        const QString sez = form(QStringLiteral("sez%1").arg(n)).trimmed();
        const bool amount = fixedrecord::centsOf(form(QStringLiteral("imp%1").arg(n))) != 0
                            || fixedrecord::centsOf(form(QStringLiteral("cred%1").arg(n))) != 0;
        if (amount && (sez.isEmpty() || sez.startsWith(QLatin1Char('*'))))
            return refuse(QStringLiteral("Riga %1: un importo senza la sezione (F, I, R, S, ...). File non creato.").arg(n));
    }
    p.date = QDate::fromString(form("data"), QStringLiteral("dd/MM/yyyy"));
    if (!p.date.isValid())
        return refuse(QStringLiteral("Data del versamento F24 EP mancante o inesistente: file non creato."));
    // The records carry the body's code as 11 digits; the account is built from the
    // IBAN's pieces, so the IBAN itself is what must pass its check.
    QString finding = checkdigits::numericTaxCodeFinding(label(QStringLiteral("cf")), p.cf);
    if (finding.isEmpty() && !form("cf_altri").trimmed().isEmpty())
        finding = checkdigits::taxCodeFinding(label(QStringLiteral("cf_altri")), form("cf_altri"));
    if (finding.isEmpty())
        finding = checkdigits::ibanFinding(label(QStringLiteral("cc_banca")), p.iban);
    // The file carries the treasury's bank and branch whatever the body's account: any
    // other account would go out with an IBAN whose check digits fail.
    if (finding.isEmpty())
        finding = checkdigits::treasuryAccountFinding(label(QStringLiteral("cc_banca")), p.iban);
    if (!finding.isEmpty())
        return refuse(finding + QStringLiteral(": file non creato. Correggere il conto nella tabella \"Ente gestore\"."));
    QString error;
    if (!fixedrecord::amountCents(form("tot_imp"), label(QStringLiteral("tot_imp")), &p.balance, &error))
        return refuse(error);
    // The file has a sign for a payment only: nothing to pay, or a credit, has no place in it.
    if (p.balance <= 0)
        return refuse(QStringLiteral("Il saldo finale deve essere maggiore di zero: file non creato."));

    QByteArray head = recordA(p, error);
    head += recordM(p, form, error);
    Record v('V', error);
    writeV(v, p, form);
    const QByteArray bytes = fixedrecord::finishFile(head, v, form("tot_imp"), label(QStringLiteral("tot_imp")), p.date, error,
                                                     [&] { return totalsMismatch(form); });
    return f24online::Result{bytes, error};
}

const fixedrecord::RecordTable &headerRecord()
{
    using namespace fixedrecord;
    static const RecordTable a = {'A', {
        literal(1, "A"), blanks(2, 14), literal(16, "F24EP14", "codice_fornitura"), text(23, 16, "cf"),
        blanks(39, 177), cut(216, 60, "denom"), blanks(276, 246), literal(522, "001"), literal(525, "001"),
        blanks(528, 100), literal(628, "1"), blanks(629, 1269), literal(1898, "A"),
    }};
    return a;
}

const fixedrecord::RecordTable &payerRecord()
{
    using namespace fixedrecord;
    // The body's code is cut to 11: only a numeric one passes, and it has 11 digits.
    static const RecordTable m = {'M', {
        literal(1, "M"), cut(2, 11, "cf"), blanks(13, 5), zeros(18, 8, "progressivo"), blanks(26, 65),
        literal(91, "E"), blanks(92, 426), cut(518, 55, "denom"), text(573, 2, "codice_altri"),
        text(575, 16, "cf_altri"), blanks(591, 1177), literal(1768, "14"), cut(1770, 11, "cf_titolare", "cf"),
        // The treasury account: an Italian account code, not an IBAN.
        literal(1781, "IT", "conto_paese"), text(1783, 2, "conto_controllo", "cc_banca"),
        text(1785, 1, "conto_cin", "cc_banca"), literal(1786, "01000", "conto_abi"), literal(1791, "03245", "conto_cab"),
        text(1796, 12, "conto_numero", "cc_banca"), blanks(1808, 1),
        text(1809, 60, "mail"), literal(1869, "EURO"), text(1873, 15, "saldo", "tot_imp"), text(1888, 10, "data"),
        literal(1898, "A"),
    }};
    return m;
}

QString proposedName(const QString &id)
{
    return QStringLiteral("F24EP-") + id + QStringLiteral(".f24");
}

} // namespace f24eponline
