/*
 * Keeps the form's entries as text by column and holds the totals in step with the lines. A
 * changed amount or credit goes from type or addAmount through setText to totalsHandler, which
 * sums that kind's 22 entries with f24ep::recompute and puts lines and totals back. While
 * m_inHandler is set totalsHandler returns at once, so clear and load can fill the entries without
 * a sum at every step; load then runs both sums itself and compares them with the stored totals.
 */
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
    // Built once from lineFields() and not changed afterwards, so the returned references stay
    // valid. Line n sits at index n - 1.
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

StoredForm::Stored storedAs(f24ep::Kind k)
{
    switch (k) {
    case f24ep::Kind::Id:
        return StoredForm::Stored::Number;
    case f24ep::Kind::Date:
        return StoredForm::Stored::Date;
    case f24ep::Kind::Amount:
    case f24ep::Kind::Total:
        return StoredForm::Stored::Amount;
    default:
        return StoredForm::Stored::Text;
    }
}

QString amountText(const QVariant &v)
{
    if (v.userType() == qMetaTypeId<Decimal>())
        return formats::formatAmount(v.value<Decimal>(), true);
    return v.toString();
}

} // namespace

const StoredForm::Layout &F24EpForm::layout()
{
    static const Layout l = [] {
        QList<Column> columns;
        for (const f24ep::Field &f : f24ep::fields())
            columns << Column{f.column, storedAs(f.kind), f.label};
        // updateColumns() has neither the date nor the id, so the date is put in front here.
        return makeLayout(QStringLiteral("f24_ep"), columns, QStringList{kDate} + f24ep::updateColumns());
    }();
    return l;
}

F24EpForm::F24EpForm(QObject *parent) : StoredForm(layout(), parent)
{
}

QString F24EpForm::text(const char *prefix, int line) const
{
    if (line < 1 || line > f24ep::kLines)
        return QString();
    // The prefix has to be one of lineFields(): for another the list is empty and has no such
    // index.
    return text(lineColumns(prefix).at(line - 1));
}

void F24EpForm::setText(const QString &column, const QString &value)
{
    // Must be worked out before put overwrites the old text. An entry not yet held counts as a
    // change even when the value is empty.
    const bool isChange = !hasEntry(column) || text(column) != value;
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

bool F24EpForm::type(const QString &column, const QString &typed)
{
    const f24ep::Field *f = f24ep::fieldOfColumn(column);
    if (!f)
        return false;
    const std::optional<QString> accepted = f24ep::typedText(*f, typed);
    if (!accepted)
        return false;
    // Going through setText makes the totals follow a typed amount exactly as they follow one set
    // by the program.
    setText(column, *accepted);
    return true;
}

void F24EpForm::addAmount(int line, const Decimal &value)
{
    const QString column = f24ep::columnName("imp", line);
    Decimal sum = value;
    // The text is checked as well as the cached amount, so a blank entry adds nothing to the sum:
    // 12 held plus 0,5 gives "12,5", a blank one gives "0,5".
    if (const Decimal *held = cachedAmount(column); held && !text(column).trimmed().isEmpty())
        sum = *held + value;
    setText(column, sum.toShortString(formats::decimalSeparator()));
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
    // The current totals go in as well, because just one side is summed anew and the balance needs
    // both.
    f24ep::TotalsText totals{text(kDebit), text(kCredit), text(kBalance)};
    // On false nothing is written back, so the unreadable text stays in its entry beside the
    // earlier totals.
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
    // Without the flag, entries still holding the old form could be summed half way through the
    // clearing.
    m_inHandler = true;
    for (const f24ep::Field &f : f24ep::fields()) {
        // The number survives a clear; reset is what sets it to 0.
        if (f.kind == f24ep::Kind::Id)
            continue;
        if (f.kind == f24ep::Kind::Date)
            put(f.column, today.toString(QStringLiteral("dd/MM/yyyy")));
        else if (f.kind == f24ep::Kind::Amount)
            put(f.column, QStringLiteral("0"));
        else
            put(f.column, QString());
    }
    // The loop has just blanked the three totals along with the texts, so their zeros have to come
    // after it.
    put(kDebit, f24ep::totalText(Decimal()));
    put(kCredit, f24ep::totalText(Decimal()));
    put(kBalance, f24ep::totalText(Decimal()));
    m_inHandler = false;
}

void F24EpForm::reset(const QDate &today)
{
    // Drops the message a previous load may have left about its totals.
    setRecomputedTotals(QString());
    setId(0);
    clear(today);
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
            // This continue belongs to the for loop: it skips the put below, as the number is kept
            // by setId.
            continue;
        case f24ep::Kind::Date:
            t = v.isValid() ? v.toDate().toString(QStringLiteral("dd/MM/yyyy")) : QString();
            break;
        case f24ep::Kind::Amount:
            // A row whose completing update failed holds only its date: its amounts read 0.
            t = v.isValid() ? amountText(v) : QStringLiteral("0");
            break;
        case f24ep::Kind::Total:
            continue; // below, once the lines are in
        default:
            t = v.isValid() ? v.toString() : QString();
        }
        put(f.column, t);
    }
    m_inHandler = false;
    // The totals may still be those of the form shown before. The first call renews the debit side
    // and the second the credit side, so the balance is this row's after both.
    totalsHandler(false);
    totalsHandler(true);
    // The totals the lines give stand; stored ones that disagree (forms stored before
    // credits existed carry a debit total of 0) are said, and kept only by a store.
    bool differ = false;
    for (const QString &column : {kDebit, kCredit, kBalance}) {
        const QVariant v = row.value(column);
        if (!v.isValid())
            continue;
        // Compared as amounts, not as texts. With a stored debit of 0 and lines that sum to 150,
        // the entry keeps 150 and the message is set, while a credit total that agrees is still
        // shown as stored.
        const std::optional<Decimal> stored = formats::parseAmount(amountText(v));
        const std::optional<Decimal> computed = amount(column);
        if (stored && computed && *stored != *computed)
            differ = true;
        else
            put(column, amountText(v)); // shown as stored
    }
    // The empty text matters too: it removes the message of a row loaded earlier.
    setRecomputedTotals(differ ? QStringLiteral("Totali ricalcolati: quelli memorizzati non corrispondevano alle righe del "
                                                "modello. Premere \"Modifica\" per memorizzarli.")
                               : QString());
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
    return updateStatement(layout());
}
