#include "workbook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

const Worksheet *Workbook::sheet(const QString &name) const
{
    for (const Worksheet &s : sheets)
        if (s.name.compare(name, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

void spreadsheet::CellBudget::take(qsizetype cells)
{
    m_used += cells;
    if (m_used > kMaxCells)
        throw SpreadsheetError(QStringLiteral("il foglio ha troppe celle per un'esportazione di mandati (oltre %1 "
                                              "milioni, contando le vuote tra quelle piene): non viene letto")
                                   .arg(kMaxCells / 1'000'000));
}

Workbook readWorkbook(const QString &path)
{
    // A pipe or a device would be waited on for ever, a folder read as nothing.
    if (!QFileInfo(path).isFile())
        throw SpreadsheetError(QStringLiteral("non è un file: %1").arg(QDir::toNativeSeparators(path)));
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw SpreadsheetError(QStringLiteral("il file non si può leggere: %1").arg(f.errorString()));
    const QByteArray head = f.read(8);
    f.close();
    // By content: an OLE2 compound file is Excel 97-2003 (or an encrypted workbook), a zip
    // is Office Open XML or OpenDocument.
    if (head.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        return spreadsheet::readXls(path);
    if (head.startsWith("PK\x03\x04")) {
        const Workbook wb = [&] {
            try {
                return spreadsheet::readXlsx(path);
            } catch (const SpreadsheetError &e) {
                if (e.text() != QStringLiteral("il file non è un foglio di calcolo"))
                    throw;
            }
            return spreadsheet::readOds(path);
        }();
        return wb;
    }
    throw SpreadsheetError(QStringLiteral("il file non è un foglio di calcolo"));
}
