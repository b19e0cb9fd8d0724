#include "f24form.h"

#include "formats.h"
#include "sqlliterals.h"

#include <QDate>

namespace {

struct Section {
    QStringList debit;
    QStringList credit;
    QString deduction;
    QString debitTotal;
    QString creditTotal;
    QString balance;
};

QStringList fields(const char *prefix, int from, int to)
{
    QStringList out;
    for (int i = from; i <= to; ++i)
        out << QString::fromLatin1(prefix) + QString::number(i);
    return out;
}

// In the order the recomputation runs them.
const QList<Section> &sections()
{
    static const QList<Section> s = {
        {fields("edt_14", 1, 6), fields("edt_15", 1, 6), {}, "edt_147", "edt_157", "edt_161"},
        {fields("edt_28", 1, 4), fields("edt_29", 1, 4), {}, "edt_285", "edt_295", "edt_2101"},
        {fields("edt_35", 1, 4), fields("edt_36", 1, 4), {}, "edt_355", "edt_365", "edt_371"},
        {fields("edt_45", 1, 4), fields("edt_46", 1, 4), "edt_435", "edt_455", "edt_465", "edt_471"},
        {fields("edt_56", 1, 3), fields("edt_57", 1, 3), {}, "edt_564", "edt_574", "edt_581"},
        {{"edt_691", "edt_692"}, {"edt_6101", "edt_6102"}, {}, "edt_693", "edt_6103", "edt_6111"},
    };
    return s;
}

// A field's amount for the recomputation; nothing when its text is not a number.
std::optional<Decimal> amountOf(const QString &text)
{
    return Decimal::parse(text);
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

} // namespace

F24Form::F24Form(QObject *parent) : QObject(parent)
{
}

const QStringList &F24Form::amountFields()
{
    static const QStringList list = [] {
        QStringList l;
        for (const Section &s : sections()) {
            l << s.debit << s.credit;
            if (!s.deduction.isEmpty())
                l << s.deduction;
        }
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
    return c ? text(QLatin1String(c->field)) : QString();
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
    for (const Section &s : sections()) {
        QStringList all = s.debit + s.credit;
        if (!s.deduction.isEmpty())
            all << s.deduction;
        for (const QString &f : all)
            if (text(f).isEmpty())
                put(f, QStringLiteral("0"));
        const auto debit = sum(s.debit, m_texts);
        if (!debit)
            continue;
        put(s.debitTotal, format(*debit));
        const auto credit = sum(s.credit, m_texts);
        if (!credit)
            continue;
        put(s.creditTotal, format(*credit));
        Decimal balance = *debit - *credit;
        if (!s.deduction.isEmpty()) {
            const auto deduction = amountOf(text(s.deduction));
            if (!deduction)
                continue;
            balance = balance - *deduction;
        }
        put(s.balance, format(balance));
    }
    Decimal total(0, 2);
    bool ok = true;
    for (const Section &s : sections()) {
        const auto b = amountOf(text(s.balance));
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
        put(QLatin1String(c.field), QString());
    }
    m_recomputing = false;
    recompute();
}

void F24Form::load(const QVariantMap &row)
{
    m_recomputing = true;
    for (const f24::Column &c : f24::columns()) {
        const QVariant v = row.value(QLatin1String(c.name));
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
        put(QLatin1String(c.field), t);
    }
    m_recomputing = false;
    recompute();
}

QString F24Form::updateSql()
{
    QStringList sets;
    sets << QStringLiteral("data=?");
    for (const f24::Column &c : f24::columns()) {
        const QString name = QLatin1String(c.name);
        if (name == QLatin1String("id") || name == QLatin1String("data") || name == QLatin1String("tot_gen"))
            continue;
        sets << name + QStringLiteral("=?");
    }
    sets << QStringLiteral("tot_gen=?");
    return QStringLiteral("UPDATE f24 SET ") + sets.join(QLatin1String(", ")) + QStringLiteral(" WHERE id=?");
}

QVariantList F24Form::updateParameters() const
{
    auto value = [this](const f24::Column &c) -> QVariant {
        const QString t = text(QLatin1String(c.field));
        switch (c.kind) {
        case f24::Kind::Region:
            return t.left(2);
        case f24::Kind::Amount:
        case f24::Kind::Total:
            // As the amount literal would be: comma to point, empty is NULL.
            return t.isEmpty() ? QVariant() : QVariant(QString(t).replace(QLatin1Char(','), QLatin1Char('.')));
        default:
            return t;
        }
    };
    QVariantList params;
    params << sqllit::dateParameter(text(QStringLiteral("mke_data")));
    const f24::Column *total = nullptr;
    for (const f24::Column &c : f24::columns()) {
        const QString name = QLatin1String(c.name);
        if (name == QLatin1String("tot_gen"))
            total = &c;
        if (name == QLatin1String("id") || name == QLatin1String("data") || name == QLatin1String("tot_gen"))
            continue;
        params << value(c);
    }
    params << value(*total);
    params << id();
    return params;
}
