/*
 * Keeps the entries of one ordinary F24 and the totals that follow from them. Changes come in
 * through setText(), which stores the text and, for an amount, runs recompute(); that fills the
 * section totals, the balances and then the final balance. clear() and load() write many entries
 * under the m_recomputing flag and recompute once at the end.
 */
#include "f24form.h"

#include "formats.h"
#include "sqlliterals.h"

namespace {

QString format(const Decimal &d)
{
    return formats::formatAmount(d, true);
}

// The section's debits, credits and, where it has one, its deduction: the entries recompute()
// fills with 0 when empty.
QStringList typedAmounts(const f24::Section &s)
{
    QStringList all = s.roleColumns(f24::Role::Debit) + s.roleColumns(f24::Role::Credit);
    if (!s.deductionColumn().isEmpty())
        all << s.deductionColumn();
    return all;
}

const QString kDate = QStringLiteral("data");
const QString kFinalBalance = QStringLiteral("tot_gen");

bool isKeyColumn(const QString &name)
{
    return name == QLatin1String("id") || name == QLatin1String("data") || name == QLatin1String("tot_gen");
}

StoredForm::Stored storedAs(f24::Kind k)
{
    // Without a default label, compilers can warn when a new kind is not handled here. Text and
    // Year share the final return.
    switch (k) {
    case f24::Kind::Integer:
        return StoredForm::Stored::Number;
    case f24::Kind::Date:
        return StoredForm::Stored::Date;
    case f24::Kind::Region:
        return StoredForm::Stored::TwoLetters;
    case f24::Kind::Amount:
    case f24::Kind::Total:
        return StoredForm::Stored::Amount;
    case f24::Kind::Text:
    case f24::Kind::Year:
        break;
    }
    return StoredForm::Stored::Text;
}

} // namespace

const StoredForm::Layout &F24Form::layout()
{
    static const Layout l = [] {
        QList<Column> columns;
        // The order of the statement's values: the date first, the section columns as the table
        // has them, the final balance last. id is left out because it belongs to the WHERE clause.
        QStringList order{kDate};
        for (const f24::Column &c : f24::columns()) {
            columns << Column{c.name, storedAs(c.kind), f24::label(c.name)};
            if (!isKeyColumn(c.name))
                order << c.name;
        }
        order << kFinalBalance;
        return makeLayout(QStringLiteral("f24"), columns, order);
    }();
    return l;
}

F24Form::F24Form(QObject *parent) : StoredForm(layout(), parent)
{
}

const QStringList &F24Form::amountColumns()
{
    static const QStringList list = [] {
        QStringList l;
        for (const f24::Section &s : f24::sections())
            l << typedAmounts(s);
        return l;
    }();
    return list;
}

bool F24Form::isAmountColumn(const QString &column)
{
    // Goes by the kind, so writing a total, which has a kind of its own, starts no recomputation.
    // An unknown column counts as no amount.
    const f24::Column *c = f24::column(column);
    return c && c->kind == f24::Kind::Amount;
}

void F24Form::setText(const QString &column, const QString &value)
{
    // Stored first, because recompute() reads the entries back.
    put(column, value);
    if (isAmountColumn(column))
        recompute();
}

void F24Form::setAmount(const QString &column, const Decimal &value)
{
    setText(column, format(value));
}

void F24Form::addAmount(const QString &column, const Decimal &value)
{
    Decimal sum = value;
    // An entry of blanks is treated as empty, so the new value stands alone. With 10 held and 2,50
    // added, 12,50 is set, and the totals follow through setAmount().
    if (const Decimal *held = cachedAmount(column); held && !text(column).trimmed().isEmpty())
        sum = *held + value;
    setAmount(column, sum);
}

void F24Form::setDate(const QDate &date)
{
    setText(kDate, date.toString(QStringLiteral("dd/MM/yyyy")));
}

std::optional<Decimal> F24Form::sum(const QStringList &columns) const
{
    // An empty list gives zero, so a section without credit columns gets a credit total of 0.
    Decimal total(0, 2);
    for (const QString &c : columns) {
        const Decimal *d = cachedAmount(c);
        // One unreadable amount voids the whole sum; a partial total would look like a valid one.
        if (!d)
            return std::nullopt;
        total = total + *d;
    }
    return total;
}

