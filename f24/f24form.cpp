#include "f24form.h"

#include "formats.h"
#include "sqlliterals.h"

namespace {

QString format(const Decimal &d)
{
    return formats::formatAmount(d, false);
}

QStringList typedAmounts(const f24::Section &s)
{
    QStringList all = s.roleColumns(f24::Role::Debit) + s.roleColumns(f24::Role::Credit);
    if (!s.deductionColumn().isEmpty())
        all << s.deductionColumn();
    return all;
}

bool isAmountKind(f24::Kind k)
{
    return k == f24::Kind::Amount || k == f24::Kind::Total;
}

const QString kDate = QStringLiteral("data");
const QString kFinalBalance = QStringLiteral("tot_gen");

} // namespace

F24Form::F24Form(QObject *parent) : QObject(parent)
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
    const f24::Column *c = f24::column(column);
    return c && c->kind == f24::Kind::Amount;
}

QString F24Form::text(const char *prefix, int line) const
{
    return text(QLatin1String(prefix) + QString::number(line));
}

void F24Form::put(const QString &column, const QString &value)
{
    const auto it = m_texts.constFind(column);
    if (it != m_texts.constEnd() && *it == value)
        return;
    m_texts.insert(column, value);
    if (const f24::Column *c = f24::column(column); c && isAmountKind(c->kind)) {
        if (const auto d = formats::parseAmount(value))
            m_amounts.insert(column, *d);
        else
            m_amounts.remove(column);
    }
    emit changed(column, value);
}

void F24Form::setText(const QString &column, const QString &value)
{
    put(column, value);
    if (isAmountColumn(column))
        recompute();
}

void F24Form::setText(const char *prefix, int line, const QString &value)
{
    setText(QLatin1String(prefix) + QString::number(line), value);
}

std::optional<Decimal> F24Form::amount(const QString &column) const
{
    if (text(column).trimmed().isEmpty())
        return Decimal(0, 2);
    const auto it = m_amounts.constFind(column);
    if (it == m_amounts.constEnd())
        return std::nullopt;
    return *it;
}

void F24Form::setAmount(const QString &column, const Decimal &value)
{
    setText(column, value.toShortString(formats::decimalSeparator()));
}

void F24Form::addAmount(const QString &column, const Decimal &value)
{
    Decimal sum = value;
    const auto it = m_amounts.constFind(column);
    if (!text(column).trimmed().isEmpty() && it != m_amounts.constEnd())
        sum = *it + value;
    setAmount(column, sum);
}

void F24Form::setId(int id)
{
    if (m_id == id)
        return;
    m_id = id;
    emit changed(QStringLiteral("id"), id ? QString::number(id) : QString());
}

QDate F24Form::date() const
{
    return QDate::fromString(text(kDate), QStringLiteral("dd/MM/yyyy"));
}

void F24Form::setDate(const QDate &date)
{
    setText(kDate, date.toString(QStringLiteral("dd/MM/yyyy")));
}

std::optional<Decimal> F24Form::sum(const QStringList &columns) const
{
    Decimal total(0, 2);
    for (const QString &c : columns) {
        const auto it = m_amounts.constFind(c);
        if (it == m_amounts.constEnd())
            return std::nullopt;
        total = total + *it;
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
        const auto debit = sum(s.roleColumns(f24::Role::Debit));
        if (!debit)
            continue;
        put(QLatin1String(s.debitTotal.column), format(*debit));
        const auto credit = sum(s.roleColumns(f24::Role::Credit));
        if (!credit)
            continue;
        put(QLatin1String(s.creditTotal.column), format(*credit));
        Decimal balance = *debit - *credit;
        if (const QString deduction = s.deductionColumn(); !deduction.isEmpty()) {
            const auto d = m_amounts.constFind(deduction);
            if (d == m_amounts.constEnd())
                continue;
            balance = balance - *d;
        }
        put(QLatin1String(s.balance.column), format(balance));
    }
    QStringList balances;
    for (const f24::Section &s : f24::sections())
        balances << QLatin1String(s.balance.column);
    const auto total = sum(balances);
    put(kFinalBalance, format(total ? *total : Decimal(0, 2)));
    m_recomputing = false;
}

void F24Form::clear()
{
    m_recomputing = true;
    for (const f24::Column &c : f24::columns()) {
        if (c.kind == f24::Kind::Integer || c.kind == f24::Kind::Date)
            continue;
        put(c.name, QString());
    }
    m_recomputing = false;
    recompute();
}

