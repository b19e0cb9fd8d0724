/*
 * Holds what the F24 and F24 EP productions share: reading orders from the list, checking that a
 * run may start, loading the place tables, and working out periods and sums. readOrders keeps the
 * original text of dates and amounts beside the parsed values, so that startProblem can quote what
 * it refuses. Orders are identified by their row in the list, which is what excluded and numbers
 * go by. Place names are keyed trimmed and in lower case, so a lookup has to fold its name the
 * same way.
 */
#include "production.h"

#include "datamodule.h"
#include "formats.h"
#include "paymentorderlist.h"
#include "tagcheck.h"
#include "unitofwork.h"

#include <QDateTime>

namespace production {


QList<Order> readOrders(const PaymentOrderList &list, const QString &dovePag, bool notesAllowed,
                        const TaxCodeTable *codes)
{
    QList<Order> orders;
    orders.reserve(list.rowCount());
    for (int row = 0; row < list.rowCount(); ++row) {
        Order o;
        o.row = row;
        o.number = list.orderNumber(row);
        const QVariant date = list.value(row, QStringLiteral("DataPagamento"));
        o.date = list.paymentDate(row);
        // A real date is shown as dd/MM/yyyy; anything else keeps its own text, which the message
        // about unreadable dates then quotes.
        o.dateText = date.typeId() == QMetaType::QDate ? o.date.toString(QStringLiteral("dd/MM/yyyy")) : date.toString();
        o.amount = list.paidAmount(row);
        // Only whether a payable amount exists is kept here; the figure used for the order is the
        // one from paidAmount.
        o.amountPayable = list.payableAmount(row).has_value();
        o.amountText = list.value(row, QStringLiteral("ImportoPagato")).toString();
        const QString field = tagField(list, row, dovePag, notesAllowed);
        o.tag = codes ? parseTaxCodeTag(field, *codes) : splitTaxCodeTag(field);
        orders << o;
    }
    return orders;
}

StartProblem startProblem(const QList<Order> &orders, const QSet<int> &excluded, bool datesNeeded)
{
    QStringList unreadable, unpayable;
    bool anyLeft = false;
    for (const Order &o : orders) {
        // Excluded orders are skipped before the checks, so leaving out a bad order is enough to
        // let the run start.
        if (excluded.contains(o.row))
            continue;
        anyLeft = true;
        // A bad date counts only when the caller needs dates; a bad amount counts in every case.
        if (!o.date.isValid() && datesNeeded)
            unreadable << QStringLiteral("%1 (\"%2\")").arg(o.number, o.dateText);
        if (!o.amountPayable)
            unpayable << QStringLiteral("%1 (\"%2\")").arg(o.number, o.amountText);
    }
    // Said before anything is stored: an amount read wrong is a payment made wrong.
    if (!unpayable.isEmpty())
        return {QStringLiteral("L'importo di questi mandati non si può leggere o non si può versare (un testo che non è un "
                               "importo, una cella di errore o una formula senza valore, un importo negativo o oltre "
                               "999.999.999,99): %1.\nCorreggere il file o escludere i mandati. Nessun modello prodotto.")
                    .arg(unpayable.join(QStringLiteral(", "))),
                false};
    // Reached only when all amounts are payable, so a list with both faults reports its amounts
    // first.
    if (!unreadable.isEmpty())
        return {QStringLiteral("La data di pagamento di questi mandati non si può leggere: %1.\nNessun modello prodotto.")
                    .arg(unreadable.join(QStringLiteral(", "))),
                false};
    // An empty list ends here too, since no order set anyLeft. This is the one result whose second
    // value is true.
    if (!anyLeft)
        return {QStringLiteral("Tutti i mandati dell'elenco sono esclusi: nessun modello prodotto."), true};
    return {};
}

Places Places::load(DataModule &dm)
{
    Places p;
    UnitOfWork work(dm.db);
    for (const QVariantMap &r : work.rows(QStringLiteral("select id, comune, reg, coreg from comuni"))) {
        const QString name = r.value(QStringLiteral("comune")).toString().trimmed().toLower();
        // The first municipality with a given name is kept and later ones are ignored. The regions
        // below work the other way: insert replaces, so the highest id wins.
        if (!name.isEmpty() && !p.municipalityByName.contains(name))
            p.municipalityByName.insert(name, r.value(QStringLiteral("id")).toString().trimmed());
        const QString reg = r.value(QStringLiteral("reg")).toString().trimmed().toLower();
        if (!reg.isEmpty() && !p.coregByReg.contains(reg))
            p.coregByReg.insert(reg, r.value(QStringLiteral("coreg")).toString().trimmed());
    }
    for (const QVariantMap &r : work.rows(QStringLiteral("select id, regione from regioni order by id")))
        p.regionByName.insert(r.value(QStringLiteral("regione")).toString().trimmed().toLower(),
                              r.value(QStringLiteral("id")).toString().trimmed());
    return p;
}

QString insertFailure(const QString &error)
{
    return QStringLiteral("Inserimento non effettuabile!\n") + error;
}

QString numbers(const QList<Order> &orders, const QList<int> &rows)
{
    QStringList n;
    for (int row : rows) {
        // The orders of a list sit at their row: found without a search.
        if (row >= 0 && row < orders.size() && orders.at(row).row == row) {
            n << orders.at(row).number;
            continue;
        }
        // Needed when positions and rows differ, as in a list with some orders taken out. A row
        // that isn't found adds nothing to the text.
        for (const Order &o : orders)
            if (o.row == row)
                n << o.number;
    }
    return n.join(QStringLiteral(", "));
}

Period fourCharacterPeriod(const QDate &date, int meseRif)
{
    // meseRif is the number of months to go back. With 1, March gives "0002" of the same year,
    // while January gives 0 and so "0012" of the year before; with 0, January stays "0001".
    const int m = date.month() - meseRif;
    if (m <= 0)
        return {QStringLiteral("0012"), date.year() - 1};
    return {QStringLiteral("%1").arg(m, 4, 10, QLatin1Char('0')), date.year()};
}

Period twoCharacterMonth(const QDate &date, int meseRif)
{
    // The same reckoning as fourCharacterPeriod with a two-digit month: with meseRif 1, January
    // 2024 gives "12" and 2023.
    const int m = date.month() - meseRif;
    if (m <= 0)
        return {QStringLiteral("12"), date.year() - 1};
    return {QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')), date.year()};
}

QString periodCaption(bool ep, const QString &month, const QString &year, int meseRif)
{
    const QString head = QStringLiteral("Periodo riportato sui modelli: ");
    // On ordinary forms each order's own date sets the period, so month and year are not looked
    // at.
    if (!ep)
        return head + (meseRif ? QStringLiteral("il mese precedente a quello di ogni mandato")
                               : QStringLiteral("il mese di ogni mandato"));
    const QDate chosen(year.trimmed().toInt(), month.trimmed().toInt(), 1);
    // Text that isn't a number becomes 0, which makes the date invalid. The length test catches
    // years such as "24", which QDate would accept.
    if (!chosen.isValid() || year.trimmed().size() != 4)
        return head + QStringLiteral("indicare mese e anno");
    // F24EpProduction::place uses this function too, so the caption follows the same rule as the
    // lines; right(2) turns "0012" into "12".
    const Period p = fourCharacterPeriod(chosen, meseRif);
    return head + QStringLiteral("%1/%2 — %3").arg(p.month.right(2)).arg(p.year)
                      .arg(meseRif ? QStringLiteral("mese precedente") : QStringLiteral("mese indicato"));
}

QString addAmount(const QString &fieldText, const Decimal &amount)
{
    // Starts as the new amount alone, which is also the result when the field is blank or its text
    // doesn't parse. A field holding 10.50 with 2.25 added gives 12.75.
    Decimal sum = amount;
    if (!fieldText.trimmed().isEmpty())
        if (const auto d = formats::parseAmount(fieldText))
            sum = *d + amount;
    return sum.toShortString(formats::decimalSeparator());
}

} // namespace production