void F24Form::recompute()
{
    // Writing a total never re-enters: totals aren't amounts, and the zeros put
    // back into empty amounts are part of this same pass.
    if (m_recomputing)
        return;
    m_recomputing = true;
    for (const f24::Section &s : f24::sections()) {
        for (const QString &c : typedAmounts(s))
            if (text(c).isEmpty())
                put(c, QStringLiteral("0"));
        // With debits 100 and 50 and a credit of 30, the section gets 150, 30 and a balance of
        // 120. An unreadable debit leaves all three as they were; an unreadable credit leaves the
        // credit total and the balance.
        const auto debit = sum(s.roleColumns(f24::Role::Debit));
        if (!debit)
            continue;
        put(QLatin1String(s.debitTotal.column), format(*debit));
        const auto credit = sum(s.roleColumns(f24::Role::Credit));
        if (!credit)
            continue;
        put(QLatin1String(s.creditTotal.column), format(*credit));
        // The local taxes' deduction is shown and written, never subtracted again: the
        // official form's balance is G - H.
        put(QLatin1String(s.balance.column), format(*debit - *credit));
    }
    // Runs after the loop because it adds the balances just written: 120 in one section and -20 in
    // another give 100.
    QStringList balances;
    for (const f24::Section &s : f24::sections())
        balances << QLatin1String(s.balance.column);
    const auto total = sum(balances);
    put(kFinalBalance, format(total ? *total : Decimal(0, 2)));
    m_recomputing = false;
}

void F24Form::clear()
{
    // While the flag is set, a recompute() reached from one of these writes returns at once
    // instead of working on a half-emptied form.
    m_recomputing = true;
    for (const f24::Column &c : f24::columns()) {
        if (c.kind == f24::Kind::Integer || c.kind == f24::Kind::Date)
            continue;
        put(c.name, QString());
    }
    // Must be lowered before the call below, which would otherwise do nothing.
    m_recomputing = false;
    recompute();
}

void F24Form::reset(const QDate &today)
{
    // Drops the note load() may have left about the totals of an earlier row.
    setRecomputedTotals(QString());
    setId(0);
    clear();
    setDate(today);
    clearLineKeys();
}

void F24Form::load(const QVariantMap &row)
{
    // Holds back the recomputation until the stored totals have been read; it would overwrite
    // them.
    m_recomputing = true;
    for (const f24::Column &c : f24::columns()) {
        const QVariant v = row.value(c.name);
        if (c.kind == f24::Kind::Integer) {
            setId(v.toInt());
            continue;
        }
        QString t;
        // A column missing from the row empties its entry, so nothing of the form held before
        // remains.
        if (v.isValid()) {
            switch (c.kind) {
            case f24::Kind::Date:
                t = v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
                break;
            case f24::Kind::Amount:
            case f24::Kind::Total:
                // A Decimal gets the form's own notation; a value of another type is taken as its
                // text.
                t = v.userType() == qMetaTypeId<Decimal>() ? format(v.value<Decimal>()) : v.toString();
                break;
            default:
                t = v.toString();
            }
        }
        put(c.name, t);
    }
    m_recomputing = false;
    // The totals as stored, to tell whether the lines give others.
    QStringList totals{kFinalBalance};
    for (const f24::Section &s : f24::sections())
        totals << QLatin1String(s.debitTotal.column) << QLatin1String(s.creditTotal.column)
               << QLatin1String(s.balance.column);
    // Must be taken before recompute(), which writes over these same entries. A total that is
    // empty or unreadable counts as 0.
    QHash<QString, Decimal> stored;
    for (const QString &c : std::as_const(totals))
        stored.insert(c, amount(c).value_or(Decimal(0, 2)));
    recompute();
    // The keys describe lines of the form held before, not those of the loaded row.
    clearLineKeys();
    bool differ = false;
    for (const QString &c : std::as_const(totals))
        differ = differ || amount(c).value_or(Decimal(0, 2)) != stored.value(c);
    // Chooses the wording only. With debits of 100, a deduction of 20 and a stored balance of 80,
    // the recomputed balance is 100, and the first text explains the gap.
    const bool deduction = !amount(QStringLiteral("ici_detr")).value_or(Decimal(0, 2)).isZero();
    setRecomputedTotals(!differ ? QString()
                        : deduction
                            ? QStringLiteral("Totali ricalcolati dalle righe: il saldo (G-H) della sezione IMU non sottrae "
                                             "più la detrazione, come nel modello ufficiale. Premere \"Modifica\" per "
                                             "memorizzarli.")
                            : QStringLiteral("Totali ricalcolati: quelli memorizzati non corrispondevano alle righe del "
                                             "modello. Premere \"Modifica\" per memorizzarli."));
}

QString F24Form::updateSql()
{
    return updateStatement(layout());
}
