// The spreadsheet readers, on files written here the way real exports write them.

#include "workbook.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <xlsxwriter.h>
#include <zip.h>

namespace {

// A list export: a header row, then orders with numbers, dates and texts.
void writeXlsx(const QString &path, bool inlineStrings)
{
    // The xlsx tests compare cells with the values written here, so a changed row, column or
    // factor has to be carried into xlsx() and xlsxShortOrMissingDimension().
    lxw_workbook_options options = {};
    // In this mode libxlsxwriter flushes a row to disk once a later one is started, so cells must
    // be written in row order, as below: header, rows 1 to 3, then row 4.
    options.constant_memory = inlineStrings; // streaming mode writes inline strings
    lxw_workbook *wb = workbook_new_opt(path.toUtf8().constData(), &options);
    lxw_worksheet *ws = workbook_add_worksheet(wb, "Lista mandati");
    lxw_format *date = workbook_add_format(wb);
    format_set_num_format(date, "dd/mm/yyyy");
    // The empty fifth name is skipped by the loop, so column 4 has no cell in any row. A reader
    // that packed cells together would move TESTO from column 5 to 4.
    const char *header[] = {"NUMERO", "IMPORTO", "DATA", "DESCRIZIONE", "", "TESTO"};
    for (int c = 0; c < 6; ++c)
        if (*header[c])
            worksheet_write_string(ws, 0, lxw_col_t(c), header[c], nullptr);
    // Row r holds r + 10 and 100.25 * r: row 2, for instance, has 12, 200.5 and 2 March 2026.
    for (int r = 1; r <= 3; ++r) {
        worksheet_write_number(ws, lxw_row_t(r), 0, r + 10, nullptr);
        worksheet_write_number(ws, lxw_row_t(r), 1, 100.25 * r, nullptr);
        lxw_datetime d = {2026, 3, r, 0, 0, 0};
        // In the file a date is a plain serial number; the dd/mm/yyyy format on the cell is what
        // tells a reader to turn it into a date.
        worksheet_write_datetime(ws, lxw_row_t(r), 2, &d, date);
        worksheet_write_string(ws, lxw_row_t(r), 3, QString("Ritenute $F24-100E$ n. %1 – città").arg(r).toUtf8().constData(),
                               nullptr);
        worksheet_write_string(ws, lxw_row_t(r), 5, "00123", nullptr); // a number kept as text
    }
    // A formula: its cached result is the value.
    worksheet_write_formula_num(ws, 4, 1, "=B2+B3", nullptr, 300.75);
    // A second sheet with no cells: readers must still list it, and xlsx() looks it up by name.
    workbook_add_worksheet(wb, "Sheet1");
    // Closing writes the file and frees the workbook, so neither wb nor ws may be used after this.
    // QVERIFY leaves the function with a bare return, hence the void result of this and the other
    // writing helpers.
    QVERIFY(workbook_close(wb) == LXW_NO_ERROR);
}

// Returns one archive member uncompressed. It expects the archive and the member to exist, as they
// do right after writeXlsx().
QByteArray zipMember(const QString &path, const char *name)
{
    int err = 0;
    zip_t *z = zip_open(path.toUtf8().constData(), ZIP_RDONLY, &err);
    zip_stat_t st;
    zip_stat(z, name, 0, &st);
    zip_file_t *f = zip_fopen(z, name, 0);
    // zip_stat gives the uncompressed size, which is also what zip_fread delivers, so one read
    // fills the buffer.
    QByteArray data(int(st.size), '\0');
    zip_fread(f, data.data(), st.size);
    zip_fclose(f);
    zip_close(z);
    return data;
}

// Swaps one member of an existing archive and leaves the others as they are, so that a test can
// damage a single part of an otherwise valid workbook.
void replaceMember(const QString &path, const char *name, const QByteArray &content)
{
    int err = 0;
    // Without ZIP_CREATE a missing archive is an error rather than a new, nearly empty one.
    zip_t *z = zip_open(path.toUtf8().constData(), 0, &err);
    QVERIFY(z);
    static QByteArray keep; // libzip reads the buffer at close
    keep = content;
    // The final 0 tells libzip not to free the buffer: it stays owned by `keep`.
    zip_source_t *src = zip_source_buffer(z, keep.constData(), zip_uint64_t(keep.size()), 0);
    // ZIP_FL_OVERWRITE replaces a member of the same name; without it the call would fail on a
    // duplicate.
    QVERIFY(zip_file_add(z, name, src, ZIP_FL_OVERWRITE) >= 0);
    QVERIFY(zip_close(z) == 0);
}

// Builds an archive from scratch, with its members in the order of the list. ZIP_TRUNCATE drops
// whatever an earlier test row left under the same path.
void writeZip(const QString &path, const QList<QPair<const char *, QByteArray>> &members)
{
    int err = 0;
    zip_t *z = zip_open(path.toUtf8().constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    QVERIFY(z);
    static QList<QByteArray> keep; // libzip reads the buffers at close: none may move
    keep.clear();
    // Reserving the full count up front means that no append below reallocates the list while
    // libzip holds pointers taken from it.
    keep.reserve(members.size());
    for (const auto &[name, content] : members) {
        keep.append(content);
        zip_source_t *src = zip_source_buffer(z, keep.last().constData(), zip_uint64_t(keep.last().size()), 0);
        QVERIFY(zip_file_add(z, name, src, ZIP_FL_OVERWRITE) >= 0);
    }
    QVERIFY(zip_close(z) == 0);
}

// .xls files put together here, record by record, for what no writer at hand makes.

QByteArray le16(quint16 v)
{
    QByteArray b(2, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

// Both helpers fix the byte order, so the files come out the same on a big-endian machine.
QByteArray le32(quint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

// A BIFF record: type, body length, body. An empty body still gives four bytes, as for EOF: 0A 00
// 00 00. The length field is 16 bits wide, so longer data has to be split by the caller into
// CONTINUE records (0x003C).
QByteArray record(quint16 type, const QByteArray &body)
{
    return le16(type) + le16(quint16(body.size())) + body;
}

// The six bytes that open the cell records used here: row, column, and the index of the XF record
// giving the cell's format. Rows and columns count from 0 and must fit 16 bits.
QByteArray cell(int row, int col, int xf)
{
    return le16(quint16(row)) + le16(quint16(col)) + le16(quint16(xf));
}

// The eight bytes of an IEEE double, as NUMBER records and numeric formula results store it.
QByteArray number(double d)
{
    QByteArray b(8, '\0');
    qToLittleEndian(d, b.data());
    return b;
}

// Excel 97's text as one-byte (Latin-1) characters: length, options, characters.
QByteArray text8(const QByteArray &latin1, int lengthBytes = 2)
{
    // Sheet names have a one-byte length, cell texts and shared strings a two-byte one. The zero
    // after it is the options byte, saying one byte per character and no extras.
    const QByteArray length = lengthBytes == 1 ? QByteArray(1, char(latin1.size())) : le16(quint16(latin1.size()));
    return length + '\0' + latin1;
}

// Bare UTF-16LE code units, with no length, byte order mark or terminator; callers add what their
// record needs.
QByteArray utf16(const QString &s)
{
    QByteArray b;
    for (const QChar c : s)
        b += le16(c.unicode());
    return b;
}

// A formula's stored result: a number, or a type (0 text, 1 boolean, 2 error) and a byte.
QByteArray formula(int row, int col, int xf, const QByteArray &result)
{
    // After the eight result bytes come the option flags, a reserved field and the length of the
    // token array. That length is 0, so a reader has only the stored result to go by.
    return record(0x0006, cell(row, col, xf) + result + le16(0) + le32(0) + le16(0)); // no tokens
}

// Eight bytes in the place of a double: formulaFlag(1, 1) gives 01 00 01 00 00 00 FF FF. The
// closing FFFF is what sets it apart from a number, since a double with those top bits would be a
// NaN.
QByteArray formulaFlag(int type, int value)
{
    return QByteArray(1, char(type)) + '\0' + char(value) + QByteArray(3, '\0') + le16(0xFFFF);
}

// A workbook stream of one sheet, "Foglio1": the globals' BOF, `globals`, the sheet's
// BOUNDSHEET and EOF, then the sheet's BOF, `cells` and EOF. Excel 5 and 95's BIFF keeps
// texts as bytes with no options.
QByteArray workbookStream(const QByteArray &globals, const QByteArray &cells, bool excel95 = false)
{
    // The version in the BOF is how a reader knows which layout follows; the kind is 0x0005 for
    // the globals and 0x0010 for a sheet. The body is 16 bytes long in BIFF8 and 8 in the older
    // format.
    const auto bof = [&](quint16 kind) {
        return record(0x0809, le16(excel95 ? 0x0500 : 0x0600) + le16(kind) + QByteArray(excel95 ? 4 : 12, '\0'));
    };
    const QByteArray eof = record(0x000A, {});
    const QByteArray name = "Foglio1";
    // The older format has just a length byte before the name, with no options byte.
    const QByteArray nameField = excel95 ? char(name.size()) + name : text8(name, 1);
    const QByteArray head = bof(0x0005) + globals;
    // BOUNDSHEET holds the sheet's absolute position in the stream, so it has to count the record
    // it sits in: 4 bytes of header, 6 of offset and flags, the name, then the globals' EOF. With
    // no globals in BIFF8 that is 20 + 4 + 6 + 9 + 4 = 43, exactly where the sheet's BOF starts.
    // Change the layout of the return line and this sum must follow.
    const QByteArray sheetOffset = le32(quint32(head.size() + 4 + 6 + nameField.size() + eof.size()));
    return head + record(0x0085, sheetOffset + QByteArray(2, '\0') + nameField) + eof + bof(0x0010) + cells + eof;
}

// A compound file of 512-byte (version 3) or 4096-byte (version 4) sectors with `streams`
// in its root storage: those under 4096 bytes in the mini stream, the others in sectors of
// their own. `loop` makes a chain come back on itself: "stream" the first large stream's
// second sector, "directory" the directory's first one.
QByteArray compoundFile(const QList<QPair<QString, QByteArray>> &streams, const QString &loop = QString(),
                        int sectorSize = 512)
{
    // The FAT's markers for the last sector of a chain and for an unused one. In directory entries
    // kFree also stands for "no such entry".
    constexpr quint32 kEnd = 0xFFFFFFFE;
    constexpr quint32 kFree = 0xFFFFFFFF;
    // Rounds up to whole sectors; data that already fills its last sector is left at its size.
    const auto padded = [&](QByteArray data, char fill) {
        data.resize((data.size() + sectorSize - 1) / sectorSize * sectorSize, fill);
        return data;
    };
    // `body` and `fat` grow together: entry n of the FAT describes the n-th sector of the body.
    // The header comes before sector 0 and is not counted.
    QByteArray body;
    QVector<quint32> fat;
    // Appends data already padded to whole sectors, links its sectors in a row and returns the
    // first one's number. Three sectors starting at 5 get the entries 6, 7 and kEnd. The data must
    // not be empty, or the FAT would gain an entry with no sector behind it.
    const auto chain = [&](const QByteArray &data) {
        const quint32 first = quint32(fat.size());
        for (qsizetype at = sectorSize; at < data.size(); at += sectorSize)
            fat.append(quint32(fat.size() + 1));
        fat.append(kEnd);
        body += data;
        return first;
    };
    // Small streams are packed in 64-byte mini sectors, with a table of their own whose numbers
    // count from the start of the mini stream, not of the file.
    QByteArray mini;
    QByteArray miniFat;
    // The first sector of each stream, in the order of `streams`: a FAT sector for large ones, a
    // mini sector for small ones. The directory entries read it by the same index.
    QVector<quint32> starts;
    for (const auto &[name, data] : streams) {
        // This limit must equal the cutoff written in the header below, since a reader picks the
        // table to follow by comparing a stream's size with it.
        if (data.size() >= 4096) {
            starts << chain(padded(data, '\0'));
            continue;
        }
        const quint32 first = quint32(mini.size() / 64);
        starts << first;
        // A stream of 130 bytes takes three mini sectors: the first two point to the next one, the
        // third ends the chain because 128 + 64 is past the size.
        for (qsizetype at = 0; at < data.size(); at += 64)
            miniFat += le32(at + 64 < data.size() ? quint32(first + at / 64 + 1) : kEnd);
        mini += data;
        mini.resize((mini.size() + 63) / 64 * 64, '\0');
    }
    // The mini stream is itself an ordinary chain of sectors, found through the root entry. It can
    // be laid down only now, with all the small streams collected.
    const quint32 miniStart = mini.isEmpty() ? kEnd : chain(padded(mini, '\0'));
    const quint32 miniFatStart = miniFat.isEmpty() ? kEnd : chain(padded(miniFat, '\xFF'));
    // One directory entry of 128 bytes. The name takes a fixed 64 bytes with its terminator, so it
    // can have up to 31 characters, and its length is in bytes: 18 for "Workbook". Resizing to
    // 0x74 zeroes the class id, state bits and timestamps that precede the start sector and the
    // size.
    const auto entry = [](const QString &name, int type, quint32 right, quint32 child, quint32 start, qsizetype size) {
        QByteArray e = utf16(name) + le16(0);
        e.resize(64, '\0');
        e += le16(quint16((name.size() + 1) * 2)) + char(type) + char(1) + le32(kFree) + le32(right) + le32(child);
        e.resize(0x74, '\0');
        return e + le32(start) + le32(quint32(size)) + le32(0);
    };
    // The root entry's start and size are those of the mini stream, and its child is entry 1, the
    // first stream.
    QByteArray dir = entry("Root Entry", 5, kFree, streams.isEmpty() ? kFree : 1, miniStart, mini.size());
    // The siblings form a plain chain to the right instead of a balanced tree. Stream i is entry i
    // + 1, so its right neighbour is entry i + 2; the last one has none.
    for (int i = 0; i < streams.size(); ++i)
        dir += entry(streams[i].first, 2, i + 1 < streams.size() ? i + 2 : kFree, kFree, starts[i],
                     streams[i].second.size());
    dir = padded(dir, '\0');
    const quint32 dirStart = chain(dir);
    // The loops are made after all chains are laid and before the FAT is turned into bytes.
    // "stream" needs a first stream of 4096 bytes or more: a smaller one has its start in the mini
    // stream, not in the FAT.
    if (loop == "stream")
        fat[starts.value(0) + 1] = starts.value(0);
    else if (loop == "directory")
        fat[dirStart] = dirStart;
    // The FAT's own sectors come last, then those listing the ones past the header's 109.
    const int perSector = sectorSize / 4;
    // The FAT also describes the sectors it takes itself, so its size is found by repeating until
    // it settles. With 128 sectors of 512 bytes in the body: one FAT sector at first, then two,
    // since 129 entries no longer fit one, then two again, and the loop ends.
    int fatSectors = 0;
    int difatSectors = 0;
    for (;;) {
        const int needed = int((fat.size() + fatSectors + difatSectors + perSector - 1) / perSector);
        // A listing sector gives its last slot to the number of the next one, so it holds
        // perSector - 1 entries: 127 with 512-byte sectors. The division rounds up.
        const int listed = needed > 109 ? (needed - 109 + perSector - 2) / (perSector - 1) : 0;
        if (needed == fatSectors && listed == difatSectors)
            break;
        fatSectors = needed;
        difatSectors = listed;
    }
    // Both numbers are taken before the FAT grows by its own entries, as those sectors follow
    // directly after the body.
    const quint32 firstFat = quint32(fat.size());
    const quint32 firstDifat = firstFat + quint32(fatSectors);
    // The FAT marks its own sectors and the listing ones with reserved values, not with links:
    // neither kind is reached by following a FAT chain.
    fat.insert(fat.size(), fatSectors, 0xFFFFFFFD);
    fat.insert(fat.size(), difatSectors, 0xFFFFFFFC);
    QByteArray fatBytes;
    for (const quint32 next : fat)
        fatBytes += le32(next);
    QByteArray fatIds;
    for (int i = 0; i < fatSectors; ++i)
        fatIds += le32(firstFat + quint32(i));
    QByteArray difat;
    for (int k = 0; k < difatSectors; ++k) {
        // The header lists the first 109 FAT sectors, so listing sector k starts at number 109 + k
        // * (perSector - 1). Unused slots are filled with FF, meaning free.
        const QByteArray ids = fatIds.mid((109 + k * (perSector - 1)) * 4, (perSector - 1) * 4);
        difat += ids + QByteArray((perSector - 1) * 4 - ids.size(), '\xFF')
                 + le32(k + 1 < difatSectors ? firstDifat + quint32(k + 1) : kEnd);
    }
    const bool v4 = sectorSize == 4096;
    // The fields are written in file order up to offset 0x4C, where the list of FAT sectors
    // begins. Sector sizes are stored as powers of two: 9 for 512 bytes, 12 for 4096 and 6 for the
    // 64-byte mini sectors. The number of directory sectors is filled in for version 4 only;
    // version 3 requires 0 there.
    QByteArray header = QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(16, '\0') + le16(0x3E)
                        + le16(v4 ? 4 : 3) + le16(0xFFFE) + le16(v4 ? 12 : 9) + le16(6) + QByteArray(6, '\0')
                        + le32(v4 ? quint32(dir.size() / sectorSize) : 0) + le32(quint32(fatSectors)) + le32(dirStart)
                        + le32(0) + le32(4096) + le32(miniFatStart)
                        + le32(quint32(miniFat.size() + sectorSize - 1) / sectorSize)
                        + le32(difatSectors ? firstDifat : kEnd) + le32(quint32(difatSectors)) + fatIds.left(109 * 4);
    // 0x4C + 109 * 4 is 512, a whole sector in version 3. In version 4 the header is padded with
    // zeros to 4096, so that sector 0 starts on a multiple of the sector size.
    header.resize(0x4C + 109 * 4, '\xFF');
    // This order must match the numbers given above: body, then the FAT's sectors, then those
    // listing them.
    return padded(header, '\0') + body + padded(fatBytes, '\xFF') + difat;
}

// For the usual case: a BIFF8 stream in 512-byte sectors, under the name "Workbook" that goes with
// that format.
QByteArray xlsFile(const QByteArray &globals, const QByteArray &cells)
{
    return compoundFile({{"Workbook", workbookStream(globals, cells)}});
}

QByteArray odsContent()
{
    // The rows exercise what ods() checks: a header with an empty third cell, a date whose shown
    // text differs from its value, a text with a counted run of spaces and two paragraphs, a row
    // and cells given once with a repeat count, and the empty filler down to the bottom of the
    // sheet. That makes 1 + 1 + 2 = 4 rows with content.
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0">
<office:body><office:spreadsheet>
<table:table table:name="Sheet1">
<table:table-column table:number-columns-repeated="1024"/>
<table:table-row><table:table-cell office:value-type="string"><text:p>Numero</text:p></table:table-cell>
<table:table-cell office:value-type="string"><text:p>Data</text:p></table:table-cell>
<table:table-cell/>
<table:table-cell office:value-type="string"><text:p>Causale</text:p></table:table-cell></table:table-row>
<table:table-row><table:table-cell office:value-type="float" office:value="7"><text:p>7</text:p></table:table-cell>
<table:table-cell office:value-type="date" office:date-value="2026-03-16"><text:p>16/03/26</text:p></table:table-cell>
<table:table-cell table:number-columns-repeated="1"/>
<table:table-cell office:value-type="string"><text:p>Due<text:s text:c="2"/>spazi</text:p><text:p>e un a capo</text:p></table:table-cell></table:table-row>
<table:table-row table:number-rows-repeated="2"><table:table-cell office:value-type="float" office:value="8.5" table:number-columns-repeated="2"/></table:table-row>
<table:table-row table:number-rows-repeated="1048570"><table:table-cell table:number-columns-repeated="1024"/></table:table-row>
</table:table>
</office:spreadsheet></office:body></office:document-content>)";
}

} // namespace

// QtTest runs the private slots in the order of declaration and calls each one once per row of the
// function with the same name plus _data. The tests write their files in m_dir and pass them to
// readWorkbook(), comparing the cells or the error's text.
class tst_Workbook : public QObject
{
    Q_OBJECT
private slots:
    void xlsx_data();
    void xlsx();
    void xlsxShortOrMissingDimension_data();
    void xlsxShortOrMissingDimension();
    void ods();
    void xls();
    void xlsCells_data();
    void xlsCells();
    void xlsTextsOverContinueRecords();
    void xlsRecords_data();
    void xlsRecords();
    void xlsCompoundFiles_data();
    void xlsCompoundFiles();
    void badFiles_data();
    void badFiles();
    void dateSerials_data();
    void dateSerials();
    void hostileFilesBounded_data();
    void hostileFilesBounded();

private:
    // Returns the path of a workbook written by xlwt, made on the first call for each date system
    // and reused by the later rows.
    QString xlwtFixture(bool base1904);
    // Lives as long as the test object and is removed with it. Several tests reuse one file name
    // for all their rows, so they must overwrite what is there.
    QTemporaryDir m_dir;
};

void tst_Workbook::xlsx_data()
{
    QTest::addColumn<bool>("inlineStrings");
    QTest::newRow("shared strings") << false;
    QTest::newRow("inline strings (streaming writer)") << true;
}

void tst_Workbook::xlsx()
{
    QFETCH(bool, inlineStrings);
    const QString path = m_dir.filePath(inlineStrings ? "inline.xlsx" : "shared.xlsx");
    writeXlsx(path, inlineStrings);
    const Workbook wb = readWorkbook(path);
    QCOMPARE(wb.sheets.size(), 2);
    // The sheet is named "Lista mandati" in the file: the lookup must ignore case.
    const Worksheet *s = wb.sheet("LISTA MANDATI");
    QVERIFY(s);
    // The header, three orders and the formula's row.
    QCOMPARE(s->rows.size(), 5);
    QCOMPARE(s->rows[0].value(0).toString(), QString("NUMERO"));
    QVERIFY(!s->rows[0].value(4).isValid()); // an empty header cell stays empty
    QCOMPARE(s->rows[1].value(0).toDouble(), 11.0);
    QCOMPARE(s->rows[2].value(1).toDouble(), 200.5);
    QCOMPARE(s->rows[3].value(2), QVariant(QDate(2026, 3, 3)));
    QCOMPARE(s->rows[1].value(3).toString(), QString::fromUtf8("Ritenute $F24-100E$ n. 1 – città"));
    // The text must keep its leading zeros and not become the number 123.
    QCOMPARE(s->rows[1].value(5), QVariant(QString("00123")));
    QCOMPARE(s->rows[4].value(1).toDouble(), 300.75);
    QVERIFY(wb.sheet("Sheet1"));
}

void tst_Workbook::xlsxShortOrMissingDimension_data()
{
    QTest::addColumn<QByteArray>("replacement");
    // Rows 3 to 5 and columns C to F lie outside this range, though the sheet's data still has
    // them.
    QTest::newRow("short") << QByteArray("<dimension ref=\"A1:B2\"/>");
    QTest::newRow("missing") << QByteArray();
}

void tst_Workbook::xlsxShortOrMissingDimension()
{
    // The old driver stopped at the declared dimension and lost the last orders.
    QFETCH(QByteArray, replacement);
    const QString path = m_dir.filePath("dimension.xlsx");
    writeXlsx(path, false);
    QByteArray sheet = zipMember(path, "xl/worksheets/sheet1.xml");
    const int from = sheet.indexOf("<dimension");
    QVERIFY(from > 0);
    // Replaces the whole element, its closing "/>" included; with an empty replacement it is gone
    // and the XML stays well formed.
    sheet.replace(from, sheet.indexOf("/>", from) + 2 - from, replacement);
    replaceMember(path, "xl/worksheets/sheet1.xml", sheet);
    const Workbook wb = readWorkbook(path);
    QCOMPARE(wb.sheets.first().rows.size(), 5);
    // Row 3 holds 3 + 10, and lies beyond the short dimension's A1:B2.
    QCOMPARE(wb.sheets.first().rows[3].value(0).toDouble(), 13.0);
}

void tst_Workbook::ods()
{
    const QString path = m_dir.filePath("lista.ods");
    writeZip(path, {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"}, {"content.xml", odsContent()}});
    const Workbook wb = readWorkbook(path);
    QCOMPARE(wb.sheets.size(), 1);
    const Worksheet &s = wb.sheets.first();
    QCOMPARE(s.name, QString("Sheet1"));
    // Repeated empty rows at the end are no rows.
    QCOMPARE(s.rows.size(), 4);
    QCOMPARE(s.rows[0].value(3).toString(), QString("Causale"));
    QVERIFY(!s.rows[0].value(2).isValid());
    QCOMPARE(s.rows[1].value(0).toDouble(), 7.0);
    QCOMPARE(s.rows[1].value(1), QVariant(QDate(2026, 3, 16))); // a date, not the number it is shown as
    // The counted run of two spaces is kept, and the second paragraph becomes a new line in the
    // same cell.
    QCOMPARE(s.rows[1].value(3).toString(), QString("Due  spazi\ne un a capo"));
    QCOMPARE(s.rows[2].value(1).toDouble(), 8.5);
    // The second copy of a row that appears once in the XML, with a repeat count of 2.
    QCOMPARE(s.rows[3].value(0).toDouble(), 8.5);
}

void tst_Workbook::xls()
{
    const QString path = m_dir.filePath("lista.xls");
    const QString script = R"(
import sys, datetime, xlwt
wb = xlwt.Workbook(encoding='utf-8')
ws = wb.add_sheet('Lista mandati')
date = xlwt.easyxf(num_format_str='DD/MM/YYYY')
for c, h in enumerate(['NUMERO', 'IMPORTO', 'DATA', 'DESCRIZIONE']):
    ws.write(0, c, h)
for r in range(1, 4):
    ws.write(r, 0, r + 10)
    ws.write(r, 1, 100.25 * r)
    ws.write(r, 2, datetime.date(2026, 3, r), date)
    ws.write(r, 3, 'Ritenute $F24-100E$ n. %d – città' % r)
ws.write(4, 1, xlwt.Formula('B2+B3'))
wb.add_sheet('Sheet1')
wb.save(sys.argv[1])
)";
    QProcess py;
    // With -c the script's own arguments start at sys.argv[1], here the path to save to. The
    // machine needs python3 with the xlwt module at this path.
    py.start("/usr/bin/python3", {"-c", script, path});
    QVERIFY(py.waitForFinished(60000));
    QVERIFY2(py.exitCode() == 0, py.readAllStandardError().constData());
    const Workbook wb = readWorkbook(path);
    QCOMPARE(wb.sheets.size(), 2);
    const Worksheet *s = wb.sheet("Lista mandati");
    QVERIFY(s);
    QCOMPARE(s->rows[1].value(0).toDouble(), 11.0);
    QCOMPARE(s->rows[2].value(1).toDouble(), 200.5);
    QCOMPARE(s->rows[3].value(2), QVariant(QDate(2026, 3, 3)));
    QCOMPARE(s->rows[1].value(3).toString(), QString::fromUtf8("Ritenute $F24-100E$ n. 1 – città"));
    // xlwt cannot compute a formula: it stores an empty text as its result, an empty cell.
    QVERIFY(!s->rows.value(4).value(1).isValid());
}

namespace {

// The texts of the second sheet: one-byte and two-byte ones, together far more than a record holds.
QString longText(int i)
{
    // Has to give the same texts as the loop over ws2 in xlwtFixture()'s script; change one and
    // the other must follow. Odd rows fit one byte per character, even ones need two. The length
    // runs from 30 to 229 characters: for i = 10, 370 % 200 is 170, so 200 characters. The
    // repeated base, 280 characters at the shortest, is long enough for all of them.
    const QString base = QString::fromUtf8(i % 2 ? "Ritenute città n. " : "Ritenute € 漢字 ").repeated(20);
    return QString("%1 %2").arg(i).arg(base.left(30 + i * 37 % 200));
}

} // namespace

QString tst_Workbook::xlwtFixture(bool base1904)
{
    const QString path = m_dir.filePath(base1904 ? "formati1904.xls" : "formati.xls");
    if (QFile::exists(path))
        return path;
    // The rows of 'Formati' are addressed by number in xlsCells_data(): 0 to 9 are the formats,
    // with the format's own text in column 0 and the value in column 1, then the booleans, the row
    // of plain numbers and a time. New formats in the list would shift the rows written after it.
    const QString script = R"(
import sys, xlwt
wb = xlwt.Workbook(encoding='utf-8')
wb.dates_1904 = sys.argv[2] == '1'
ws = wb.add_sheet('Formati')
formats = [('M/D/YY', 46097), ('DD/MM/YYYY', 46097), ('dd/mm/yyyy hh:mm', 46097.5),
           ('[$-410]dddd d mmmm yyyy', 46097), ('hh:mm:ss', 0.3541666666666667), ('[h]:mm', 1.5),
           ('[Red]0.00', 46097), ('#,##0.00 [$€-410]', 46097.25), ('"dd/mm" 0', 46097), ('\\d\\a\\y 0', 46097)]
for r, (f, v) in enumerate(formats):
    ws.write(r, 0, f)
    ws.write(r, 1, v, xlwt.easyxf(num_format_str=f))
ws.write(10, 0, True)
ws.write(10, 1, False)
for c, v in enumerate([1, -2, 536870911, 12.34, 0.5]):  # one MULRK record
    ws.write(11, c, v)
ws.write(12, 1, 46097.75, xlwt.easyxf(num_format_str='hh:mm'))
ws2 = wb.add_sheet('Testi')
for i in range(300):
    base = ('Ritenute citt\u00e0 n. ' if i % 2 else 'Ritenute \u20ac \u6f22\u5b57 ') * 20
    ws2.write(i, 0, '%d %s' % (i, base[:30 + i * 37 % 200]))
wb.save(sys.argv[1])
)";
    QProcess py;
    py.start("/usr/bin/python3", {"-c", script, path, base1904 ? "1" : "0"});
    // QVERIFY cannot be used in a function that returns a value, so a failure is only printed
    // here; the test then fails on reading the file.
    if (!py.waitForFinished(60000) || py.exitCode() != 0)
        qWarning() << py.readAllStandardError();
    return path;
}

void tst_Workbook::xlsCells_data()
{
    QTest::addColumn<bool>("base1904");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("col");
    QTest::addColumn<QVariant>("expected");
    // 46097 in the 1900 date system.
    const QDate day(2026, 3, 16);
    QTest::newRow("built-in date format") << false << 0 << 1 << QVariant(day);
    QTest::newRow("date format of the file's own") << false << 1 << 1 << QVariant(day);
    QTest::newRow("date and time") << false << 2 << 1 << QVariant(QDateTime(day, QTime(12, 0)));
    QTest::newRow("date with a locale in brackets") << false << 3 << 1 << QVariant(day);
    // 0.3541666666666667 of a day is 8.5 hours. Without a whole day there is no date to give, so
    // the text is expected instead.
    QTest::newRow("time of day: the text shown") << false << 4 << 1 << QVariant(QString("08:30:00"));
    // 1.5 days are 36 hours: the [h] format counts on past 24 instead of starting again.
    QTest::newRow("elapsed hours past a day") << false << 5 << 1 << QVariant(QString("36:00:00"));
    // The d in [Red] is not a day, nor are quoted or escaped letters in the rows below: only bare
    // letters of a format make it a date.
    QTest::newRow("colour in brackets: a number") << false << 6 << 1 << QVariant(46097.0);
    QTest::newRow("currency: a number") << false << 7 << 1 << QVariant(46097.25);
    QTest::newRow("quoted letters: a number") << false << 8 << 1 << QVariant(46097.0);
    QTest::newRow("escaped letters: a number") << false << 9 << 1 << QVariant(46097.0);
    QTest::newRow("true") << false << 10 << 0 << QVariant(true);
    QTest::newRow("false") << false << 10 << 1 << QVariant(false);
    QTest::newRow("negative integer in a MULRK") << false << 11 << 1 << QVariant(-2.0);
    // 536870911 is 2^29 - 1: an RK value has 30 bits for a signed integer, the other two telling
    // how to read it.
    QTest::newRow("largest 30-bit integer") << false << 11 << 2 << QVariant(536870911.0);
    QTest::newRow("hundredths") << false << 11 << 3 << QVariant(12.34);
    QTest::newRow("a double's high bits") << false << 11 << 4 << QVariant(0.5);
    // The format shows hours only, but the value has a whole day in it: 46097.75 is 16 March at
    // 18:00, and the date must not be lost.
    QTest::newRow("a time format on a day and time") << false << 12 << 1 << QVariant(QDateTime(day, QTime(18, 0)));
    // The same serial, 46097, counted from 1904: it falls 1462 days later than in the 1900 system,
    // on 17 March 2030.
    QTest::newRow("1904 date system") << true << 1 << 1 << QVariant(QDate(2030, 3, 17));
    QTest::newRow("1904 date and time") << true << 2 << 1 << QVariant(QDateTime(QDate(2030, 3, 17), QTime(12, 0)));
}

void tst_Workbook::xlsCells()
{
    QFETCH(bool, base1904);
    QFETCH(int, row);
    QFETCH(int, col);
    const Workbook wb = readWorkbook(xlwtFixture(base1904));
    QCOMPARE(wb.sheets.size(), 2);
    const Worksheet &s = wb.sheets.first();
    // Rows 0 to 12 of the script; the last has a cell in column 1 only.
    QCOMPARE(s.rows.size(), 13);
    QCOMPARE(s.rows[11].size(), 5);
    QTEST(s.rows[row].value(col), "expected");
}

void tst_Workbook::xlsTextsOverContinueRecords()
{
    // The shared strings pass 8224 bytes: CONTINUE records carry the rest, strings split
    // across them changing width.
    const Workbook wb = readWorkbook(xlwtFixture(false));
    const Worksheet *s = wb.sheet("Testi");
    QVERIFY(s);
    QCOMPARE(s->rows.size(), 300);
    for (int i = 0; i < 300; ++i)
        QCOMPARE(s->rows[i].value(0).toString(), longText(i));
}

void tst_Workbook::xlsRecords_data()
{
    // The sheet's first cell, from records written here; each workbook is under 4096 bytes,
    // so it is kept in the compound file's mini stream.
    QTest::addColumn<QByteArray>("globals");
    // `globals` goes before the sheet's BOUNDSHEET and `cells` between the sheet's BOF and EOF, as
    // workbookStream() places them.
    QTest::addColumn<QByteArray>("cells");
    QTest::addColumn<QVariant>("expected");
    QTest::addColumn<bool>("excel95");
    // XF 0 shows General, XF 1 a date format of the file's own.
    const QByteArray dateStyle = record(0x041E, le16(164) + text8("dd/mm/yyyy")) + record(0x00E0, QByteArray(20, '\0'))
                                 + record(0x00E0, le16(0) + le16(164) + QByteArray(16, '\0'));
    QTest::newRow("formula: a number") << dateStyle << formula(0, 0, 0, number(300.75)) << QVariant(300.75) << false;
    QTest::newRow("formula: a date") << dateStyle << formula(0, 0, 1, number(46097)) << QVariant(QDate(2026, 3, 16))
                                     << false;
    QTest::newRow("formula: a text in the STRING after it")
        << QByteArray() << formula(0, 0, 0, formulaFlag(0, 0)) + record(0x0207, text8("Ritenute citt\xE0"))
        << QVariant(QString::fromUtf8("Ritenute città")) << false;
    // The STRING announces 5 characters and holds 3. The CONTINUE opens with an options byte of
    // its own, so the last 2 can be wider than the first ones.
    QTest::newRow("formula: a text going on in a CONTINUE, two bytes wide")
        << QByteArray()
        << formula(0, 0, 0, formulaFlag(0, 0)) + record(0x0207, le16(5) + '\0' + "abc")
               + record(0x003C, '\x01' + utf16(QString::fromUtf8("€漢")))
        << QVariant(QString::fromUtf8("abc€漢")) << false;
    QTest::newRow("formula: a boolean") << QByteArray() << formula(0, 0, 0, formulaFlag(1, 1)) << QVariant(true)
                                        << false;
    // An error has no value to give, so the cell is expected to be empty.
    QTest::newRow("formula: an error") << QByteArray() << formula(0, 0, 0, formulaFlag(2, 7)) << QVariant() << false;
    // The last byte says what the one before it is: 1 for an error code, 0 for a boolean.
    QTest::newRow("BOOLERR: an error") << QByteArray() << record(0x0205, cell(0, 0, 0) + '\x2A' + '\x01') << QVariant()
                                       << false;
    QTest::newRow("LABEL in UTF-16")
        << QByteArray() << record(0x0204, cell(0, 0, 0) + le16(4) + '\x01' + utf16(QString::fromUtf8("€ 5.")))
        << QVariant(QString::fromUtf8("€ 5.")) << false;
    // The two low bits are flags: 2 for an integer, 1 for a value to divide by 100. So 1234 << 2 |
    // 3 reads as 1234 / 100 = 12.34.
    QTest::newRow("RK in hundredths") << QByteArray() << record(0x027E, cell(0, 0, 0) + le32(1234 << 2 | 3))
                                      << QVariant(12.34) << false;
    // 44635 is 46097 - 1462: the same day as in the other rows, counted from 1904.
    QTest::newRow("1904 date system") << record(0x0022, le16(1)) + dateStyle
                                      << record(0x0203, cell(0, 0, 1) + number(44635)) << QVariant(QDate(2026, 3, 16))
                                      << false;
    // A shared string split in the middle: the rest restarts with its width, here two bytes.
    QTest::newRow("shared string split over a CONTINUE")
        << record(0x00FC, le32(2) + le32(2) + text8("primo") + le16(6) + '\0' + "ven")
               + record(0x003C, '\x01' + utf16(QString::fromUtf8("t€!")))
        << record(0x00FD, cell(0, 0, 0) + le32(1)) << QVariant(QString::fromUtf8("vent€!")) << false;
    // Rich-text runs and phonetic data after a shared string's characters are skipped.
    QTest::newRow("shared string with runs and phonetic data")
        << record(0x00FC, le32(2) + le32(2) + le16(4) + '\x0C' + le16(1) + le32(6) + "ricc" + QByteArray(4 + 6, '\x7F')
                              + text8("dopo"))
        << record(0x00FD, cell(0, 0, 0) + le32(1)) << QVariant(QString("dopo")) << false;
    // The cached values of a chart drawn on the sheet are no cells of it.
    QTest::newRow("chart inside the sheet")
        << QByteArray()
        << record(0x0809, le16(0x0600) + le16(0x0020) + QByteArray(12, '\0'))
               + record(0x0203, cell(0, 0, 0) + number(99)) + record(0x000A, {})
               + record(0x0203, cell(0, 0, 0) + number(1))
        << QVariant(1.0) << false;
    // No options byte here: the length, 9, is followed directly by the characters. Byte 0x80 is
    // the euro sign in Windows-1252 and a control character in Latin-1.
    QTest::newRow("Excel 95: texts in Windows-1252")
        << QByteArray() << record(0x0204, cell(0, 0, 0) + le16(9) + "\x80 5 citt\xE0")
        << QVariant(QString::fromUtf8("€ 5 città")) << true;
}

void tst_Workbook::xlsRecords()
{
    QFETCH(QByteArray, globals);
    QFETCH(QByteArray, cells);
    QFETCH(bool, excel95);
    const QString path = m_dir.filePath("records.xls");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Excel 5 and 95 name the stream "Book", later versions "Workbook".
    f.write(compoundFile({{excel95 ? "Book" : "Workbook", workbookStream(globals, cells, excel95)}}));
    // Closed by hand because f is still in scope when the file is read; buffered bytes would
    // otherwise be missing.
    f.close();
    const Workbook wb = readWorkbook(path);
    QCOMPARE(wb.sheets.size(), 1);
    QCOMPARE(wb.sheets.first().name, QString("Foglio1"));
    // value() gives an invalid QVariant for a missing row or cell, which is what the rows with
    // errors expect.
    QTEST(wb.sheets.first().rows.value(0).value(0), "expected");
}

void tst_Workbook::xlsCompoundFiles_data()
{
    QTest::addColumn<int>("sectorSize");
    QTest::addColumn<int>("cells");
    // A NUMBER record is 18 bytes and the rest of the stream 67, so 10 cells make 247 bytes, below
    // the 4096 limit of the mini stream, and 400 cells make 7267, above it.
    QTest::newRow("512-byte sectors, workbook in the mini stream") << 512 << 10;
    QTest::newRow("512-byte sectors") << 512 << 400;
    QTest::newRow("4096-byte sectors, workbook in the mini stream") << 4096 << 10;
    QTest::newRow("4096-byte sectors") << 4096 << 400;
    // 420,000 cells are about 7.5 MB, or 14,766 sectors. Their FAT takes 117 sectors, so 8 of them
    // are listed in a sector of their own.
    QTest::newRow("FAT sectors listed past the header's 109") << 512 << 420000;
}

void tst_Workbook::xlsCompoundFiles()
{
    QFETCH(int, sectorSize);
    QFETCH(int, cells);
    QByteArray records;
    // Fills a column down to row 65535 before it goes on to the next one. The last cell of
    // 420,000, number 419,999, is at row 26783 of column 6.
    for (int i = 0; i < cells; ++i)
        records += record(0x0203, cell(i % 65536, i / 65536, 0) + number(i));
    const QString path = m_dir.filePath("compound.xls");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(compoundFile({{"Workbook", workbookStream(QByteArray(), records)}}, QString(), sectorSize));
    f.close();
    const Workbook wb = readWorkbook(path);
    const Worksheet &s = wb.sheets.value(0);
    QCOMPARE(s.rows.size(), qMin(cells, 65536));
    QCOMPARE(s.rows.value((cells - 1) % 65536).value((cells - 1) / 65536), QVariant(double(cells - 1)));
}

void tst_Workbook::badFiles_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");
    QTest::newRow("text file") << QByteArray("Numero;Importo\n1;2\n") << QString::fromUtf8("il file non è un foglio di calcolo");
    QTest::newRow("empty file") << QByteArray() << QString::fromUtf8("il file non è un foglio di calcolo");
    // "zip" here and "cut" below are no contents but marks that badFiles() turns into files.
    QTest::newRow("zip of something else") << QByteArray("zip") << QString::fromUtf8("il file non è un foglio di calcolo");
    QTest::newRow("truncated workbook") << QByteArray("cut") << QString::fromUtf8("il file è danneggiato o incompleto");
    const QString password = QString::fromUtf8("il file è protetto da password");
    const QString notXls = QString::fromUtf8("il file è danneggiato, incompleto o non è un foglio Excel 97-2003");
    const QString damaged = QString::fromUtf8("il file è danneggiato o incompleto");
    // 400 records on one cell, 7200 bytes: enough to keep the stream out of the mini stream, as
    // the "stream" loop below requires.
    const QByteArray bigSheet = record(0x0203, cell(0, 0, 0) + number(1)).repeated(400);
    // An encrypted xlsx is no zip but a compound file with these two streams, so it must be told
    // apart from an .xls.
    QTest::newRow("password-protected workbook (encrypted package)")
        << compoundFile({{"EncryptionInfo", QByteArray(200, 'i')}, {"EncryptedPackage", QByteArray(5000, 'p')}})
        << password;
    QTest::newRow("password-protected Excel 97-2003 (FILEPASS)")
        << xlsFile(record(0x002F, le16(1) + QByteArray(52, 'k')), bigSheet) << password;
    // The directory and the FAT come after the streams, so cutting at 6000 bytes leaves the header
    // pointing at sectors that are gone.
    QTest::newRow("Excel 97-2003 cut short") << xlsFile(QByteArray(), bigSheet).left(6000) << notXls;
    QTest::newRow("chain of sectors coming back on itself")
        << compoundFile({{"Workbook", workbookStream(QByteArray(), bigSheet)}}, "stream") << notXls;
    QTest::newRow("directory coming back on itself")
        << compoundFile({{"Workbook", workbookStream(QByteArray(), bigSheet)}}, "directory") << notXls;
    QTest::newRow("compound file without a workbook") << compoundFile({{"WordDocument", QByteArray(5000, 'w')}})
                                                       << notXls;
    // The record announces 100 bytes, but only the 4 of the sheet's EOF are left.
    QTest::newRow("record running past the stream") << xlsFile(QByteArray(), le16(0x0203) + le16(100)) << damaged;
    // The table has one string, number 0, and the cell asks for number 1.
    QTest::newRow("shared string out of range")
        << xlsFile(record(0x00FC, le32(1) + le32(1) + text8("uno")), record(0x00FD, cell(0, 0, 0) + le32(1)))
        << damaged;
    // Sheets all pointing at the same records would have them read once per sheet.
    const QByteArray otherSheet = record(0x0085, le32(0) + QByteArray(2, '\0') + text8("Altro", 1));
    QByteArray sharedRecords = workbookStream(otherSheet.repeated(50), bigSheet);
    // BOF is 4 bytes of header and 16 of body.
    const qsizetype globalsStart = 20; // after the BOF
    // The right offset is taken from the BOUNDSHEET of "Foglio1", which follows the 50 others; the
    // 4 skips that record's header. Writing it over the others changes no length, so it stays
    // right.
    const QByteArray sheetOffset = sharedRecords.mid(globalsStart + 50 * otherSheet.size() + 4, 4);
    for (int i = 0; i < 50; ++i)
        sharedRecords.replace(globalsStart + i * otherSheet.size() + 4, 4, sheetOffset);
    QTest::newRow("sheets sharing their records") << compoundFile({{"Workbook", sharedRecords}}) << damaged;
    QTest::newRow("broken Excel 97-2003") << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1garbage", 15)
                                          << QString::fromUtf8("il file è danneggiato, incompleto o non è un foglio Excel 97-2003");
}

void tst_Workbook::badFiles()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    // The name ends in .xlsx for old Excel files too: the expected messages can only come from
    // looking at the content.
    const QString path = m_dir.filePath("bad.xlsx");
    if (content == "zip") {
        writeZip(path, {{"readme.txt", "hello"}});
    } else if (content == "cut") {
        writeXlsx(path, false);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        // A zip's directory is at its end, so half a file still starts like a zip but cannot be
        // opened as one. The block's end closes the file before it is read.
        f.resize(f.size() / 2);
    } else {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
    }
    try {
        readWorkbook(path);
        // Reached only if nothing was thrown: a bad file must not yield an empty workbook.
        QFAIL("read a file that is no spreadsheet");
    } catch (const SpreadsheetError &e) {
        QCOMPARE(e.text(), message);
    }
}

void tst_Workbook::dateSerials_data()
{
    QTest::addColumn<double>("serial");
    QTest::addColumn<bool>("base1904");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("a date") << 46097.0 << false << QVariant(QDate(2026, 3, 16));
    QTest::newRow("1904 system") << 44635.0 << true << QVariant(QDate(2026, 3, 16));
    QTest::newRow("date and time") << 46097.5 << false << QVariant(QDateTime(QDate(2026, 3, 16), QTime(12, 0)));
    // A serial with no date comes back as the number it was, so the value is not lost.
    QTest::newRow("not a date") << -1.0 << false << QVariant(-1.0);
}

void tst_Workbook::dateSerials()
{
    QFETCH(double, serial);
    QFETCH(bool, base1904);
    QTEST(spreadsheet::dateFromSerial(serial, base1904), "expected");
}

namespace {

// A worksheet part with the given rows. `prolog` goes between the XML declaration and the root
// element, the one place where a DTD may stand.
QByteArray sheetXml(const QByteArray &rows, const QByteArray &prolog = QByteArray())
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + prolog
           + "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" + rows
           + "</sheetData></worksheet>";
}

// A content.xml of one table, "Foglio1", around the given rows.
QByteArray odsTable(const QByteArray &rows)
{
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"><office:body><office:spreadsheet><table:table table:name="Foglio1">)"
           + rows + "</table:table></office:spreadsheet></office:body></office:document-content>";
}

// The highest resident memory of this process so far, in kB, as Linux reports it. It never goes
// down, so it includes the earlier tests and the buffers a test builds for its file. Where /proc
// is not there the result is 0, which meets the caller's limit.
long maxResidentKb()
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

} // namespace

