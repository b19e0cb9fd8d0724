#include "f24epsummary.h"

#include "datamodule.h"
#include "f24eplines.h"
#include "unitofwork.h"
#include "fb/dberror.h"

#include <QThread>

#include <algorithm>

namespace f24ep {

namespace {

bool emptyMask(const QString &t)
{
    return t.trimmed().isEmpty() || t.trimmed() == QLatin1String("/  /");
}

QString period(const F24EpFilter &filter)
{
    // The start date alone decides: when it is blank the title names no period, whatever the end
    // date holds.
    if (emptyMask(filter.from))
        return QString();
    return QStringLiteral(" dal ") + filter.from.trimmed() + QStringLiteral(" al ") + filter.to.trimmed();
}

} // namespace

QString bodyHeading(const QVariantMap &ente)
{
    auto v = [&](const char *column) { return ente.value(QLatin1String(column)).toString(); };
    // Carriage returns part the heading into four lines: name, address, mail and telephone, codes.
    return v("denom") + QLatin1Char('\r') + v("cap") + QLatin1Char(' ') + v("comune") + QStringLiteral(" (") + v("pr")
           + QStringLiteral(") - ") + v("indir") + QLatin1Char('\r') + QStringLiteral("Mail: ") + v("mail")
           + QStringLiteral(" - Tel. ") + v("tel") + QLatin1Char('\r') + QStringLiteral("C.F.: ") + v("cf")
           + QStringLiteral(" - C.M.: ") + v("cm");
}

namespace {

QString notesFilter(const F24EpFilter &filter)
{
    // The leading space belongs to the piece, so a title without a note filter ends cleanly.
    return filter.notes.isEmpty() ? QString() : QStringLiteral(" (filtro Note: ") + filter.notes + QLatin1Char(')');
}

} // namespace

QString totalsTitle(const F24EpFilter &filter)
{
    const QString codes = filter.code.isEmpty() ? QStringLiteral(" DI TUTTI I CODICI TRIBUTO")
                                                : QStringLiteral(" TRIBUTO [") + filter.code + QLatin1Char(']');
    return QStringLiteral("RIEPILOGO VERSAMENTI") + codes + period(filter) + notesFilter(filter);
}

QString codeTitle(const F24EpFilter &filter)
{
    // Puts the code in brackets in any case, where totalsTitle has a wording for an empty one.
    return QStringLiteral("RIEPILOGO VERSAMENTI TRIBUTO [") + filter.code + QLatin1Char(']') + period(filter)
           + notesFilter(filter);
}

} // namespace f24ep

namespace {

// The select list of both summaries: id, data, tot_imp, then each line's code and amount.
QString summaryColumns()
{
    static const QString list = [] {
        QStringList c{QStringLiteral("id"), QStringLiteral("data"), QStringLiteral("tot_imp")};
        for (int line = 1; line <= f24ep::kLines; ++line)
            c << QStringLiteral("trib%1").arg(line) << QStringLiteral("imp%1").arg(line);
        return c.join(QStringLiteral(", "));
    }();
    return list;
}
constexpr int kId = 0, kDate = 1, kBalance = 2, kFirstLine = 3;
int codeColumn(int line) { return kFirstLine + 2 * line; }
int amountColumn(int line) { return kFirstLine + 2 * line + 1; }

// The filtered forms in no order, read in place: a pass over ten years of forms makes no
// text or value per line, and the database sorts no whole row (the list's order is made
// from each form's date and number, see FormKey).
void eachForm(DataModule &dm, const F24EpFilter &filter, const std::function<void(const FbRowView &form)> &form)
{
    const F24EpSelect s = f24ep::filterSelect(filter, summaryColumns(), false);
    UnitOfWork work(dm.db);
    work.each(s.sql, s.params, form);
}

// Where a form stands in the list ("ORDER BY data, id": a form without a date first, as
// the database puts NULL), with what the duplicate rule compares.
struct FormKey {
    QDate date;
    int id = 0;
    std::optional<Decimal> balance;

    explicit FormKey(const FbRowView &f) : date(f.date(kDate)), id(f.value(kId).toInt()), balance(f.decimal(kBalance)) {}
    bool operator<(const FormKey &o) const
    {
        if (date.isValid() != o.date.isValid())
            return !date.isValid();
        if (date != o.date)
            return date < o.date;
        return id < o.id;
    }
    // The form just before it in the list is the same payment entered twice.
    bool duplicates(const FormKey &previous) const
    {
        return balance && previous.balance && *balance == *previous.balance && date.isValid() && date == previous.date;
    }
};

// The codes a pass meets, each with a number: an archive holds a few tens, found by a look
// along them after the one the same line held on the form before, most often the same.
class Codes
{
public:
    Codes() { std::fill(std::begin(m_lastOfLine), std::end(m_lastOfLine), -1); }
    int indexOf(QByteArrayView code, int line)
    {
        int &last = m_lastOfLine[line];
        if (last >= 0 && m_codes.at(last) == code)
            return last;
        for (int i = 0; i < m_codes.size(); ++i)
            if (m_codes.at(i) == code)
                return last = i;
        m_codes.append(code.toByteArray());
        return last = int(m_codes.size()) - 1;
    }
    int find(const QString &code) const { return int(m_codes.indexOf(code.toUtf8())); }
    int size() const { return int(m_codes.size()); }

private:
    QList<QByteArray> m_codes;
    int m_lastOfLine[f24ep::kLines];
};

} // namespace

