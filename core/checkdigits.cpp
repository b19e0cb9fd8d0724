/*
 * Checks tax codes and IBANs at two levels. The yes/no functions take the text exactly as given;
 * the finding functions drop trailing blanks, test length and characters first and only then call
 * the yes/no ones, so the message can tell a wrong shape from a wrong check digit. An empty
 * finding means the code passed.
 */
#include "checkdigits.h"

namespace checkdigits {

bool numericTaxCode(const QString &code)
{
    if (code.size() != 11)
        return false;
    int sum = 0;
    // isDigit() also accepts digits of other scripts, which the bound on '9' keeps out of the
    // arithmetic below.
    for (int i = 0; i < 11; ++i)
        if (!code.at(i).isDigit() || code.at(i).unicode() > '9')
            return false;
    for (int i = 0; i < 10; ++i) {
        int d = code.at(i).unicode() - '0';
        // The digits in even places (counting from 1) are doubled, less 9 above 9.
        if (i % 2 == 1) {
            d *= 2;
            if (d > 9)
                d -= 9;
        }
        sum += d;
    }
    // For 8001234567 the sum is 34, so the last digit must be 6. The outer % 10 turns a 10 into 0
    // when the sum is a multiple of ten.
    return (10 - sum % 10) % 10 == code.at(10).unicode() - '0';
}

bool personalTaxCode(const QString &code)
{
    if (code.size() != 16)
        return false;
    // The value of a character in an odd place (counting from 1), digits as the letters A to J.
    static const int odd[26] = {1, 0, 5, 7, 9, 13, 15, 17, 19, 21, 2, 4, 18, 20, 11, 3, 6, 8, 12, 14, 16, 10, 22, 25, 24, 23};
    int sum = 0;
    for (int i = 0; i < 16; ++i) {
        const ushort c = code.at(i).unicode();
        const bool digit = c >= '0' && c <= '9';
        const bool letter = c >= 'A' && c <= 'Z';
        if (!digit && !letter)
            return false;
        // The last character is compared, not added: with a sum of 27 over the first fifteen it
        // must be 'B'.
        if (i == 15)
            return letter && c == 'A' + sum % 26;
        const int index = digit ? c - '0' : c - 'A';
        // i counts from 0, so an even i is an odd place. A digit and its matching letter weigh the
        // same: '1' and 'B' both give index 1.
        sum += i % 2 == 0 ? odd[index] : index;
    }
    return false;
}

bool taxCode(const QString &code)
{
    return numericTaxCode(code) || personalTaxCode(code);
}

bool italianIban(const QString &iban)
{
    if (iban.size() != 27 || !iban.startsWith(QLatin1String("IT")))
        return false;
    // The mod 97 rule wants the country code and check digits at the end.
    const QString moved = iban.mid(4) + iban.left(4);
    int rest = 0;
    for (const QChar ch : moved) {
        const ushort c = ch.unicode();
        if (c >= '0' && c <= '9') {
            // Only the remainder is carried along, as the whole number is far too long for an int.
            rest = (rest * 10 + (c - '0')) % 97;
        } else if (c >= 'A' && c <= 'Z') {
            const int v = c - 'A' + 10; // two digits
            // A letter takes two digits, hence the 100: a rest of 5 followed by 'B' (11) gives
            // 511, which leaves 26.
            rest = (rest * 100 + v) % 97;
        } else {
            return false;
        }
    }
    return rest == 1;
}

} // namespace checkdigits

namespace checkdigits {

namespace {

QString withoutTrailingBlanks(QString s)
{
    while (s.endsWith(QLatin1Char(' ')))
        s.chop(1);
    return s;
}

bool allDigits(const QString &s)
{
    for (const QChar c : s)
        if (c.unicode() < '0' || c.unicode() > '9')
            return false;
    return true;
}

QString finding(const QString &label, const QString &value, const QString &why)
{
    // Trailing blanks are already gone, so a field of blanks is reported as missing.
    if (value.isEmpty())
        return QStringLiteral("%1 mancante").arg(label);
    // One arg() call with all three texts, so a "%1" inside the value is not replaced.
    return QStringLiteral("%1 \"%2\" non valido (%3)").arg(label, value, why);
}

} // namespace

QString numericTaxCodeFinding(const QString &label, const QString &code)
{
    const QString c = withoutTrailingBlanks(code);
    if (c.size() != 11 || !allDigits(c))
        return finding(label, c, QStringLiteral("deve avere 11 cifre"));
    return numericTaxCode(c) ? QString() : finding(label, c, QStringLiteral("cifra di controllo errata"));
}

QString taxCodeFinding(const QString &label, const QString &code)
{
    const QString c = withoutTrailingBlanks(code);
    // Eleven digits take the numeric check; everything else must have the 16-character shape.
    if (c.size() == 11 && allDigits(c))
        return numericTaxCodeFinding(label, c);
    bool shaped = c.size() == 16;
    for (const QChar ch : c)
        shaped = shaped && ((ch.unicode() >= 'A' && ch.unicode() <= 'Z') || (ch.unicode() >= '0' && ch.unicode() <= '9'));
    if (!shaped)
        return finding(label, c, QStringLiteral("deve avere 11 cifre, o 16 tra lettere maiuscole e cifre"));
    return personalTaxCode(c) ? QString() : finding(label, c, QStringLiteral("carattere di controllo errato"));
}

QString ibanFinding(const QString &label, const QString &iban)
{
    const QString c = withoutTrailingBlanks(iban);
    bool shaped = c.size() == 27 && c.startsWith(QLatin1String("IT"));
    for (const QChar ch : c)
        shaped = shaped && ((ch.unicode() >= 'A' && ch.unicode() <= 'Z') || (ch.unicode() >= '0' && ch.unicode() <= '9'));
    if (!shaped)
        return finding(label, c, QStringLiteral("deve avere 27 tra lettere maiuscole e cifre e cominciare con IT"));
    return italianIban(c) ? QString() : finding(label, c, QStringLiteral("cifre di controllo errate"));
}

QString treasuryAccountFinding(const QString &label, const QString &iban)
{
    // Blanks anywhere and lower case are accepted here, unlike in ibanFinding(); the message shows
    // the text as typed.
    const QString i = QString(iban).remove(QLatin1Char(' ')).toUpper();
    // Counting from 0, the bank code fills places 5 to 9 and the branch 10 to 14.
    if (i.size() != 27 || !i.startsWith(QLatin1String("IT")) || i.mid(5, 5) != QLatin1String("01000")
        || i.mid(10, 5) != QLatin1String("03245"))
        return QStringLiteral("%1 \"%2\" non è un conto di tesoreria presso la Banca d'Italia (ABI 01000, CAB 03245): "
                              "l'F24 EP si addebita solo su un conto di tesoreria")
            .arg(label, iban.trimmed());
    return QString();
}

} // namespace checkdigits