void tst_Workbook::hostileFilesBounded_data()
{
    // Each file is made here; "" as the message: read whole.
    QTest::addColumn<QString>("kind");
    // A part of the error's text, looked for with contains(), not the whole of it as in
    // badFiles().
    QTest::addColumn<QString>("message");
    QTest::newRow("sheet inflating past 64 MB") << "inflate" << "il file è troppo grande";
    QTest::newRow("entity expansion") << "entities" << "dichiarazione di tipo documento (DTD)";
    // XFD is the 16,384th column. Rows stored from column 0 up to it would take 1.6 billion cells
    // for 100,000 values.
    QTest::newRow("last column on 100,000 rows") << "xfd" << "troppe celle";
    // 1,000,000 rows of 1000 columns: a billion cells from one line of XML.
    QTest::newRow("ods cells and rows repeated") << "ods-grid" << "troppe celle";
    QTest::newRow("ods row repeated a million times") << "ods-rows" << "";
    // Counts at the int's limit: sums that wrapped skipped every check and crashed the reader.
    QTest::newRow("ods cell repeated 2^31-1 times") << "ods-intmax-columns" << "il file è danneggiato o incompleto";
    QTest::newRow("ods row repeated 2^31-1 times") << "ods-intmax-rows" << "il file è danneggiato o incompleto";
    QTest::newRow("ods empty cells repeated 2^31-1 times, then one") << "ods-intmax-empty" << "il file è danneggiato o incompleto";
    QTest::newRow("ods blanks claiming two billion") << "ods-blanks" << "";
    QTest::newRow("a sheet of 1,048,576 rows") << "all-rows" << "";
    // Opening a pipe for reading waits until someone writes to it, so it has to be refused before
    // it is opened.
    QTest::newRow("a pipe instead of a file") << "fifo" << "non è un file";
    // 65,536 rows up to column 65,535 would be 2^32 cells.
    QTest::newRow("xls cell in the last column on every row") << "xls-grid" << "troppe celle";
}

