#include "f24epform.h"

#include "f24eptotals.h"
#include "formats.h"
#include "sqlliterals.h"

namespace {

const QString kDate = QStringLiteral("data");
const QString kDebit = QStringLiteral("tot_deb");
const QString kCredit = QStringLiteral("tot_cred");
const QString kBalance = QStringLiteral("tot_imp");
const QString kOtherParty = QStringLiteral("codice_altri");

// The columns of one line field, lines 1 to 22.
const QStringList &lineColumns(const char *prefix)
{
    static const QHash<QByteArray, QStringList> all = [] {
        QHash<QByteArray, QStringList> h;
        for (const f24ep::LineField &f : f24ep::lineFields())
            for (int line = 1; line <= f24ep::kLines; ++line)
                h[f.prefix] << f24ep::columnName(f, line);
        return h;
    }();
    static const QStringList none;
    const auto it = all.constFind(QByteArray(prefix));
    return it == all.constEnd() ? none : *it;
}

bool isAmount(f24ep::Kind k)
{
    return k == f24ep::Kind::Amount || k == f24ep::Kind::Total;
}

QString shortAmount(const QVariant &v)
{
    if (v.userType() == qMetaTypeId<Decimal>())
        return v.value<Decimal>().toShortString(formats::decimalSeparator());
    return v.toString();
}

} // namespace

F24EpForm::F24EpForm(QObject *parent) : QObject(parent)
{
}

QString F24EpForm::text(const char *prefix, int line) const
{
    if (line < 1 || line > f24ep::kLines)
        return QString();
    return text(lineColumns(prefix).at(line - 1));
}

void F24EpForm::put(const QString &column, const QString &value)
{
    const auto it = m_texts.constFind(column);
    if (it != m_texts.constEnd() && *it == value)
        return;
    m_texts.insert(column, value);
    if (const f24ep::Field *f = f24ep::fieldOfColumn(column); f && isAmount(f->kind)) {
        if (const auto d = formats::parseAmount(value))
            m_amounts.insert(column, *d);
        else
            m_amounts.remove(column);
    }
    emit changed(column, value);
}

void F24EpForm::setText(const QString &column, const QString &value)
{
    const auto it = m_texts.constFind(column);
    const bool isChange = it == m_texts.constEnd() || *it != value;
    put(column, value);
    if (!isChange)
        return;
    if (lineColumns("imp").contains(column))
        totalsHandler(false);
    else if (lineColumns("cred").contains(column))
        totalsHandler(true);
    else if (column == kOtherParty && value == QLatin1String("51"))
        put(QStringLiteral("descr_altri"), QStringLiteral("Intervento Sostitutivo"));
}

void F24EpForm::setText(const char *prefix, int line, const QString &value)
{
    setText(f24ep::columnName(prefix, line), value);
}

bool F24EpForm::type(const QString &column, const QString &typed)
{
    const f24ep::Field *f = f24ep::fieldOfColumn(column);
    if (!f)
        return false;
    const std::optional<QString> accepted = f24ep::typedText(*f, typed);
    if (!accepted)
        return false;
    setText(column, *accepted);
    return true;
}

std::optional<Decimal> F24EpForm::amount(const QString &column) const
{
    if (text(column).trimmed().isEmpty())
        return Decimal(0, 2);
    const auto it = m_amounts.constFind(column);
    if (it == m_amounts.constEnd())
        return std::nullopt;
    return *it;
}

void F24EpForm::addAmount(int line, const Decimal &value)
{
    const QString column = f24ep::columnName("imp", line);
    Decimal sum = value;
    const auto it = m_amounts.constFind(column);
    if (!text(column).trimmed().isEmpty() && it != m_amounts.constEnd())
        sum = *it + value;
    setText(column, sum.toShortString(formats::decimalSeparator()));
}

void F24EpForm::setId(int id)
{
    if (m_id == id)
        return;
    m_id = id;
    emit changed(QStringLiteral("id"), id ? QString::number(id) : QString());
}

QDate F24EpForm::date() const
{
    return QDate::fromString(text(kDate), QStringLiteral("dd/MM/yyyy"));
}

// A change of an amount (or a credit): the changed kind's empties become "0", its
// total is summed, the balance follows. An entry that is no amount leaves all as it was.
void F24EpForm::totalsHandler(bool credits)
{
    if (m_inHandler)
        return;
    m_inHandler = true;
    const QStringList &columns = lineColumns(credits ? "cred" : "imp");
    QStringList values;
    for (const QString &c : columns)
        values << text(c);
    f24ep::TotalsText totals{text(kDebit), text(kCredit), text(kBalance)};
    if (f24ep::recompute(values, credits, totals)) {
        for (int i = 0; i < columns.size(); ++i)
            put(columns.at(i), values.at(i));
        put(kDebit, totals.debit);
        put(kCredit, totals.credit);
        put(kBalance, totals.balance);
    }
    m_inHandler = false;
}

