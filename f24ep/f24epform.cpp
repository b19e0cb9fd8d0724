#include "f24epform.h"

#include "f24eptotals.h"
#include "formats.h"
#include "sqlliterals.h"

namespace {

const QString kDate = QStringLiteral("mke_dataep");
const QString kDebit = QStringLiteral("edt_tot_deb");
const QString kCredit = QStringLiteral("edt_tot_cred");
const QString kBalance = QStringLiteral("edt_tot_imp");
const QString kOtherParty = QStringLiteral("cmb_altri");

QStringList lineControls(const char *prefix)
{
    QStringList l;
    for (int line = 1; line <= f24ep::kLines; ++line)
        l << QStringLiteral("edt_") + QLatin1String(prefix) + QString::number(line);
    return l;
}

const QStringList &amountControls()
{
    static const QStringList l = lineControls("imp");
    return l;
}

const QStringList &creditControls()
{
    static const QStringList l = lineControls("cred");
    return l;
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

QString F24EpForm::columnText(const QString &column) const
{
    const auto f = f24ep::fieldOfColumn(column);
    return f ? text(f->control) : QString();
}

void F24EpForm::put(const QString &control, const QString &value)
{
    if (m_texts.contains(control) && m_texts.value(control) == value)
        return;
    m_texts.insert(control, value);
    emit fieldChanged(control, value);
}

void F24EpForm::setText(const QString &control, const QString &value)
{
    const bool changed = !m_texts.contains(control) || m_texts.value(control) != value;
    put(control, value);
    if (!changed)
        return;
    if (amountControls().contains(control))
        totalsHandler(false);
    else if (creditControls().contains(control))
        totalsHandler(true);
    else if (control == kOtherParty && value == QLatin1String("51"))
        put(QStringLiteral("edt_altri"), QStringLiteral("Intervento Sostitutivo"));
}

bool F24EpForm::type(const QString &control, const QString &typed)
{
    const auto f = f24ep::fieldOfControl(control);
    if (!f)
        return false;
    const std::optional<QString> accepted = f24ep::typedText(*f, typed);
    if (!accepted)
        return false;
    setText(control, *accepted);
    return true;
}

// edt_imp1Change and edt_cred1Change: the changed kind's empties become "0", its
// total is summed, the balance follows. A field that is no amount leaves all as it was.
void F24EpForm::totalsHandler(bool credits)
{
    if (m_inHandler)
        return;
    m_inHandler = true;
    const QStringList &controls = credits ? creditControls() : amountControls();
    QStringList values;
    for (const QString &c : controls)
        values << text(c);
    f24ep::TotalsText totals{text(kDebit), text(kCredit), text(kBalance)};
    if (f24ep::recompute(values, credits, totals)) {
        for (int i = 0; i < controls.size(); ++i)
            put(controls.at(i), values.at(i));
        put(kDebit, totals.debit);
        put(kCredit, totals.credit);
        put(kBalance, totals.balance);
    }
    m_inHandler = false;
}

void F24EpForm::clearFields(const QDate &today)
{
    m_inHandler = true;
    for (const f24ep::Field &f : f24ep::fields()) {
        if (f.kind == f24ep::Kind::Id)
            continue;
        if (f.kind == f24ep::Kind::Date)
            put(f.control, today.toString(QStringLiteral("dd/MM/yyyy")));
        else if (f.kind == f24ep::Kind::Amount)
            put(f.control, QStringLiteral("0"));
        else
            put(f.control, QString());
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
        put(f.control, t);
    }
    m_inHandler = false;
    totalsHandler(false);
    totalsHandler(true);
    for (const QString column : {QStringLiteral("tot_deb"), QStringLiteral("tot_cred"), QStringLiteral("tot_imp")}) {
        const QVariant v = row.value(column);
        if (v.isValid())
            put(f24ep::fieldOfColumn(column)->control, shortAmount(v));
    }
}

QChar F24EpForm::letter(int line) const
{
    return f24ep::sectionLetter(text(QStringLiteral("edt_sez") + QString::number(line)));
}

int F24EpForm::firstFreeLine() const
{
    for (int line = 1; line <= f24ep::kLines; ++line)
        if (text(QStringLiteral("edt_trib") + QString::number(line)).isEmpty())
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
    const QString t = text(f.control);
    if (f.kind == f24ep::Kind::Date)
        return sqllit::dateParameter(t);
    if (isAmount(f.kind)) {
        if (t.trimmed().isEmpty())
            return QVariant();
        // Checked before a store; what is no number goes as typed and the database refuses it.
        const auto d = formats::parseAmount(t);
        return d ? QVariant::fromValue(*d) : QVariant(t);
    }
    return t;
}

QVariantList F24EpForm::updateParameters() const
{
    QVariantList params{storedValue(*f24ep::fieldOfColumn(QStringLiteral("data")))};
    for (const QString &c : f24ep::updateColumns())
        params << storedValue(*f24ep::fieldOfColumn(c));
    params << id();
    return params;
}

QVariantMap F24EpForm::toRow() const
{
    QVariantMap row;
    for (const f24ep::Field &f : f24ep::fields()) {
        if (f.kind == f24ep::Kind::Date)
            row.insert(f.column, QDate::fromString(text(f.control), QStringLiteral("dd/MM/yyyy")));
        else if (f.kind == f24ep::Kind::Id)
            row.insert(f.column, id().isEmpty() ? QVariant() : QVariant(id().toInt()));
        else
            row.insert(f.column, storedValue(f));
    }
    return row;
}

QString F24EpForm::storeProblem(const std::function<int(const QString &column)> &declaredLength) const
{
    const QString date = text(kDate);
    if (sqllit::dateParameter(date).isValid() && !QDate::fromString(date, QStringLiteral("dd/MM/yyyy")).isValid())
        return QStringLiteral("La data \"%1\" non esiste: correggere \"Data versamento F24 EP\".").arg(date);
    for (const f24ep::Field &f : f24ep::fields()) {
        const QString t = text(f.control);
        if (isAmount(f.kind)) {
            if (t.trimmed().isEmpty())
                continue;
            const auto d = formats::parseAmount(t);
            if (!d)
                return QStringLiteral("%1: \"%2\" non è un importo.").arg(f.label, t);
            if (d->rescaled(2) != *d)
                return QStringLiteral("%1: \"%2\" ha più di due decimali.").arg(f.label, t);
            if (!formats::fitsAmountColumn(*d))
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
