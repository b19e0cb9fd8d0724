/*
 * Turns an .xlsx workbook into sheets of typed values. readXlsx takes the sheet names and members
 * from the workbook and its relations, then loads the shared strings and styles once, because
 * readSheet needs both: one to turn a cell's index into text, the other to tell a date from a
 * number. Numbers in date-styled cells go through numberCell to dateFromSerial. Each parsing loop
 * is followed by check, so broken XML ends in a SpreadsheetError rather than in a partial
 * workbook.
 */
#include "workbook.h"
#include "zipfile.h"

#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <cmath>

namespace spreadsheet {

namespace {

const QString kRelNs = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");

SpreadsheetError damaged()
{
    return SpreadsheetError(QStringLiteral("il file è danneggiato o incompleto"));
}

// atEnd() is true after a parse error as well as at the end of the document, so the loops cannot
// tell the two apart. Without this call a cut-off member would pass as a short one.
void check(const QXmlStreamReader &xml)
{
    if (xml.hasError())
        throw damaged();
}

// Zero-based column of a cell reference ("C7" -> 2); -1 when there is none.
int columnOf(const QStringView ref)
{
    // Base 26 without a zero digit: for "AB12", A gives 1, B gives 1 * 26 + 2 = 28, and the
    // zero-based result is 27.
    int col = 0;
    int letters = 0;
    for (const QChar c : ref) {
        if (c < QLatin1Char('A') || c > QLatin1Char('Z'))
            break;
        col = col * 26 + (c.unicode() - 'A' + 1);
        // The last column is XFD, so a fourth letter cannot belong to a reference; stopping also
        // keeps col from overflowing.
        if (++letters > 3)
            return -1;
    }
    return letters ? col - 1 : -1;
}

// Built-in formats 14 to 22 and 45 to 47 are dates and times; a format of the file's own
// is one when it has day, month, year, hour or second letters outside quotes and brackets.
bool isDateFormat(int id, const QString &code)
{
    if ((id >= 14 && id <= 22) || (id >= 45 && id <= 47))
        return true;
    if (code.isEmpty())
        return false;
    // Only the text left here is searched: [Red]0.00 becomes 0.00, a number, while [h]:mm becomes
    // :mm, a time.
    QString plain;
    bool quoted = false;
    int bracket = 0;
    for (int i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (!quoted && c == QLatin1Char('['))
            ++bracket;
        else if (!quoted && c == QLatin1Char(']'))
            bracket = qMax(0, bracket - 1);
        else if (!quoted && bracket == 0 && c == QLatin1Char('\\'))
            ++i; // an escaped literal
        else if (!quoted && bracket == 0)
            plain += c.toLower();
    }
    return plain.contains(QRegularExpression(QStringLiteral("[dmyhs]")));
}

struct Styles {
    QVector<bool> dateStyle; // by cell style index
};

// Without a styles member the table stays empty, and readSheet takes numeric cells as plain
// numbers.
Styles readStyles(const ZipFile &zip)
{
    Styles s;
    if (!zip.has(QStringLiteral("xl/styles.xml")))
        return s;
    QHash<int, QString> formats;
    QXmlStreamReader xml(zip.read(QStringLiteral("xl/styles.xml")));
    bool inCellXfs = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const auto name = xml.name();
            if (name == QLatin1String("numFmt")) {
                formats.insert(xml.attributes().value(QLatin1String("numFmtId")).toInt(),
                               xml.attributes().value(QLatin1String("formatCode")).toString());
            } else if (name == QLatin1String("cellXfs")) {
                // xf elements also occur in cellStyleXfs; counting those would shift the indexes
                // that cells refer to.
                inCellXfs = true;
            } else if (name == QLatin1String("xf") && inCellXfs) {
                const int id = xml.attributes().value(QLatin1String("numFmtId")).toInt();
                // The format must have been read already, which holds because numFmts precedes
                // cellXfs in a stylesheet.
                s.dateStyle.append(isDateFormat(id, formats.value(id)));
            }
        } else if (xml.isEndElement() && xml.name() == QLatin1String("cellXfs")) {
            inCellXfs = false;
        }
    }
    check(xml);
    return s;
}

