#include "workbook.h"

#include <QDateTime>
#include <QFile>

#include <freexl.h>

namespace spreadsheet {

namespace {

// The stream name, in UTF-16, of the package a password-protected workbook is kept in.
const QByteArray kEncryptedPackage(reinterpret_cast<const char *>(u"EncryptedPackage"), 32);

} // namespace

Workbook readXls(const QString &path)
{
    const void *handle = nullptr;
    const int opened = freexl_open(QFile::encodeName(path).constData(), &handle);
    struct Closer {
        const void *h;
        ~Closer()
        {
            if (h)
                freexl_close(h);
        }
    } closer{handle};
    if (opened != FREEXL_OK) {
        // A workbook saved with a password is a compound file holding an encrypted package.
        QFile f(path);
        if (f.open(QIODevice::ReadOnly) && f.read(1 << 20).contains(kEncryptedPackage))

            throw SpreadsheetError(QStringLiteral("il file è protetto da password"));
        throw SpreadsheetError(QStringLiteral("il file è danneggiato, incompleto o non è un foglio Excel 97-2003"));
    }
    unsigned password = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_PASSWORD, &password) == FREEXL_OK && password == FREEXL_BIFF_OBFUSCATED)
        throw SpreadsheetError(QStringLiteral("il file è protetto da password"));
    unsigned count = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK)
        throw SpreadsheetError(QStringLiteral("il file è danneggiato o incompleto"));
    Workbook wb;
    for (unsigned s = 0; s < count; ++s) {
        const char *name = nullptr;
        unsigned rows = 0;
        unsigned short cols = 0;
        if (freexl_get_worksheet_name(handle, (unsigned short)s, &name) != FREEXL_OK
            || freexl_select_active_worksheet(handle, (unsigned short)s) != FREEXL_OK
            || freexl_worksheet_dimensions(handle, &rows, &cols) != FREEXL_OK)
            throw SpreadsheetError(QStringLiteral("il file è danneggiato o incompleto"));
        Worksheet sheet;
        sheet.name = QString::fromUtf8(name);
        CellBudget().take(qsizetype(rows) * qMax<qsizetype>(1, cols));
        sheet.rows.resize(int(rows));
        for (unsigned r = 0; r < rows; ++r) {
            QVector<QVariant> &row = sheet.rows[int(r)];
            for (unsigned short c = 0; c < cols; ++c) {
                FreeXL_CellValue cell;
                if (freexl_get_cell_value(handle, r, c, &cell) != FREEXL_OK)
                    continue;
                QVariant v;
                switch (cell.type) {
                case FREEXL_CELL_INT:
                    v = double(cell.value.int_value);
                    break;
                case FREEXL_CELL_DOUBLE:
                    v = cell.value.double_value;
                    break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                    v = QString::fromUtf8(cell.value.text_value);
                    break;
                case FREEXL_CELL_DATE:
                    v = QDate::fromString(QString::fromLatin1(cell.value.text_value), Qt::ISODate);
                    break;
                case FREEXL_CELL_DATETIME:
                    v = QDateTime::fromString(QString::fromLatin1(cell.value.text_value), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
                    break;
                case FREEXL_CELL_TIME:
                    v = QString::fromLatin1(cell.value.text_value);
                    break;
                default: // empty, and formula cells: FreeXL gives no value for them
                    break;
                }
                if (v.isValid()) {
                    if (row.size() <= c)
                        row.resize(c + 1);
                    row[c] = v;
                }
            }
        }
        wb.sheets.append(sheet);
    }
    return wb;
}

} // namespace spreadsheet
