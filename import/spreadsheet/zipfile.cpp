#include "zipfile.h"

#include "workbook.h"

#include <QFile>

#include <zip.h>

namespace {

// Members larger than this are no spreadsheet of a school office: refuse rather than fill memory.
constexpr zip_uint64_t kLargestMember = 512ull * 1024 * 1024;

SpreadsheetError damaged()
{
    return SpreadsheetError(QStringLiteral("il file è danneggiato o incompleto"));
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
    if (zip_stat(m_zip, name.constData(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) || st.size > kLargestMember)
        throw damaged();
    zip_file_t *f = zip_fopen(m_zip, name.constData(), 0);
    if (!f) {
        // An encrypted member needs a password this program does not have.
        throw SpreadsheetError(QStringLiteral("il file è protetto da password o danneggiato"));
    }
    QByteArray data(qsizetype(st.size), Qt::Uninitialized);
    const zip_int64_t n = zip_fread(f, data.data(), st.size);
    zip_fclose(f);
    if (n < 0 || zip_uint64_t(n) != st.size)
        throw damaged();
    return data;
}
