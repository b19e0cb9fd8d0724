/*
 * Holds the texts of a form on screen and turns them into a database row. Each text enters through
 * put(), which also keeps the parsed value of amount columns, and later readers take amounts from
 * that cache instead of parsing again. The layout says which columns exist, how each is stored and
 * in what order the update names them. storeProblem() is meant to be asked before
 * updateParameters(), since storedValue() lets a malformed amount through as typed.
 */
#include "storedform.h"

#include "formats.h"
#include "sqlliterals.h"

namespace {

const QString kDate = QStringLiteral("data");

} // namespace

StoredForm::StoredForm(const Layout &layout, QObject *parent) : QObject(parent), m_layout(layout)
{
}

StoredForm::Layout StoredForm::makeLayout(const QString &table, const QList<Column> &columns,
                                          const QStringList &updateOrder)
{
    Layout l{table, columns, updateOrder, {}};
    // Maps each name to its position in the column list, so the two must stay in step. If a name
    // came twice, the later position would win.
    for (int i = 0; i < columns.size(); ++i)
        l.index.insert(columns.at(i).name, i);
    return l;
}

const StoredForm::Column *StoredForm::column(const QString &name) const
{
    const auto it = m_layout.index.constFind(name);
    // Points into this form's own layout; null for a name the layout doesn't have, so callers must
    // check or know the name is there.
    return it == m_layout.index.constEnd() ? nullptr : &m_layout.columns.at(*it);
}

QString StoredForm::text(const char *prefix, int line) const
{
    // Numbered fields are named by prefix and line: "importo" and 3 give "importo3".
    return text(QLatin1String(prefix) + QString::number(line));
}

void StoredForm::setText(const char *prefix, int line, const QString &value)
{
    setText(QLatin1String(prefix) + QString::number(line), value);
}

void StoredForm::put(const QString &name, const QString &value)
{
    const auto it = m_texts.constFind(name);
    // Setting the same text again emits nothing, which also stops a slot that writes the value
    // back from going round for ever. An empty text put for the first time is still recorded and
    // announced.
    if (it != m_texts.constEnd() && *it == value)
        return;
    m_texts.insert(name, value);
    // The cache is brought up to date before changed() is emitted, so a slot that asks for
    // amount() gets the new figure. A text that is no number removes the old one, which would
    // otherwise outlive it.
    if (const Column *c = column(name); c && c->stored == Stored::Amount) {
        if (const auto d = formats::parseAmount(value))
            m_amounts.insert(name, *d);
        else
            m_amounts.remove(name);
    }
    emit changed(name, value);
}

const Decimal *StoredForm::cachedAmount(const QString &column) const
{
    const auto it = m_amounts.constFind(column);
    return it == m_amounts.constEnd() ? nullptr : &*it;
}

std::optional<Decimal> StoredForm::amount(const QString &column) const
{
    // Blank counts as zero with two decimals, so sums can go on; nullopt is kept for a text that
    // is not a number.
    if (text(column).trimmed().isEmpty())
        return Decimal(0, 2);
    if (const Decimal *d = cachedAmount(column))
        return *d;
    return std::nullopt;
}

void StoredForm::setId(int id)
{
    if (m_id == id)
        return;
    m_id = id;
    // The version belonged to the record shown before. It is reset ahead of the signal, so slots
    // never see the new id with the old version.
    m_rowVersion = 0;
    emit changed(QStringLiteral("id"), id ? QString::number(id) : QString());
}

QDate StoredForm::date() const
{
    return QDate::fromString(text(kDate), QStringLiteral("dd/MM/yyyy"));
}