QList<f24ep::CodeTotal> F24EpSummaries::totals(const F24EpFilter &filter, bool skipDuplicates, QString *notKept)
{
    // One pass over the forms adds up every code at once. A form with the date and the
    // balance of the one just before it in the list counts nothing when duplicates are
    // skipped: then each form's lines wait, as code numbers and amounts, for the list's order.
    struct Form {
        FormKey key;
        int firstLine, endLine;
    };
    struct Line {
        int code;
        Decimal amount;
    };
    Codes codes;
    QList<Form> forms;
    QList<Line> lines;
    eachForm(m_dm, filter, [&](const FbRowView &f) {
        const int first = int(lines.size());
        for (int line = 0; line < f24ep::kLines; ++line) {
            const QByteArrayView code = f.text(codeColumn(line));
            if (!code.isEmpty())
                lines.append({codes.indexOf(code, line), f.decimal(amountColumn(line)).value_or(Decimal())});
        }
        forms.append({FormKey(f), first, int(lines.size())});
    });
    if (skipDuplicates)
        std::sort(forms.begin(), forms.end(), [](const Form &a, const Form &b) { return a.key < b.key; });
    QList<Decimal> sums(codes.size(), Decimal(0, 2));
    for (qsizetype i = 0; i < forms.size(); ++i) {
        const Form &form = forms.at(i);
        if (skipDuplicates && i > 0 && form.key.duplicates(forms.at(i - 1).key))
            continue;
        for (int l = form.firstLine; l < form.endLine; ++l)
            sums[lines.at(l).code] = sums.at(lines.at(l).code) + lines.at(l).amount;
    }
    QString select = QStringLiteral("select sez, sezione, codice, tributo, totale, id from modalita ");
    QVariantList params;
    if (!filter.code.isEmpty()) {
        select += QStringLiteral("where upper(codice)=? ");
        params << filter.code.toUpper();
    }
    select += QStringLiteral("ORDER BY sez,sezione,codice");
    QList<f24ep::CodeTotal> totals;
    {
        UnitOfWork work(m_dm.db);
        for (const QVariantMap &r : work.rows(select, params)) {
            f24ep::CodeTotal t;
            t.id = r.value(QStringLiteral("id")).toInt();
            t.sez = r.value(QStringLiteral("sez")).toString();
            t.sezione = r.value(QStringLiteral("sezione")).toString();
            t.codice = r.value(QStringLiteral("codice")).toString();
            t.tributo = r.value(QStringLiteral("tributo")).toString();
            const int code = codes.find(t.codice);
            t.total = code < 0 ? Decimal(0, 2) : sums.at(code);
            totals << t;
        }
        work.commit();
    }
    // The summary itself never waits on the table: its copy of the totals is kept when the
    // table is free, tried again a few times, else left as it was.
    for (int attempt = 1;; ++attempt) {
        try {
            UnitOfWork work(m_dm.db);
            for (const f24ep::CodeTotal &t : std::as_const(totals))
                work.exec(QStringLiteral("UPDATE modalita SET totale=? WHERE id=?"), {QVariant::fromValue(t.total), t.id});
            work.commit();
            break;
        } catch (const DbError &e) {
            if (!e.isConcurrencyConflict() && !e.isLockConflict())
                throw;
            if (attempt >= 5) {
                if (notKept)
                    *notKept = QStringLiteral("I totali non sono stati registrati nella tabella dei codici tributo: "
                                              "un'altra postazione la sta usando. Il riepilogo è comunque completo.");
                break;
            }
            QThread::msleep(200);
        }
    }
    return totals;
}

QList<f24ep::CodeLine> F24EpSummaries::codeLines(const F24EpFilter &filter)
{
    struct Form {
        FormKey key;
        Decimal sum;
    };
    QList<Form> forms;
    const QByteArray code = filter.code.toUtf8();
    eachForm(m_dm, filter, [&](const FbRowView &f) {
        Decimal sum(0, 2);
        for (int line = 0; line < f24ep::kLines; ++line)
            if (f.text(codeColumn(line)) == code)
                sum = sum + f.decimal(amountColumn(line)).value_or(Decimal());
        forms.append({FormKey(f), sum});
    });
    std::sort(forms.begin(), forms.end(), [](const Form &a, const Form &b) { return a.key < b.key; });
    QList<f24ep::CodeLine> lines;
    lines.reserve(forms.size());
    for (const Form &f : std::as_const(forms))
        lines << f24ep::CodeLine{f.key.date, f.sum.isZero() ? std::nullopt : std::optional<Decimal>(f.sum)};
    return lines;
}
