#include "f24form.h"

#include "formats.h"
#include "sqlliterals.h"

#include <QDate>

namespace {

// A field's amount for the recomputation, read the Italian way; nothing when it is not a number.
std::optional<Decimal> amountOf(const QString &text)
{
    return formats::parseAmount(text);
}

std::optional<Decimal> sum(const QStringList &fieldNames, const QHash<QString, QString> &texts)
{
    Decimal total(0, 2);
    for (const QString &f : fieldNames) {
        const auto v = amountOf(texts.value(f));
        if (!v)
            return std::nullopt;
        total = total + *v;
    }
    return total;
}

QString format(const Decimal &d)
{
    return formats::formatAmount(d, false);
}

QStringList typedAmounts(const f24::Section &s)
{
    QStringList all = s.fields(f24::Role::Debit) + s.fields(f24::Role::Credit);
    if (!s.deductionField().isEmpty())
        all << s.deductionField();
    return all;
}

} // namespace

F24Form::F24Form(QObject *parent) : QObject(parent)
{
}

const QStringList &F24Form::amountFields()
{
    static const QStringList list = [] {
        QStringList l;
        for (const f24::Section &s : f24::sections())
            l << typedAmounts(s);
        return l;
    }();
    return list;
}

bool F24Form::isAmountField(const QString &field)
{
    return amountFields().contains(field);
}

QString F24Form::columnText(const QString &column) const
{
    const f24::Column *c = f24::column(column);
    return c ? text(c->field) : QString();
}

void F24Form::put(const QString &field, const QString &value)
{
    if (m_texts.value(field) == value && m_texts.contains(field))
        return;
    m_texts.insert(field, value);
    emit fieldChanged(field, value);
}

void F24Form::setText(const QString &field, const QString &value)
{
    put(field, value);
    if (isAmountField(field))
        recompute();
}

void F24Form::recompute()
{
    // Writing a total never re-enters: totals aren't amount fields, and the
    // zeros put back into empty amount fields are part of this same pass.
    if (m_recomputing)
        return;
    m_recomputing = true;
    for (const f24::Section &s : f24::sections()) {
        for (const QString &f : typedAmounts(s))
            if (text(f).isEmpty())
                put(f, QStringLiteral("0"));
        const auto debit = sum(s.fields(f24::Role::Debit), m_texts);
        if (!debit)
            continue;
        put(QLatin1String(s.debitTotal.field), format(*debit));
        const auto credit = sum(s.fields(f24::Role::Credit), m_texts);
        if (!credit)
            continue;
        put(QLatin1String(s.creditTotal.field), format(*credit));
        Decimal balance = *debit - *credit;
        if (const QString deduction = s.deductionField(); !deduction.isEmpty()) {
            const auto d = amountOf(text(deduction));
            if (!d)
                continue;
            balance = balance - *d;
        }
        put(QLatin1String(s.balance.field), format(balance));
    }
    Decimal total(0, 2);
    bool ok = true;
    for (const f24::Section &s : f24::sections()) {
        const auto b = amountOf(text(QLatin1String(s.balance.field)));
        if (!b) {
            ok = false;
            break;
        }
        total = total + *b;
    }
    put(QStringLiteral("edt_saldo"), format(ok ? total : Decimal(0, 2)));
    m_recomputing = false;
}

void F24Form::clearFields()
{
    m_recomputing = true;
    for (const f24::Column &c : f24::columns()) {
        if (c.kind == f24::Kind::Integer || c.kind == f24::Kind::Date)
            continue;
        put(c.field, QString());
    }
    m_recomputing = false;
    recompute();
}

void F24Form::load(const QVariantMap &row)
{
    m_recomputing = true;
    for (const f24::Column &c : f24::columns()) {
        const QVariant v = row.value(c.name);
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
        put(c.field, t);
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
    const QString t = text(c.field);
    switch (c.kind) {
    case f24::Kind::Date:
        return sqllit::dateParameter(t);
    case f24::Kind::Region:
        return t.left(2);
    case f24::Kind::Amount:
    case f24::Kind::Total: {
        if (t.isEmpty())
            return QVariant();
        // Checked before a store; what is no number goes as typed and the database refuses it.
        const auto d = formats::parseAmount(t);
        return d ? QVariant::fromValue(*d) : QVariant(t);
    }
    default:
        return t;
    }
}

QVariantList F24Form::updateParameters() const
{
    QVariantList params;
    params << storedValue(*f24::column(QStringLiteral("data")));
    for (const f24::Column &c : f24::columns())
        if (!isKeyColumn(c.name))
            params << storedValue(c);
    params << storedValue(*f24::column(QStringLiteral("tot_gen")));
    params << id();
    return params;
}

QVariantMap F24Form::toRow() const
{
    QVariantMap row;
    for (const f24::Column &c : f24::columns()) {
        const QVariant v = storedValue(c);
        if (c.kind == f24::Kind::Date)
            row.insert(c.name, QDate::fromString(text(c.field), QStringLiteral("dd/MM/yyyy")));
        else if (c.kind == f24::Kind::Integer)
            row.insert(c.name, text(c.field).isEmpty() ? QVariant() : QVariant(text(c.field).toInt()));
        else
            row.insert(c.name, v);
    }
    return row;
}

QString F24Form::storeProblem(const std::function<int(const QString &column)> &declaredLength) const
{
    const QString date = text(QStringLiteral("mke_data"));
    if (sqllit::dateParameter(date).isValid()
        && !QDate::fromString(date, QStringLiteral("dd/MM/yyyy")).isValid())
        return QStringLiteral("La data \"%1\" non esiste: correggere \"Data registrazione F24\".").arg(date);
    for (const f24::Column &c : f24::columns()) {
        const QString t = text(c.field);
        const QString label = f24::fieldLabel(c.field);
        if (c.kind == f24::Kind::Amount || c.kind == f24::Kind::Total) {
            if (t.isEmpty())
                continue;
            const auto d = formats::parseAmount(t);
            if (!d)
                return QStringLiteral("%1: \"%2\" non è un importo.").arg(label, t);
            if (d->rescaled(2) != *d)
                return QStringLiteral("%1: \"%2\" ha più di due decimali.").arg(label, t);
            if (!formats::fitsAmountColumn(*d))
                return QStringLiteral("%1: l'importo \"%2\" è troppo grande.").arg(label, t);
            continue;
        }
        if (c.kind == f24::Kind::Integer || c.kind == f24::Kind::Date)
            continue;
        const QString stored = storedValue(c).toString();
        const int limit = declaredLength ? declaredLength(c.name) : 0;
        if (limit > 0 && stored.size() > limit)
            return QStringLiteral("%1: \"%2\" è più lungo dei %3 caratteri ammessi. Modello non memorizzato.")
                .arg(label, stored)
                .arg(limit);
    }
    return QString();
}
