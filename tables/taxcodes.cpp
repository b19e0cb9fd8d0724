/*
 * Works out the section number and the paste tag from the first letter of a section label, and
 * reads the default codes from a table in the application's resources. The label's wording after
 * that letter plays no part.
 */
#include "taxcodes.h"

#include "deliveredschema.h"

#include <QStringList>

namespace taxcodes {

const QStringList &sections()
{
    static const QStringList s = {"F) ERARIO", "I) INPS", "R) REGIONI", "S) ENTI LOCALI",
                                  "N) INAIL",  "Q) INPDAP", "W) FONDO PENS."};
    return s;
}

QString sectionNumber(const QString &sectionLabel)
{
    // An empty label yields the null character, which lands in the default case without at(0)
    // being called.
    switch (sectionLabel.isEmpty() ? QChar().unicode() : sectionLabel.at(0).unicode()) {
    case 'F': return QStringLiteral("1");
    case 'I': return QStringLiteral("2");
    case 'R': return QStringLiteral("3");
    case 'S': return QStringLiteral("4");
    case 'N': return QStringLiteral("5");
    case 'Q':
    case 'W': return QStringLiteral("6");
    default: return QString();
    }
}

QString tagText(const QString &code, const QString &sectionLabel)
{
    // Code 3802 with "R) REGIONI" gives $F24-3802-REGIONE$; with "F) ERARIO" it passes both tests
    // and gives $F24-3802$.
    if (sectionLabel.startsWith(QLatin1Char('R')))
        return QStringLiteral("$F24-") + code + QStringLiteral("-REGIONE$");
    if (sectionLabel.startsWith(QLatin1Char('S')))
        return QStringLiteral("$F24-") + code + QStringLiteral("-COMUNE$");
    return QStringLiteral("$F24-") + code + QLatin1Char('$');
}

QList<TaxCode> f24epDefaults()
{
    QList<TaxCode> out;
    const deliveredschema::DataFile d = deliveredschema::readDataFile(QStringLiteral(":/schema/modalita.tsv"));
    // Columns are found by name, so their order in the file is free; a missing one gives index -1,
    // for which value() returns an empty string.
    for (const QStringList &r : d.rows)
        out.append({r.value(d.columns.indexOf("codice")), r.value(d.columns.indexOf("tributo")),
                    r.value(d.columns.indexOf("sezione")), r.value(d.columns.indexOf("sez"))});
    return out;
}

} // namespace taxcodes
