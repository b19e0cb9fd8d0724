/*
 * Cuts the tag out of a text field, splits it at its dashes, then adds the section and key from
 * the tax-code table; a broken tag is flagged in the result and parsing goes on as far as it can.
 */
#include "taxcodetag.h"

TaxCodeTagParts splitTaxCodeTag(const QString &field)
{
    TaxCodeTagParts p;
    p.text = field.toUpper();
    const int open = p.text.indexOf(QLatin1Char('$'));
    const int close = open < 0 ? -1 : p.text.indexOf(QLatin1Char('$'), open + 1);
    if (open >= 0 && close >= 0)
        p.text = p.text.mid(open, close - open + 1);
    else
        p.malformed = true;
    const int dash = p.text.indexOf(QLatin1Char('-'));
    if (dash < 0) {
        // No "-": nothing to split. Reported like a broken "$" pair.
        p.malformed = true;
        return p;
    }
    const int dash2 = p.text.indexOf(QLatin1Char('-'), dash + 1);
    // The last character, normally the closing "$", never belongs to the code or the rest.
    const int end = int(p.text.size()) - 1;
    // In "$F24-100E-RM$" the dashes are at 4 and 9 and end is 12, so the code takes 9 - 4 - 1 = 4
    // characters, "100E", and the rest 12 - 9 - 1 = 2, "RM".
    const int length = (dash2 >= 0 ? dash2 : end) - dash - 1;
    p.code = length > 0 ? p.text.mid(dash + 1, length) : QString();
    if (dash2 >= 0) {
        const QString rest = p.text.mid(dash2 + 1, qMax(0, end - dash2 - 1));
        if (p.code == QLatin1String("VMCF"))
            p.vmcfCode = rest.toUpper();
        else
            p.detail = rest;
    }
    return p;
}

TaxCodeTagParts parseTaxCodeTag(const QString &field, const TaxCodeTable &codes)
{
    TaxCodeTagParts p = splitTaxCodeTag(field);
    const auto found = codes.constFind(p.code.toLower());
    // An unknown code still gets a key, for example "F24-ERR-XYZ".
    p.section = found != codes.constEnd() ? found->sez : QStringLiteral("ERR");
    p.key = QStringLiteral("F24-") + p.section + QLatin1Char('-') + p.code;
    return p;
}

QString tagErrorMessage(const QString &orderNumber)
{
    return QStringLiteral("Probabile errore nella struttura del codice tributo. Controllare che il simbolo \"$\" sia "
                          "all'inizio e alla fine della struttura del codice nel mandato ")
           + orderNumber;
}