// The text of an <si> or <is>: its runs joined, phonetic guides left out.
QString readRichText(QXmlStreamReader &xml, QStringView end)
{
    // Entered with the reader on the opening tag and left on the matching closing one, so the
    // caller's loop goes on with the next element.
    QString text;
    int phonetic = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == QLatin1String("rPh"))
                ++phonetic;
            else if (xml.name() == QLatin1String("t") && phonetic == 0)
                text += xml.readElementText();
        } else if (xml.isEndElement()) {
            if (xml.name() == QLatin1String("rPh"))
                --phonetic;
            else if (xml.name() == end)
                break;
        }
    }
    return text;
}

// Cells refer to these strings by position, so an empty si element still adds an entry.
QStringList readSharedStrings(const ZipFile &zip)
{
    QStringList strings;
    if (!zip.has(QStringLiteral("xl/sharedStrings.xml")))
        return strings;
    QXmlStreamReader xml(zip.read(QStringLiteral("xl/sharedStrings.xml")));
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("si"))
            strings << readRichText(xml, u"si");
    }
    check(xml);
    return strings;
}

// Text that is not a number is kept as text; an empty one gives an invalid variant, which
// readSheet does not store.
QVariant numberCell(const QString &v, bool date, bool base1904)
{
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok)
        return v.isEmpty() ? QVariant() : QVariant(v);
    return date ? dateFromSerial(d, base1904) : QVariant(d);
}

Worksheet readSheet(const ZipFile &zip, const QString &member, const QString &name, const QStringList &shared,
                    const Styles &styles, bool base1904)
{
    Worksheet sheet;
    sheet.name = name;
    CellBudget budget;
    QXmlStreamReader xml(zip.read(member));
    // Both indexes start at -1 so that a first row or cell without a reference lands on 0.
    int rowIndex = -1;
    int col = -1;
    bool inRow = false;
    QVector<QVariant> *row = nullptr;
    // The file's own row and column numbers decide where a cell goes; the declared
    // dimension is never trusted (some writers leave it short or out).
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        const auto el = xml.name();
        if (el == QLatin1String("row")) {
            const int r = xml.attributes().value(QLatin1String("r")).toInt();
            // A missing number reads as 0 and means the row after the previous one: r = 5 gives
            // index 4, and a next row without r gives 5.
            rowIndex = r > 0 ? r - 1 : rowIndex + 1;
            if (rowIndex > 1048575)
                throw damaged();
            // Made when a value comes: rows that only carry a format stay out.
            row = nullptr;
            inRow = true;
            col = -1;
        } else if (el == QLatin1String("c") && inRow) {
            const QXmlStreamAttributes a = xml.attributes();
            const int c = columnOf(a.value(QLatin1String("r")));
            col = c >= 0 ? c : col + 1;
            if (col > 16383)
                throw damaged();
            const QString type = a.value(QLatin1String("t")).toString();
            const int style = a.value(QLatin1String("s")).toInt();
            // A cell without a style attribute uses style 0; an index outside the table means no
            // date.
            const bool date = style >= 0 && style < styles.dateStyle.size() && styles.dateStyle.at(style);
            QVariant value;
            QString v;
            bool inline_ = false;
            // Reads on to the cell's end before choosing a value, since the type decides how v is
            // understood. A formula's own text is passed over; its stored result is in v.
            while (!xml.atEnd()) {
                xml.readNext();
                if (xml.isStartElement() && xml.name() == QLatin1String("v"))
                    v = xml.readElementText();
                else if (xml.isStartElement() && xml.name() == QLatin1String("is")) {
                    v = readRichText(xml, u"is");
                    inline_ = true;
                } else if (xml.isEndElement() && xml.name() == QLatin1String("c"))
                    break;
            }
            if (type == QLatin1String("s")) {
                bool ok = false;
                const int i = v.toInt(&ok);
                // An index outside the table means that the sheet and its strings do not match, so
                // the file is refused rather than the text lost unnoticed.
                if (!ok || i < 0 || i >= shared.size())
                    throw damaged();
                value = shared.at(i);
            } else if (type == QLatin1String("inlineStr") || inline_) {
                value = v;
            } else if (type == QLatin1String("str")) { // a formula's text
                value = v;
            } else if (type == QLatin1String("b")) {
                value = v == QLatin1String("1");
            } else if (type == QLatin1String("e")) {
                value = QVariant(); // #N/D and the like read as empty
            } else if (type == QLatin1String("d")) {
                const QDateTime dt = QDateTime::fromString(v, Qt::ISODate);
                value = dt.time() == QTime(0, 0) ? QVariant(dt.date()) : QVariant(dt);
            } else {
                value = numberCell(v, date, base1904);
            }
            if (value.isValid()) {
                if (!row) {
                    // rows is resized only while row is null, so the pointer taken below stays
                    // good until the next row element clears it. Skipped row numbers become empty
                    // rows.
                    if (sheet.rows.size() <= rowIndex)
                        sheet.rows.resize(rowIndex + 1);
                    row = &sheet.rows[rowIndex];
                }
                if (row->size() <= col) {
                    // Only the growth is counted, and before the row is enlarged: a row of 3 cells
                    // that gets one at index 9 takes 10 - 3 = 7.
                    budget.take(col + 1 - row->size());
                    row->resize(col + 1);
                }
                (*row)[col] = value;
            }
        }
    }
    check(xml);
    return sheet;
}

