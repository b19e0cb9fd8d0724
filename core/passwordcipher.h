#pragma once

#include <QString>
#include <optional>

// The accounting sources' passwords are kept in the shared database protected
// with a secret key (XSalsa20-Poly1305 from libsodium). The key is derived from
// the text of the "[security] key" setting, so every workstation with the same
// setting reads them back.
namespace passwordcipher {

// "s1:" + base64(nonce | sealed text); an empty password stays empty.
QString protect(const QString &plain, const QString &keyText);

// The password, or nothing when the value was sealed with another key or altered.
// A value without the prefix was stored in the clear by an older release and is
// given back as it stands.
std::optional<QString> reveal(const QString &stored, const QString &keyText);

bool isProtected(const QString &stored);

} // namespace passwordcipher
