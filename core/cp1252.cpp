/*
 * Converts one UTF-16 unit to one byte and back, so a text and its bytes have the same length.
 * Both directions share one table for 0x80 to 0x9F; elsewhere byte and code point are equal.
 */
#include "cp1252.h"

namespace cp1252 {

namespace {

// 0x80 to 0x9F; the undefined five as the controls of the same number.
const char16_t kHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                            0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

bool undefined(char16_t u)
{
    return u == 0x81 || u == 0x8D || u == 0x8F || u == 0x90 || u == 0x9D;
}

} // namespace

int byteOf(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return u;
    // The position gives the byte: U+20AC is at 0, so 0x80; U+0178 is at 31, so 0x9F.
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == u && !undefined(u))
            return 0x80 + i;
    return -1;
}

QChar charOf(unsigned char b)
{
    return b >= 0x80 && b < 0xA0 ? QChar(kHigh[b - 0x80]) : QChar(b);
}

QString decode(const QByteArray &bytes)
{
    QString s(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        s[i] = charOf(static_cast<unsigned char>(bytes.at(i)));
    return s;
}

bool encode(const QString &text, QByteArray *bytes, qsizetype *badIndex)
{
    // On failure the buffer keeps its full size but is filled only up to the bad character, so use
    // it only after true.
    bytes->resize(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int b = byteOf(text.at(i));
        if (b < 0) {
            if (badIndex)
                *badIndex = i;
            return false;
        }
        (*bytes)[i] = char(b);
    }
    return true;
}

} // namespace cp1252
