/*
 * Takes the tag out of a list line and builds the two texts made from it. tagOfLine() comes first,
 * and its result, with both "$" signs, is what clipboardText() and message() expect.
 */
#include "copyroutine.h"

namespace copyroutine {

std::optional<QString> tagOfLine(const QString &line)
{
    const qsizetype first = line.indexOf(QLatin1Char('$'));
    const qsizetype last = line.lastIndexOf(QLatin1Char('$'));
    // No "$" gives -1 for both positions and a single one gives equal positions; both are refused.
    // In "IRPEF  [$F24-100E$]" they are 8 and 17, so ten characters are taken.
    if (first < 0 || last <= first)
        return std::nullopt;
    return line.mid(first, last - first + 1);
}

QString clipboardText(const QString &tag)
{
    return QStringLiteral("(Codice: ") + tag + QLatin1Char(')');
}

QString message(const QString &tag)
{
    QString m = QStringLiteral("Il codice ") + tag + QStringLiteral(" è stato memorizzato.")
                + QStringLiteral("\nOra basta incollarlo nella descrizione/causale del mandato con:")
                + QStringLiteral("\n\"Tasto destro del mouse e poi Incolla\" oppure con \"Ctrl + V\"");
    // The six characters before the closing "$" tell which placeholder the tag holds.
    const QString word = tag.size() >= 7 ? tag.mid(tag.size() - 7, 6) : QString();
    if (word == QLatin1String("COMUNE"))
        m += QStringLiteral("\n\nN.B. Essendo un codice comunale la parola \"COMUNE\" deve essere sostituita con il "
                            "nome del vero comune cui si riferisce il versamento.");
    if (word == QLatin1String("CODICE"))
        m += QStringLiteral("\n\nN.B. Essendo un codice VMCF la parola \"CODICE\" deve essere sostituita con il "
                            "nome del vero codice cui si riferisce il tributo.");
    return m;
}

} // namespace copyroutine
