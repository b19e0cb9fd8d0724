#pragma once

#include <QList>
#include <QString>

// Tax codes: sections, the tag to paste for each, and the F24 EP defaults.
namespace taxcodes {

// Section labels offered for a tax code, in order.
const QStringList &sections();
// "F" 1, "I" 2, "R" 3, "S" 4, "N" 5, "Q" and "W" 6, by the label's first letter; else empty.
QString sectionNumber(const QString &sectionLabel);

// "$F24-" + code + "$"; regional codes end "-REGIONE$", local ones "-COMUNE$".
QString tagText(const QString &code, const QString &sectionLabel);

struct TaxCode {
    QString codice;
    QString tributo;
    QString sezione;
    QString sez;
};
// The 16 F24 EP defaults, in order (the same data the delivered database holds).
QList<TaxCode> f24epDefaults();

} // namespace taxcodes
