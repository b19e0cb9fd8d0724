#include "zipfile.h"

#include "workbook.h"

#include <QFile>

#include <zip.h>

namespace {

// Members larger than this, once inflated, are no spreadsheet of a school office: the
// file is refused rather than memory filled. The inflated bytes are counted as they
// come, whatever the member's header says.
constexpr qsizetype kLargestMember = 64 * 1024 * 1024;

SpreadsheetError damaged()
{
    return SpreadsheetError(QStringLiteral("il file è danneggiato o incompleto"));
}

SpreadsheetError tooLarge()
{
    return SpreadsheetError(QStringLiteral("il file è troppo grande per un'esportazione di mandati (oltre 64 MB di "
                                           "dati): non viene letto"));
}

// Spreadsheets carry no document type: one could only be there to expand entities.
// It can stand only before the root element, among declarations and comments.
bool hasDoctype(const QByteArray &xml)
{
    qsizetype at = 0;
    while ((at = xml.indexOf('<', at)) >= 0) {
        const QByteArray next = xml.mid(at, 9);
        if (next.startsWith("<?")) {
            at = xml.indexOf("?>", at);
        } else if (next.startsWith("<!--")) {
            at = xml.indexOf("-->", at);
        } else {
            return next.toUpper() == "<!DOCTYPE";
        }
        if (at < 0)
            return false;
    }
    return false;
}

} // namespace

ZipFile::ZipFile(const QString &path)
{
    int error = 0;
    m_zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!m_zip)
        throw damaged();
}

ZipFile::~ZipFile()
{
    if (m_zip)
        zip_discard(m_zip);
}

bool ZipFile::has(const QString &member) const
{
    return zip_name_locate(m_zip, member.toUtf8().constData(), 0) >= 0;
}

QByteArray ZipFile::read(const QString &member) const
{
    const QByteArray name = member.toUtf8();
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat(m_zip, name.constData(), 0, &st) != 0)
        throw damaged();
    if ((st.valid & ZIP_STAT_SIZE) && st.size > zip_uint64_t(kLargestMember))
        throw tooLarge();
    zip_file_t *f = zip_fopen(m_zip, name.constData(), 0);
    if (!f) {
        // An encrypted member needs a password this program does not have.
        throw SpreadsheetError(QStringLiteral("il file è protetto da password o danneggiato"));
    }
    QByteArray data;
    char chunk[64 * 1024];
    for (;;) {
        const zip_int64_t n = zip_fread(f, chunk, sizeof chunk);
        if (n < 0) {
            zip_fclose(f);
            throw damaged();
        }
        if (n == 0)
            break;
        if (data.size() + n > kLargestMember) {
            zip_fclose(f);
            throw tooLarge();
        }
        data.append(chunk, qsizetype(n));
    }
    zip_fclose(f);
    if ((st.valid & ZIP_STAT_SIZE) && zip_uint64_t(data.size()) != st.size)
        throw damaged();
    if (hasDoctype(data))
        throw SpreadsheetError(QStringLiteral("il file contiene una dichiarazione di tipo documento (DTD), che un foglio "
                                              "di calcolo non ha: non viene letto"));
    return data;
}
