// libFuzzer target: the spreadsheet reader and its SQL tables, bytes of a file in.
#include "sheetdatabase.h"
#include "workbook.h"

#include <QFile>
#include <QTemporaryDir>

// The bytes go to a file because readWorkbook takes a path; each sheet parsed from it is then
// selected through SQL.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath("input.xlsx");
    {
        // The inner scope closes the file, which flushes its buffered bytes before the reader
        // opens it by path.
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    try {
        const Workbook wb = readWorkbook(path);
        const SheetDatabase db(wb);
        for (const Worksheet &s : wb.sheets)
            db.query("select * from " + SheetDatabase::table(s.name));
    } catch (const SpreadsheetError &) {
    }
    return 0;
}
