/*
 * Reads the stored forms a filter selects and sums them up by tax code, and writes the titles and
 * the heading that go with the sums. eachForm turns each row into a SummaryForm and passes it to a
 * callback; forms, totals and codeLines differ in what they collect there. summaryForm reads the
 * row by position, so it must change together with summaryColumns. totals also copies its sums
 * into the table modalita, in a unit of work separate from the reading.
 */
#include "f24epsummary.h"

#include "datamodule.h"
#include "f24eplines.h"
#include "unitofwork.h"
#include "fb/dberror.h"

#include <QHash>
#include <QThread>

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

std::optional<Decimal> amountOf(const QVariant &v)
{
    if (v.userType() == qMetaTypeId<Decimal>())
        return v.value<Decimal>();
    // A null stays apart from zero, so that totals can tell a form without a balance from one with
    // a balance of 0.
    if (!v.isValid())
        return std::nullopt;
    return Decimal::parse(v.toString());
}

} // namespace

QString summaryColumns()
{
    // 3 columns and then 2 for each line make 47. The credits are not among them, so the sums here
    // are of debit amounts alone.
    static const QString list = [] {
        QStringList c{QStringLiteral("id"), QStringLiteral("data"), QStringLiteral("tot_imp")};
        for (int line = 1; line <= kLines; ++line)
            c << QStringLiteral("trib%1").arg(line) << QStringLiteral("imp%1").arg(line);
        return c.join(QStringLiteral(", "));
    }();
    return list;
}

SummaryForm summaryForm(const QVector<QVariant> &row)
{
    // id, data, tot_imp, then each line's code and amount.
    SummaryForm f;
    f.date = row.value(1).toDate();
    f.balance = amountOf(row.value(2));
    f.codes.reserve(kLines);
    f.amounts.reserve(kLines);
    for (int line = 0; line < kLines; ++line) {
        // Here line counts from 0: the first line is at 3 and 4, the last at 45 and 46. A null
        // amount counts as zero, while the balance above may stay absent.
        f.codes << row.value(3 + 2 * line).toString();
        f.amounts << amountOf(row.value(4 + 2 * line)).value_or(Decimal());
    }
    return f;
}

Decimal codeSum(const SummaryForm &form, const QString &code)
{
    Decimal sum(0, 2);
    // A code may stand on several lines of one form: 10 and 5,50 give 15,50. The match is exact,
    // case included.
    for (int i = 0; i < form.codes.size(); ++i)
        if (form.codes.at(i) == code)
            sum = sum + form.amounts.at(i);
    return sum;
}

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

void F24EpSummaries::eachForm(const F24EpFilter &filter, const std::function<void(const f24ep::SummaryForm &)> &form)
{
    const F24EpSelect s = f24ep::filterSelect(filter, f24ep::summaryColumns());
    UnitOfWork work(m_dm.db);
    // The callback runs while the unit of work is open, one row at a time, so callers need not
    // hold all rows at once.
    work.each(s.sql, s.params, [&](const FbRow &row) { form(f24ep::summaryForm(row)); });
}

QList<f24ep::SummaryForm> F24EpSummaries::forms(const F24EpFilter &filter)
{
    QList<f24ep::SummaryForm> forms;
    eachForm(filter, [&](const f24ep::SummaryForm &f) { forms << f; });
    return forms;
}

QList<f24ep::CodeTotal> F24EpSummaries::totals(const F24EpFilter &filter, bool skipDuplicates, QString *notKept)
{
    // One pass over the forms adds up every code at once; a form with the date and the
    // balance of the one just before it counts nothing when duplicates are skipped.
    QHash<QString, Decimal> byCode;
    bool havePrevious = false;
    QDate previousDate;
    std::optional<Decimal> previousBalance;
    eachForm(filter, [&](const f24ep::SummaryForm &f) {
        // Both dates and both balances must be known. Just the form before is looked at, so the
        // result hangs on the order of the rows: of A, A, A one counts, of A, B, A all three do.
        const bool duplicate = skipDuplicates && havePrevious && f.balance && previousBalance
                               && *f.balance == *previousBalance && f.date.isValid() && f.date == previousDate;
        if (!duplicate)
            for (int i = 0; i < f.codes.size(); ++i)
                if (!f.codes.at(i).isEmpty()) {
                    // A code met for the first time gets its entry here. The reference is used at
                    // once, before another insertion could move it.
                    Decimal &sum = byCode[f.codes.at(i)];
                    sum = sum + f.amounts.at(i);
                }
        // Also done for a skipped form, so a longer run of equal forms is still counted once.
        havePrevious = true;
        previousDate = f.date;
        previousBalance = f.balance;
    });
    QString select = QStringLiteral("select sez, sezione, codice, tributo, totale, id from modalita ");
    QVariantList params;
    if (!filter.code.isEmpty()) {
        // The filter ignores case here, but byCode is looked up further down by the code exactly
        // as the table spells it.
        select += QStringLiteral("where upper(codice)=? ");
        params << filter.code.toUpper();
    }
    select += QStringLiteral("ORDER BY sez,sezione,codice");
    QList<f24ep::CodeTotal> totals;
    {
        // The block ends this unit of work before the updates below open theirs.
        UnitOfWork work(m_dm.db);
        for (const QVariantMap &r : work.rows(select, params)) {
            f24ep::CodeTotal t;
            t.id = r.value(QStringLiteral("id")).toInt();
            t.sez = r.value(QStringLiteral("sez")).toString();
            t.sezione = r.value(QStringLiteral("sezione")).toString();
            t.codice = r.value(QStringLiteral("codice")).toString();
            t.tributo = r.value(QStringLiteral("tributo")).toString();
            // A code that no form uses stays in the list with a total of zero.
            t.total = Decimal(0, 2) + byCode.value(t.codice);
            totals << t;
        }
        work.commit();
    }
    // The summary itself never waits on the table: its copy of the totals is kept when the
    // table is free, tried again a few times, else left as it was.
    for (int attempt = 1;; ++attempt) {
        try {
            // Every attempt starts all the updates again in a new unit of work, with the commit
            // after the last one.
            UnitOfWork work(m_dm.db);
            for (const f24ep::CodeTotal &t : std::as_const(totals))
                work.exec(QStringLiteral("UPDATE modalita SET totale=? WHERE id=?"), {QVariant::fromValue(t.total), t.id});
            work.commit();
            break;
        } catch (const DbError &e) {
            // Conflicts with another user are worth a new try; any other database error goes to
            // the caller, who then gets no totals.
            if (!e.isConcurrencyConflict() && !e.isLockConflict())
                throw;
            if (attempt >= 5) {
                // Written just when all five attempts fail, so the caller should pass in an empty
                // text to tell the cases apart.
                if (notKept)
                    *notKept = QStringLiteral("I totali non sono stati registrati nella tabella dei codici tributo: "
                                              "un'altra postazione la sta usando. Il riepilogo è comunque completo.");
                break;
            }
            // At most four waits, 800 ms of pause in all, during which the calling thread stands
            // still.
            QThread::msleep(200);
        }
    }
    return totals;
}

QList<f24ep::CodeLine> F24EpSummaries::codeLines(const F24EpFilter &filter)
{
    QList<f24ep::CodeLine> lines;
    eachForm(filter, [&](const f24ep::SummaryForm &f) {
        const Decimal sum = f24ep::codeSum(f, filter.code);
        // A form whose sum is zero still gives a line, with its date and no amount.
        lines << f24ep::CodeLine{f.date, sum.isZero() ? std::nullopt : std::optional<Decimal>(sum)};
    });
    return lines;
}
