/*
 * Judges the tax-code tag of each order in a loaded list and gathers the orders whose code,
 * region, municipality or VMCF code can't be resolved. Each row takes one of two branches,
 * ordinary F24 or F24 EP, and both feed the same four text lists; the EP branch also asks the
 * context's callbacks whether an order was sent before. Messages are collected in the result in
 * the order they are to be shown, so no window is opened here. The marks listed beforehand and
 * those asked during the walk come from one function, so a lookup prepared with the first
 * recognises the second.
 */
#include "tagcheck.h"

#include "paymentorderlist.h"

#include <QDate>
#include <QDateTime>

QString tagField(const PaymentOrderList &list, int row, const QString &dovePag, bool notesAllowed)
{
    const bool notes = notesAllowed && dovePag == QLatin1String("2") && list.hasColumn(QStringLiteral("NotePagamento"));
    return list.value(row, notes ? QStringLiteral("NotePagamento") : QStringLiteral("DescrizionePagamento")).toString();
}

QString alreadySentMark(const QString &orderNumber, const QDate &date)
{
    // An invalid date would leave nothing after "del", so both callers here test the date first.
    return QLatin1Char('[') + orderNumber + QStringLiteral(" del ") + date.toString(QStringLiteral("dd/MM/yyyy"))
           + QLatin1Char(']');
}

namespace {

const QString kRegionsHeading = QStringLiteral("Regioni o Province autonome mancanti o errate nei mandati/impegni:");
const QString kMunicipalitiesHeading = QStringLiteral("Denominazioni COMUNI mancanti o errati nei mandati/impegni:");
const QString kCodesHeading = QStringLiteral("Codice tributo mancante o errato nei mandati/impegni:");
const QString kVmcfHeading = QStringLiteral("Codice relativo al tributo VMCF non indicato nei mandati/impegni:");

void append(QString &list, const QString &order)
{
    // The first entry gets the separator too. An empty list therefore means that no order was
    // added to it.
    list += QStringLiteral(" - ") + order;
}

QDate orderDate(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    return v.toDate();
}

} // namespace

QString TagCheckResult::report() const
{
    if (missingRegions.isEmpty() && missingMunicipalities.isEmpty() && missingCodes.isEmpty()
        && missingVmcfCodes.isEmpty())
        return QString();
    const QString nl = QStringLiteral("\n");
    return QStringLiteral("<< VERIFICHE >>") + nl + nl + kRegionsHeading + nl + missingRegions + nl + nl
           + kMunicipalitiesHeading + nl + missingMunicipalities + nl + nl + kCodesHeading + nl + missingCodes + nl
           + nl + kVmcfHeading + nl + missingVmcfCodes;
}

QStringList alreadySentMarks(const PaymentOrderList &list)
{
    QStringList marks;
    for (int row = 0; row < list.rowCount(); ++row)
        if (const QDate date = orderDate(list.value(row, QStringLiteral("DataPagamento"))); date.isValid())
            marks << alreadySentMark(list.orderNumber(row), date);
    return marks;
}

TagCheckResult checkPaymentOrderTags(const PaymentOrderList &list, const TagCheckContext &c)
{
    TagCheckResult r;
    using Kind = TagCheckResult::Message::Kind;
    if (list.isEmpty())
        r.messages.append({Kind::Information, QStringLiteral("In questa distinta non esistono record\n"
                                                             "associati alla modalità di pagamento F24!")});
    const TagCheckTables &t = c.tables;
    for (int row = 0; row < list.rowCount(); ++row) {
        const QString order = list.orderNumber(row);
        if (!c.ep) {
            const TaxCodeTagParts p = parseTaxCodeTag(tagField(list, row, c.dovePag), t.codes);
            if (p.malformed)
                r.messages.append({Kind::Error, tagErrorMessage(order)});
            if (!t.codes.contains(p.code.toLower()))
                append(r.missingCodes, order);
            // Character 4 follows "F24-": a key starting "F24-3" gives '3', while the "F24-ERR" of
            // an unknown code gives 'E' and matches none of the section tests below.
            const QChar section = p.key.size() > 4 ? p.key.at(4) : QChar();
            if (section == QLatin1Char('2') && p.vmcfCode.isEmpty() && p.code == QLatin1String("VMCF"))
                append(r.missingVmcfCodes, order);
            if (section == QLatin1Char('3')) {
                // The first three characters stand for the region; "BOL" is accepted without a
                // lookup.
                const QString region = p.detail.trimmed().left(3);
                if (p.detail.isEmpty())
                    append(r.missingRegions, order);
                else if (region != QLatin1String("BOL") && !t.comuniRegions.contains(region.toLower()))
                    append(r.missingRegions, order);
            }
            if (section == QLatin1Char('4')
                && (p.detail.isEmpty() || !t.comuniNames.contains(p.detail.trimmed().toLower())))
                append(r.missingMunicipalities, order);
            continue;
        }
        // Without a valid date no mark can be asked for, and producedBefore alone can raise the
        // flag.
        const QDate date = orderDate(list.value(row, QStringLiteral("DataPagamento")));
        // One order found is enough for the warning.
        if (!r.alreadySent
            && ((c.alreadySent && date.isValid() && c.alreadySent(alreadySentMark(order, date)))
                || (c.producedBefore && c.producedBefore(row))))
            r.alreadySent = true;
        const TaxCodeTagParts p = splitTaxCodeTag(tagField(list, row, c.dovePag));
        if (p.malformed)
            r.messages.append({Kind::Error, tagErrorMessage(order)});
        const auto found = t.codes.constFind(p.code.toLower());
        if (found != t.codes.constEnd()) {
            // EP goes by the first letter of sezione, 'R' for "R) REGIONI"; an empty one gives a
            // null character, which matches neither test.
            const QChar kind = found->sezione.isEmpty() ? QChar() : found->sezione.at(0);
            if (kind == QLatin1Char('R') && (p.detail.isEmpty() || !t.regions.contains(p.detail.toLower())))
                append(r.missingRegions, order);
            if (kind == QLatin1Char('S') && (p.detail.isEmpty() || !t.comuniNames.contains(p.detail.toLower())))
                append(r.missingMunicipalities, order);
        } else {
            append(r.missingCodes, order);
        }
        // Tested for unknown codes too, so a VMCF missing from the table can put its order in both
        // lists.
        if (p.vmcfCode.isEmpty() && p.code == QLatin1String("VMCF"))
            append(r.missingVmcfCodes, order);
    }
    if (!r.report().isEmpty()) {
        // Filled after the test above, because report() is no longer empty once a list reads
        // "NESSUNO". blocksProduction takes that word as no missing code.
        for (QString *l : {&r.missingRegions, &r.missingMunicipalities, &r.missingCodes, &r.missingVmcfCodes})
            if (l->isEmpty())
                *l = QStringLiteral("NESSUNO");
        r.messages.append({Kind::Warning, r.report()});
    }
    if (r.alreadySent)
        r.messages.append({Kind::Warning, QStringLiteral("Uno o più mandati presenti in elenco sono stati già "
                                                         "inviati...verificare!")});
    return r;
}