// Zip members have no leading slash: worksheets/sheet1.xml and /xl/worksheets/sheet1.xml both give
// xl/worksheets/sheet1.xml.
QString resolveTarget(const QString &target)
{
    if (target.startsWith(QLatin1Char('/')))
        return target.mid(1);
    return QStringLiteral("xl/") + target;
}

} // namespace

Workbook readXlsx(const QString &path)
{
    const ZipFile zip(path);
    if (!zip.has(QStringLiteral("xl/workbook.xml")))
        throw SpreadsheetError(QStringLiteral("il file non è un foglio di calcolo"));
    QHash<QString, QString> targets;
    if (zip.has(QStringLiteral("xl/_rels/workbook.xml.rels"))) {
        QXmlStreamReader rels(zip.read(QStringLiteral("xl/_rels/workbook.xml.rels")));
        while (!rels.atEnd()) {
            rels.readNext();
            if (rels.isStartElement() && rels.name() == QLatin1String("Relationship"))
                targets.insert(rels.attributes().value(QLatin1String("Id")).toString(),
                               resolveTarget(rels.attributes().value(QLatin1String("Target")).toString()));
        }
        check(rels);
    }
    QList<QPair<QString, QString>> sheets; // name, member
    bool base1904 = false;
    QXmlStreamReader xml(zip.read(QStringLiteral("xl/workbook.xml")));
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("workbookPr")) {
            const auto v = xml.attributes().value(QLatin1String("date1904"));
            base1904 = v == QLatin1String("1") || v == QLatin1String("true");
        } else if (xml.name() == QLatin1String("sheet")) {
            const QString id = xml.attributes().value(kRelNs, QLatin1String("id")).toString();
            sheets.append({xml.attributes().value(QLatin1String("name")).toString(), targets.value(id)});
        }
    }
    check(xml);
    const QStringList shared = readSharedStrings(zip);
    const Styles styles = readStyles(zip);
    Workbook wb;
    for (const auto &[name, member] : sheets) {
        // An id without a relation gives an empty member. One sheet that cannot be found fails the
        // whole import instead of being left out.
        if (member.isEmpty() || !zip.has(member))
            throw damaged();
        wb.sheets.append(readSheet(zip, member, name, shared, styles, base1904));
    }
    return wb;
}

QVariant dateFromSerial(double serial, bool base1904)
{
    // Values outside the range stay numbers. NaN and infinity must be caught before the conversion
    // to an integer below, which is undefined for them.
    if (!std::isfinite(serial) || serial < 0 || serial > 2958465) // 31/12/9999
        return serial;
    // The 1900 system counts a 29 February 1900 that never existed; starting from 30 December 1899
    // makes serials from 61 (1 March 1900) come out right. 1 January 2024 is 45292 here and 43830
    // in the 1904 system.
    const QDate base = base1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30);
    const qint64 days = qint64(std::floor(serial));
    const QDate date = base.addDays(days);
    // The fraction is the time of day: 0.75 gives 64800000 ms, or 18:00.
    const qint64 ms = qint64(std::llround((serial - double(days)) * 86400000.0));
    if (ms == 0)
        return date;
    // A fraction such as 0.9999999999 rounds up to a full day, which QTime cannot hold, so it
    // becomes the next date.
    if (ms >= 86400000)
        return date.addDays(1);
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(ms)));
}

} // namespace spreadsheet