void F24EpForm::clear(const QDate &today)
{
    m_inHandler = true;
    for (const f24ep::Field &f : f24ep::fields()) {
        if (f.kind == f24ep::Kind::Id)
            continue;
        if (f.kind == f24ep::Kind::Date)
            put(f.column, today.toString(QStringLiteral("dd/MM/yyyy")));
        else if (f.kind == f24ep::Kind::Amount)
            put(f.column, QStringLiteral("0"));
        else
            put(f.column, QString());
    }
    put(kDebit, QStringLiteral("0"));
    put(kCredit, QStringLiteral("0"));
    put(kBalance, f24ep::totalText(Decimal()));
    m_inHandler = false;
}

void F24EpForm::load(const QVariantMap &row)
{
    m_inHandler = true;
    for (const f24ep::Field &f : f24ep::fields()) {
        const QVariant v = row.value(f.column);
        QString t;
        switch (f.kind) {
        case f24ep::Kind::Id:
            setId(v.toInt());
            continue;
        case f24ep::Kind::Date:
            t = v.isValid() ? v.toDate().toString(QStringLiteral("dd/MM/yyyy")) : QString();
            break;
        case f24ep::Kind::Amount:
            // A row whose completing update failed holds only its date: its amounts read 0.
            t = v.isValid() ? shortAmount(v) : QStringLiteral("0");
            break;
        case f24ep::Kind::Total:
            continue; // below, once the lines are in
        default:
            t = v.isValid() ? v.toString() : QString();
        }
        put(f.column, t);
    }
    m_inHandler = false;
    totalsHandler(false);
    totalsHandler(true);
    for (const QString &column : {kDebit, kCredit, kBalance}) {
        const QVariant v = row.value(column);
        if (v.isValid())
            put(column, shortAmount(v));
    }
}

QChar F24EpForm::letter(int line) const
{
    return f24ep::sectionLetter(text("sez", line));
}

int F24EpForm::firstFreeLine() const
{
    const QStringList &codes = lineColumns("trib");
    for (int line = 1; line <= f24ep::kLines; ++line)
        if (text(codes.at(line - 1)).isEmpty())
            return line;
    return 0;
}

QString F24EpForm::updateSql()
{
    QStringList sets{QStringLiteral("data=?")};
    for (const QString &c : f24ep::updateColumns())
        sets << c + QStringLiteral("=?");
    return QStringLiteral("UPDATE f24_ep SET ") + sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE id=?");
}

QVariant F24EpForm::storedValue(const f24ep::Field &f) const
{
    const QString t = text(f.column);
    if (f.kind == f24ep::Kind::Id)
        return m_id ? QVariant(m_id) : QVariant();
    if (f.kind == f24ep::Kind::Date)
        return sqllit::dateParameter(t);
    if (isAmount(f.kind)) {
        if (t.trimmed().isEmpty())
            return QVariant();
        // Checked before a store; what is no number goes as typed and the database refuses it.
        const auto it = m_amounts.constFind(f.column);
        return it != m_amounts.constEnd() ? QVariant::fromValue(*it) : QVariant(t);
    }
    return t;
}

QVariantList F24EpForm::updateParameters() const
{
    QVariantList params{storedValue(*f24ep::fieldOfColumn(kDate))};
    for (const QString &c : f24ep::updateColumns())
        params << storedValue(*f24ep::fieldOfColumn(c));
    params << m_id;
    return params;
}

QVariantMap F24EpForm::toRow() const
{
    QVariantMap row;
    for (const f24ep::Field &f : f24ep::fields()) {
        if (f.kind == f24ep::Kind::Date)
            row.insert(f.column, date());
        else
            row.insert(f.column, storedValue(f));
    }
    return row;
}

QString F24EpForm::storeProblem(const std::function<int(const QString &column)> &declaredLength) const
{
    const QString dateText = text(kDate);
    if (sqllit::dateParameter(dateText).isValid() && !date().isValid())
        return QStringLiteral("La data \"%1\" non esiste: correggere \"Data versamento F24 EP\".").arg(dateText);
    for (const f24ep::Field &f : f24ep::fields()) {
        const QString t = text(f.column);
        if (isAmount(f.kind)) {
            if (t.trimmed().isEmpty())
                continue;
            const auto it = m_amounts.constFind(f.column);
            if (it == m_amounts.constEnd())
                return QStringLiteral("%1: \"%2\" non è un importo.").arg(f.label, t);
            if (it->rescaled(2) != *it)
                return QStringLiteral("%1: \"%2\" ha più di due decimali.").arg(f.label, t);
            if (!formats::fitsAmountColumn(*it))
                return QStringLiteral("%1: l'importo \"%2\" è troppo grande.").arg(f.label, t);
            continue;
        }
        if (f.kind == f24ep::Kind::Id || f.kind == f24ep::Kind::Date)
            continue;
        const int limit = declaredLength ? declaredLength(f.column) : 0;
        if (limit > 0 && t.size() > limit)
            return QStringLiteral("%1: \"%2\" è più lungo dei %3 caratteri ammessi. Modello non memorizzato.")
                .arg(f.label, t)
                .arg(limit);
    }
    return QString();
}
