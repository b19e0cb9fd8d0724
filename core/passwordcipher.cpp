/*
 * Turns passwords into prefixed text for storage and back. protect and reveal both derive the key
 * through keyFrom, so the same key text must reach both. The prefix decides the path in reveal:
 * without it the value is returned unchanged, with it the value must decode and authenticate.
 */
#include "passwordcipher.h"

#include <QByteArray>

#include <sodium.h>

#include <stdexcept>

namespace passwordcipher {

namespace {

const QString kPrefix = QStringLiteral("s1:");

QByteArray keyFrom(const QString &keyText)
{
    // A repeated call returns 1, so only a negative result is a failure.
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium could not start");
    const QByteArray text = keyText.toUtf8();
    QByteArray key(crypto_secretbox_KEYBYTES, '\0');
    static const char context[] = "VERSIA password key v1";
    // The context is the hash's key, without its terminating zero. Changing it changes the derived
    // key, and values already stored no longer open.
    crypto_generichash(reinterpret_cast<unsigned char *>(key.data()), size_t(key.size()),
                       reinterpret_cast<const unsigned char *>(text.constData()), size_t(text.size()),
                       reinterpret_cast<const unsigned char *>(context), sizeof context - 1);
    return key;
}

} // namespace

bool isProtected(const QString &stored)
{
    return stored.startsWith(kPrefix);
}

QString protect(const QString &plain, const QString &keyText)
{
    if (plain.isEmpty())
        return QString();
    const QByteArray key = keyFrom(keyText);
    const QByteArray message = plain.toUtf8();
    // Nonce, tag and ciphertext share one buffer: 24 + 16 + 8 = 48 bytes for an 8-byte password,
    // 67 characters once encoded and prefixed.
    QByteArray out(int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) + message.size(), '\0');
    auto *nonce = reinterpret_cast<unsigned char *>(out.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char *>(message.constData()), size_t(message.size()), nonce,
                          reinterpret_cast<const unsigned char *>(key.constData()));
    return kPrefix + QString::fromLatin1(out.toBase64());
}

std::optional<QString> reveal(const QString &stored, const QString &keyText)
{
    if (!isProtected(stored))
        return stored;
    const QByteArray in = QByteArray::fromBase64(stored.mid(kPrefix.size()).toLatin1());
    const int overhead = int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES);
    // Shorter input would make the sizes computed below wrong; exactly 40 bytes, an empty message,
    // passes.
    if (in.size() < overhead)
        return std::nullopt;
    const QByteArray key = keyFrom(keyText);
    const auto *nonce = reinterpret_cast<const unsigned char *>(in.constData());
    QByteArray plain(in.size() - overhead, '\0');
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(plain.data()), nonce + crypto_secretbox_NONCEBYTES,
                                   size_t(in.size()) - crypto_secretbox_NONCEBYTES, nonce,
                                   reinterpret_cast<const unsigned char *>(key.constData()))
        != 0)
        return std::nullopt;
    return QString::fromUtf8(plain);
}

} // namespace passwordcipher