void F24Form::load(const QVariantMap &row)
{
    m_recomputing = true;
    for (const f24::Column &c : f24::columns()) {
        const QVariant v = row.value(c.name);
        if (c.kind == f24::Kind::Integer) {
            setId(v.toInt());
            continue;
        }
        QString t;
        if (v.isValid()) {
            switch (c.kind) {
            case f24::Kind::Date:
                t = v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
                break;
            case f24::Kind::Amount:
            case f24::Kind::Total:
                t = v.userType() == qMetaTypeId<Decimal>() ? v.value<Decimal>().toShortString(formats::decimalSeparator())
                                                           : v.toString();
                break;
            default:
                t = v.toString();
            }
        }
        put(c.name, t);
    }
    m_recomputing = false;
    recompute();
}

namespace {

bool isKeyColumn(const QString &name)
{
    return name == QLatin1String("id") || name == QLatin1String("data") || name == QLatin1String("tot_gen");
}

} // namespace

QString F24Form::updateSql()
{
    QStringList sets;
    sets << QStringLiteral("data=?");
    for (const f24::Column &c : f24::columns())
        if (!isKeyColumn(c.name))
            sets << c.name + QStringLiteral("=?");
    sets << QStringLiteral("tot_gen=?");
    return QStringLiteral("UPDATE f24 SET ") + sets.join(QLatin1String(", ")) + QStringLiteral(" WHERE id=?");
}

QVariant F24Form::storedValue(const f24::Column &c) const
{
    const QString t = text(c.name);
    switch (c.kind) {
    case f24::Kind::Integer:
        return m_id ? QVariant(m_id) : QVariant();
    case f24::Kind::Date:
        return sqllit::dateParameter(t);
    case f24::Kind::Region:
        return t.left(2);
    case f24::Kind::Amount:
    case f24::Kind::Total: {
        if (t.isEmpty())
            return QVariant();
        // Checked before a store; what is no number goes as typed and the database refuses it.
        const auto it = m_amounts.constFind(c.name);
        return it != m_amounts.constEnd() ? QVariant::fromValue(*it) : QVariant(t);
    }
    default:
        return t;
    }
}

QVariantList F24Form::updateParameters() const
{
    QVariantList params;
    params << storedValue(*f24::column(kDate));
    for (const f24::Column &c : f24::columns())
        if (!isKeyColumn(c.name))
            params << storedValue(c);
    params << storedValue(*f24::column(kFinalBalance));
    params << m_id;
    return params;
}

QVariantMap F24Form::toRow() const
{
    QVariantMap row;
    for (const f24::Column &c : f24::columns()) {
        if (c.kind == f24::Kind::Date)
            row.insert(c.name, date());
        else
            row.insert(c.name, storedValue(c));
    }
    return row;
}

QString F24Form::storeProblem(const std::function<int(const QString &column)> &declaredLength) const
{
    const QString dateText = text(kDate);
    if (sqllit::dateParameter(dateText).isValid() && !date().isValid())
        return QStringLiteral("La data \"%1\" non esiste: correggere \"Data registrazione F24\".").arg(dateText);
    for (const f24::Column &c : f24::columns()) {
        const QString t = text(c.name);
        if (isAmountKind(c.kind)) {
            if (t.isEmpty())
                continue;
            const QString label = f24::label(c.name);
            const auto it = m_amounts.constFind(c.name);
            if (it == m_amounts.constEnd())
                return QStringLiteral("%1: \"%2\" non è un importo.").arg(label, t);
            if (it->rescaled(2) != *it)
                return QStringLiteral("%1: \"%2\" ha più di due decimali.").arg(label, t);
            if (!formats::fitsAmountColumn(*it))
                return QStringLiteral("%1: l'importo \"%2\" è troppo grande.").arg(label, t);
            continue;
        }
        if (c.kind == f24::Kind::Integer || c.kind == f24::Kind::Date)
            continue;
        const QString stored = storedValue(c).toString();
        const int limit = declaredLength ? declaredLength(c.name) : 0;
        if (limit > 0 && stored.size() > limit)
            return QStringLiteral("%1: \"%2\" è più lungo dei %3 caratteri ammessi. Modello non memorizzato.")
                .arg(f24::label(c.name), stored)
                .arg(limit);
    }
    return QString();
}