QVariant StoredForm::storedValue(const Column &c) const
{
    const QString t = text(c.name);
    switch (c.stored) {
    case Stored::Number:
        // Takes the form's id, not the text on screen; 0 means no record yet and is stored as
        // NULL.
        return m_id ? QVariant(m_id) : QVariant();
    case Stored::Date:
        return sqllit::dateParameter(t);
    case Stored::TwoLetters:
        // Only the first two characters are stored: "RM - Roma" gives "RM".
        return t.left(2);
    case Stored::Amount: {
        // A blank amount is stored as NULL, although amount() counts it as zero.
        if (t.trimmed().isEmpty())
            return QVariant();
        // Checked before a store; what is no number goes as typed and the database refuses it.
        const Decimal *d = cachedAmount(c.name);
        return d ? QVariant::fromValue(*d) : QVariant(t);
    }
    case Stored::Text:
        break;
    }
    return t;
}

QVariantMap StoredForm::toRow() const
{
    QVariantMap row;
    // Dates go in as QDate values here, not in the form meant for a statement parameter; a blank
    // or wrong one is an invalid QDate.
    for (const Column &c : m_layout.columns)
        row.insert(c.name, c.stored == Stored::Date ? QVariant(date()) : storedValue(c));
    return row;
}

QString StoredForm::updateStatement(const Layout &layout)
{
    QStringList sets;
    // For the columns a and b the result is "UPDATE t SET a=?, b=? WHERE id=?". updateParameters()
    // walks the same list, so the values meet their marks by position alone.
    for (const QString &c : layout.updateOrder)
        sets << c + QStringLiteral("=?");
    return QStringLiteral("UPDATE ") + layout.table + QStringLiteral(" SET ") + sets.join(QStringLiteral(", "))
        + QStringLiteral(" WHERE id=?");
}

QString StoredForm::updateStatement() const
{
    return updateStatement(m_layout);
}

QVariantList StoredForm::updateParameters() const
{
    QVariantList params;
    params.reserve(m_layout.updateOrder.size() + 1);
    // Every name in updateOrder must also be a column of the layout, because the pointer is used
    // unchecked.
    for (const QString &c : m_layout.updateOrder)
        params << storedValue(*column(c));
    // Last, to match the closing "WHERE id=?".
    params << m_id;
    return params;
}

// Gives the first problem found, the date before the columns in layout order, or an empty string
// when the form may be stored.
QString StoredForm::storeProblem(const std::function<int(const QString &column)> &declaredLength) const
{
    const QString dateText = text(kDate);
    // A blank date passes, as its parameter is NULL. "31/02/2024" gives a parameter but no valid
    // QDate, so it is refused here.
    if (sqllit::dateParameter(dateText).isValid() && !date().isValid())
        return QStringLiteral("La data \"%1\" non esiste: correggere \"%2\".").arg(dateText, column(kDate)->label);
    for (const Column &c : m_layout.columns) {
        const QString t = text(c.name);
        switch (c.stored) {
        case Stored::Number:
        case Stored::Date:
            continue;
        case Stored::Amount: {
            if (t.trimmed().isEmpty())
                continue;
            const Decimal *d = cachedAmount(c.name);
            if (!d)
                return QStringLiteral("%1: \"%2\" non è un importo.").arg(c.label, t);
            // Rescaling changes an amount with more decimals: 12,345 no longer equals itself at
            // two, so it is refused rather than silently rounded.
            if (d->rescaled(2) != *d)
                return QStringLiteral("%1: \"%2\" ha più di due decimali.").arg(c.label, t);
            if (!formats::fitsAmountColumn(*d))
                return QStringLiteral("%1: l'importo \"%2\" è troppo grande.").arg(c.label, t);
            continue;
        }
        case Stored::Text:
        case Stored::TwoLetters:
            break;
        }
        // Measures what would be stored, not what is typed, so a TwoLetters text counts as two
        // characters at most. With no declaredLength function, or a length of 0, there is no
        // limit.
        const QString stored = storedValue(c).toString();
        const int limit = declaredLength ? declaredLength(c.name) : 0;
        if (limit > 0 && stored.size() > limit)
            return QStringLiteral("%1: \"%2\" è più lungo dei %3 caratteri ammessi. Modello non memorizzato.")
                .arg(c.label, stored)
                .arg(limit);
    }
    return QString();
}
