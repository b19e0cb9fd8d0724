#pragma once

#include <QString>

// The check digits of the codes a telematic file carries, as the tax authority
// verifies them: Italian tax codes (11 digits, or 16 characters for a person) and
// Italian IBANs (ISO 7064 mod 97).
namespace checkdigits {

// 11 digits whose last is the check digit of the first ten.
bool numericTaxCode(const QString &code);
// 16 characters (upper case) whose last is the check character of the first fifteen.
bool personalTaxCode(const QString &code);
// Either form.
bool taxCode(const QString &code);
// 27 characters, "IT", check digits that make the whole mod 97 equal 1.
bool italianIban(const QString &iban);

} // namespace checkdigits

namespace checkdigits {

// What is wrong with a code as a file will carry it (blank-filled on the right, so
// trailing blanks don't count), in Italian for the user:
//   Codice fiscale dell'ente "80012345679" non valido (cifra di controllo errata)
// Empty when the code passes. label names the field.
QString taxCodeFinding(const QString &label, const QString &code);
// The same for a code that must be the 11-digit form.
QString numericTaxCodeFinding(const QString &label, const QString &code);
QString ibanFinding(const QString &label, const QString &iban);
// The F24 EP debits only an account at the state treasury: an Italian IBAN of bank 01000,
// branch 03245. What is wrong with it for that, or an empty text (check digits apart).
QString treasuryAccountFinding(const QString &label, const QString &iban);

} // namespace checkdigits