void tst_Workbook::hostileFilesBounded()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    const QString path = m_dir.filePath("ostile-" + kind);
    // mkfifo fails if the path already exists.
    QFile::remove(path);
    if (kind == "fifo") {
        QVERIFY(QProcess::execute("mkfifo", {path}) == 0);
    } else if (kind == "xls-grid") {
        QByteArray cells;
        for (int r = 0; r < 65536; ++r)
            cells += record(0x0203, cell(r, 0xFFFF, 0) + number(1));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(xlsFile(QByteArray(), cells));
    } else if (kind.startsWith("ods")) {
        // The intmax rows put one more cell or row beside a count of 2147483647, so that position
        // plus count is 2^31, one more than an int holds.
        const QHash<QString, QByteArray> tables = {
            {"ods-grid", R"(<table:table-row table:number-rows-repeated="1000000"><table:table-cell office:value-type="float" office:value="1" table:number-columns-repeated="1000"/></table:table-row>)"},
            {"ods-rows", R"(<table:table-row table:number-rows-repeated="1000000"><table:table-cell office:value-type="float" office:value="1"/></table:table-row>)"},
            {"ods-intmax-columns", R"(<table:table-row><table:table-cell office:value-type="float" office:value="1"/><table:table-cell office:value-type="float" office:value="1" table:number-columns-repeated="2147483647"/></table:table-row>)"},
            {"ods-intmax-rows", R"(<table:table-row><table:table-cell office:value-type="float" office:value="1"/></table:table-row><table:table-row table:number-rows-repeated="2147483647"><table:table-cell office:value-type="float" office:value="1"/></table:table-row>)"},
            {"ods-intmax-empty", R"(<table:table-row><table:table-cell table:number-columns-repeated="2147483647"/><table:table-cell office:value-type="float" office:value="1"/></table:table-row>)"},
            {"ods-blanks", R"(<table:table-row><table:table-cell office:value-type="string"><text:p>a<text:s text:c="2000000000"/>b</text:p></table:table-cell></table:table-row>)"},
        };
        const QByteArray rows = tables.value(kind);
        // Catches a kind that starts with "ods" but has no table here.
        QVERIFY(!rows.isEmpty());
        writeZip(path, {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"}, {"content.xml", odsTable(rows)}});
    } else {
        // Starting from a valid workbook and replacing only its first sheet makes sure that the
        // reader gets as far as the sheet itself.
        writeXlsx(path, false);
        QByteArray sheet;
        if (kind == "inflate") {
            // 80 MB of blanks shrink to very little in the zip, so the archive's own size gives no
            // warning.
            sheet = sheetXml(QByteArray(80 * 1024 * 1024, ' '));
        } else if (kind == "entities") {
            QByteArray dtd = "<!DOCTYPE worksheet [<!ENTITY a \"aaaaaaaaaa\">";
            // Each entity is ten times the one before: a is 10 characters, b 100, and j, which the
            // cell uses, 10^10.
            for (int i = 1; i < 10; ++i)
                dtd += QString("<!ENTITY %1 \"&%2;&%2;&%2;&%2;&%2;&%2;&%2;&%2;&%2;&%2;\">")
                           .arg(QChar('a' + i), QChar('a' + i - 1)).toLatin1();
            sheet = sheetXml("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>&j;</t></is></c></row>", dtd + "]>\n");
        } else {
            QByteArray rows;
            // 1048576 is the number of rows an xlsx sheet can have. That file is legitimate and
            // must be read whole, its cells taking their column from their order because they have
            // no reference.
            const int count = kind == "xfd" ? 100000 : 1048576;
            rows.reserve(count * 40);
            for (int r = 1; r <= count; ++r)
                rows += kind == "xfd" ? "<row r=\"" + QByteArray::number(r) + "\"><c r=\"XFD" + QByteArray::number(r)
                                            + "\"><v>1</v></c></row>"
                                      : "<row r=\"" + QByteArray::number(r) + "\"><c><v>" + QByteArray::number(r)
                                            + "</v></c></row>";
            sheet = sheetXml(rows);
        }
        replaceMember(path, "xl/worksheets/sheet1.xml", sheet);
    }
    // Started after the file is made, so that only the reading is timed.
    QElapsedTimer clock;
    clock.start();
    QString refused;
    // Declared outside the try so that the checks below can look at it; it stays empty if the
    // reader throws.
    Workbook wb;
    try {
        wb = readWorkbook(path);
    } catch (const SpreadsheetError &e) {
        refused = e.text();
    }
    // An order of magnitude above what a clerk may wait for and a school PC holds.
    QVERIFY2(clock.elapsed() < 100000, qPrintable(QString::number(clock.elapsed())));
    QVERIFY2(maxResidentKb() < 1500 * 1024, qPrintable(QString::number(maxResidentKb())));
    if (kind == "ods-blanks") {
        // Read, the run of blanks cut to what a cell can hold.
        QVERIFY2(refused.isEmpty(), qPrintable(refused));
        const QString text = wb.sheets.value(0).rows.value(0).value(0).toString();
        // "a" and 32,766 blanks fill the 32,767 characters a cell can hold, and "b" comes after
        // them: the run is cut, not the text that follows it.
        QCOMPARE(text.size(), 32767 + 1);
        QVERIFY(text.startsWith("a ") && text.endsWith(" b"));
    } else if (message.isEmpty()) {
        QVERIFY2(refused.isEmpty(), qPrintable(refused));
        // Fits both kinds that get here: 1,000,000 repeated ods rows and 1,048,576 xlsx ones.
        QVERIFY(!wb.sheets.isEmpty() && wb.sheets.first().rows.size() >= 1000000);
    } else {
        QVERIFY2(refused.contains(message), qPrintable(refused));
    }
}

// Runs without a display, but with the QCoreApplication that QProcess is meant to be used with.
// The .moc include is needed because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(tst_Workbook)
#include "tst_workbook.moc"
