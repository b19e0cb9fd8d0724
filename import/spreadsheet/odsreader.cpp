/*
 * Reads an OpenDocument spreadsheet into a Workbook of plain cell values. readOds() opens the zip,
 * turns away files that are no spreadsheet or are encrypted, and walks content.xml with one stream
 * reader. That reader is passed down from table to row to cell, and each level must consume its
 * own element to the end, or the level above would lose its place. Repeat counts are bounded and
 * charged to a budget before rows and cells are created, since a few bytes of XML can stand for
 * millions of cells.
 */
#include "workbook.h"
#include "zipfile.h"

#include <QDateTime>
#include <QXmlStreamReader>

namespace spreadsheet {

namespace {

// Elements are matched by namespace URI because the prefix (table:, office:, text:) is the
// writer's own choice.
const QString kTable = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
const QString kOffice = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
const QString kText = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");

// Writers repeat an empty row or cell up to the sheet's last one: no real list is this large.
constexpr int kMaxRows = 1048576;
// A value beyond this column makes the file count as damaged; empty cells beyond it are just cut
// off.
constexpr int kMaxColumns = 16384;
// The most characters a spreadsheet cell holds (as in the programs that write them).
constexpr int kMaxCellText = 32767;

SpreadsheetError damaged()
{
    return SpreadsheetError(QStringLiteral("il file è danneggiato o incompleto"));
}

// The text of a cell: its paragraphs joined by line breaks, text:s as blanks.
QString cellText(QXmlStreamReader &xml)
{
    QString text;
    int paragraphs = 0;
    // The reader already stands on the cell's start tag, so that one level is open; the loop ends
    // when the cell's own end tag brings the depth back to 0.
    int depth = 1;
    while (!xml.atEnd() && depth > 0) {
        xml.readNext();
        if (xml.isStartElement()) {
            ++depth;
            // The counter moves only on paragraphs, and the first adds no break: two paragraphs
            // "a" and "b" give "a", a line break, "b".
            if (xml.namespaceUri() == kText && xml.name() == QLatin1String("p") && paragraphs++ > 0)
                text += QLatin1Char('\n');
            else if (xml.namespaceUri() == kText && xml.name() == QLatin1String("s"))
                // A run of blanks a few bytes long may claim billions: no cell holds more than its limit.
                text += QString(int(qBound<qint64>(1, xml.attributes().value(kText, QLatin1String("c")).toLongLong(),
                                                   qMax<qint64>(1, kMaxCellText - text.size()))),
                                QLatin1Char(' '));
            else if (xml.namespaceUri() == kText && xml.name() == QLatin1String("tab"))
                text += QLatin1Char('\t');
            else if (xml.namespaceUri() == kText && xml.name() == QLatin1String("line-break"))
                text += QLatin1Char('\n');
            else if (xml.namespaceUri() == kOffice && xml.name() == QLatin1String("annotation")) {
                xml.skipCurrentElement(); // a comment is not the cell's value
                // The skip has swallowed the annotation's end tag, so the level added above is
                // taken back here; otherwise the loop would run on past the end of the cell.
                --depth;
            }
        } else if (xml.isEndElement()) {
            --depth;
        } else if (xml.isCharacters()) {
            text += xml.text();
        }
    }
    return text;
}

// The stored attribute is preferred to the displayed text, which is rounded and formatted for the
// eye. An invalid QVariant stands for an empty cell.
QVariant cellValue(QXmlStreamReader &xml)
{
    // Copied before cellText() moves the reader on, after which the cell's attributes are gone.
    const QXmlStreamAttributes a = xml.attributes();
    const QString type = a.value(kOffice, QLatin1String("value-type")).toString();
    const QString text = cellText(xml);
    if (type == QLatin1String("float") || type == QLatin1String("percentage") || type == QLatin1String("currency")) {
        bool ok = false;
        const double d = a.value(kOffice, QLatin1String("value")).toDouble(&ok);
        // A number whose value attribute can't be read falls back to what the cell shows.
        return ok ? QVariant(d) : QVariant(text);
    }
    if (type == QLatin1String("date")) {
        const QString v = a.value(kOffice, QLatin1String("date-value")).toString();
        // 19 characters reach as far as the seconds; fractions are dropped. A date alone, or one
        // at midnight, becomes a QDate: "2026-03-05T00:00:00" gives 5 March, while
        // "2026-03-05T10:30:00" stays a QDateTime.
        const QDateTime dt = QDateTime::fromString(v.left(19), Qt::ISODate);
        if (v.size() <= 10 || (dt.isValid() && dt.time() == QTime(0, 0)))
            return QDate::fromString(v.left(10), Qt::ISODate);
        return dt;
    }
    if (type == QLatin1String("boolean"))
        return a.value(kOffice, QLatin1String("boolean-value")) == QLatin1String("true");
    if (type == QLatin1String("time"))
        return text;
    return text.isEmpty() ? QVariant() : QVariant(text);
}

// Expects the reader on the table's start tag and leaves it on the end tag. Trailing empty rows
// and cells never enter the sheet, so rows may differ in length.
Worksheet readTable(QXmlStreamReader &xml)
{
    Worksheet sheet;
    sheet.name = xml.attributes().value(kTable, QLatin1String("name")).toString();
    CellBudget budget;
    int rowIndex = 0;
    while (!xml.atEnd()) {
        // Elements other than rows are stepped into, not skipped, so rows inside header or group
        // elements are found as well.
        xml.readNext();
        if (xml.isEndElement() && xml.namespaceUri() == kTable && xml.name() == QLatin1String("table"))
            break;
        if (!xml.isStartElement() || xml.namespaceUri() != kTable || xml.name() != QLatin1String("table-row"))
            continue;
        // Repeats read wide and bounded: a count near the int's limit must not wrap the sums below.
        const int rowRepeat = int(qBound<qint64>(
            1, xml.attributes().value(kTable, QLatin1String("number-rows-repeated")).toLongLong(), qint64(kMaxRows) + 1));
        QVector<QVariant> row;
        int col = 0;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isEndElement() && xml.name() == QLatin1String("table-row"))
                break;
            if (!xml.isStartElement())
                continue;
            if (xml.name() != QLatin1String("table-cell") && xml.name() != QLatin1String("covered-table-cell")) {
                xml.skipCurrentElement();
                continue;
            }
            // A missing count reads as 0 and is raised to 1. One above the limit is held at 16385,
            // still enough for a value to fail the check below.
            const int repeat = int(qBound<qint64>(
                1, xml.attributes().value(kTable, QLatin1String("number-columns-repeated")).toLongLong(),
                qint64(kMaxColumns) + 1));
            const QVariant v = cellValue(xml);
            if (v.isValid()) {
                if (qint64(col) + repeat > kMaxColumns)
                    throw damaged();
                // Charges the empty cells before the value too: with 2 cells held, the value at
                // column 5 and 3 repeats, the row grows to 8 and 6 are taken.
                budget.take(col + repeat - row.size());
                row.resize(col + repeat);
                for (int i = 0; i < repeat; ++i)
                    row[col + i] = v;
            }
            // Empty cells only move the position; the row grows when a value follows them.
            col = int(qMin(qint64(col) + repeat, qint64(kMaxColumns)));
        }
        if (!row.isEmpty()) {
            if (qint64(rowIndex) + rowRepeat > kMaxRows)
                throw damaged();
            // Repeats held as many rows as they stand for: counted before they are made.
            budget.take(qsizetype(rowRepeat) * row.size());
            // Fills in the empty rows passed over so far. After one row of data and an empty one
            // repeated 3 times, rowIndex is 4: the sheet grows from 1 to 4 rows and the next is
            // appended at index 4.
            sheet.rows.resize(rowIndex);
            for (int i = 0; i < rowRepeat; ++i)
                sheet.rows.append(row);
        }
        rowIndex = int(qMin(qint64(rowIndex) + rowRepeat, qint64(kMaxRows)));
    }
    return sheet;
}

} // namespace

Workbook readOds(const QString &path)
{
    const ZipFile zip(path);
    if (!zip.has(QStringLiteral("content.xml")))
        throw SpreadsheetError(QStringLiteral("il file non è un foglio di calcolo"));
    // Asked before content.xml is parsed: encrypted content would otherwise look like a damaged
    // file.
    if (zip.has(QStringLiteral("META-INF/manifest.xml"))
        && zip.read(QStringLiteral("META-INF/manifest.xml")).contains("encryption-data"))
        throw SpreadsheetError(QStringLiteral("il file è protetto da password"));
    Workbook wb;
    QXmlStreamReader xml(zip.read(QStringLiteral("content.xml")));
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.namespaceUri() == kTable && xml.name() == QLatin1String("table"))
            wb.sheets.append(readTable(xml));
    }
    // On malformed or truncated XML the reader reports its end, so the loops simply stop. Only
    // this check keeps a half-read workbook from being returned as whole.
    if (xml.hasError())
        throw damaged();
    return wb;
}

} // namespace spreadsheet
