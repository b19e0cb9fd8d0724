#pragma once

#include <QHash>
#include <QString>

// A tax code as the tag check and production look it up in `modalita`.
struct TaxCodeRow {
    QString sez;     // section digit "1" to "6"
    QString sezione; // "F) ERARIO", "R) REGIONI", ...
};

// The tax-code table by code in lower case.
using TaxCodeTable = QHash<QString, TaxCodeRow>;

// The parts of the tag "$" head "-" code ["-" detail] "$" of one payment order.
struct TaxCodeTagParts {
    QString text;     // the field upper-cased, cut to the tag when its "$" pair is complete
    QString code;
    QString detail;   // after the second "-", unless the code is VMCF
    QString vmcfCode; // after the second "-" when the code is VMCF
    QString section;  // `sez` of the code, "ERR" when the code is unknown
    QString key;      // "F24-" + section + "-" + code
    // The "$" pair is incomplete, or the tag holds no "-": the order gets the "$" error.
    bool malformed = false;
};

// Steps 1 to 6 of the parse: the tag of one field (a null field is an empty text).
TaxCodeTagParts splitTaxCodeTag(const QString &field);
// The whole parse: the split, then the section and the key from the table.
TaxCodeTagParts parseTaxCodeTag(const QString &field, const TaxCodeTable &codes);

// The "$" error of an order, as shown.
QString tagErrorMessage(const QString &orderNumber);
