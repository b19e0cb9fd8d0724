#include "workbook.h"

#include "cp1252.h"

#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

// An .xls file is a compound file (a small FAT file system in one file) whose "Workbook"
// stream ("Book" from Excel 5 and 95) holds BIFF records: the workbook's globals first,
// then one substream per sheet.

namespace spreadsheet {

namespace {

SpreadsheetError notExcel97()
{
    return SpreadsheetError(QStringLiteral("il file è danneggiato, incompleto o non è un foglio Excel 97-2003"));
}

SpreadsheetError damaged()
{
    return SpreadsheetError(QStringLiteral("il file è danneggiato o incompleto"));
}

SpreadsheetError passwordProtected()
{
    return SpreadsheetError(QStringLiteral("il file è protetto da password"));
}

quint16 le16(const char *p)
{
    return qFromLittleEndian<quint16>(p);
}

quint32 le32(const char *p)
{
    return qFromLittleEndian<quint32>(p);
}

quint64 le64(const char *p)
{
    return qFromLittleEndian<quint64>(p);
}

constexpr quint32 kLastSectorId = 0xFFFFFFFA;
constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr quint32 kNoEntry = 0xFFFFFFFF;
constexpr int kHeaderFatSectors = 109;
constexpr int kEntrySize = 128;
constexpr int kMiniSectorSize = 64;
constexpr quint64 kMiniStreamCutoff = 4096;
constexpr quint8 kStreamEntry = 2;
constexpr quint8 kRootEntry = 5;

class CompoundFile
{
public:
    explicit CompoundFile(const QByteArray &file);
    bool has(QStringView name) const;
    // A stream among the root storage's own (an embedded object's are not the workbook's).
    std::optional<QByteArray> stream(QStringView name) const;

private:
    struct Entry {
        QString name;
        quint8 type = 0;
        quint32 start = 0;
        quint64 size = 0;
    };

    const char *sector(quint32 id) const;
    QVector<quint32> chain(const QVector<quint32> &table, quint32 start, qsizetype links) const;
    QVector<quint32> tableFrom(const QVector<quint32> &sectors, qsizetype entries) const;
    QByteArray readRegular(quint32 start, quint64 size) const;
    QByteArray readMini(quint32 start, quint64 size) const;
    Entry entry(const char *at) const;
    void readFat();
    void readDirectory();

    QByteArray m_file;
    qsizetype m_sectorSize = 512;
    quint32 m_sectors = 0; // after the header, the last one possibly cut short
    QVector<quint32> m_fat;
    Entry m_root;
    QVector<Entry> m_rootChildren;
};

CompoundFile::CompoundFile(const QByteArray &file) : m_file(file)
{
    if (m_file.size() < 512 || !m_file.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        throw notExcel97();
    const int shift = le16(m_file.constData() + 0x1E);
    if ((shift != 9 && shift != 12) || le16(m_file.constData() + 0x20) != 6)
        throw notExcel97();
    m_sectorSize = qsizetype(1) << shift;
    if (m_file.size() < m_sectorSize)
        throw notExcel97();
    // Sector ids are 32 bits: a file past them has sectors no chain can reach.
    m_sectors = quint32(qMin<qsizetype>((m_file.size() - 1) / m_sectorSize, kLastSectorId));
    readFat();
    readDirectory();
}

const char *CompoundFile::sector(quint32 id) const
{
    const qsizetype offset = (qsizetype(id) + 1) * m_sectorSize;
    if (id >= m_sectors || offset + m_sectorSize > m_file.size())
        throw notExcel97();
    return m_file.constData() + offset;
}

// The sectors of a chain: `links` of them, or up to its end mark when -1. A chain that
// leaves the table, comes back on itself or ends early belongs to a damaged file.
QVector<quint32> CompoundFile::chain(const QVector<quint32> &table, quint32 start, qsizetype links) const
{
    QVector<quint32> ids;
    std::vector<bool> seen(size_t(table.size()), false);
    quint32 id = start;
    while (links < 0 ? id != kEndOfChain : ids.size() < links) {
        if (id >= quint32(table.size()) || seen[id])
            throw notExcel97();
        seen[id] = true;
        ids.append(id);
        id = table[id];
    }
    return ids;
}

// The entries the given sectors hold, as one table of at most `entries`.
QVector<quint32> CompoundFile::tableFrom(const QVector<quint32> &sectors, qsizetype entries) const
{
    const qsizetype perSector = m_sectorSize / 4;
    QVector<quint32> table;
    table.reserve(qMin(entries, sectors.size() * perSector));
    for (const quint32 id : sectors) {
        const char *s = sector(id);
        for (qsizetype i = 0; i < perSector && table.size() < entries; ++i)
            table.append(le32(s + 4 * i));
    }
    return table;
}

void CompoundFile::readFat()
{
    const char *header = m_file.constData();
    const quint32 fatSectors = le32(header + 0x2C);
    if (fatSectors > m_sectors)
        throw notExcel97();
    QVector<quint32> ids;
    ids.reserve(fatSectors);
    for (int i = 0; i < kHeaderFatSectors && quint32(ids.size()) < fatSectors; ++i)
        ids.append(le32(header + 0x4C + 4 * i));
    // The rest are listed in a chain of sectors, each ending with the next one's id.
    const int perSector = int(m_sectorSize / 4) - 1;
    std::vector<bool> seen(m_sectors, false);
    quint32 next = le32(header + 0x44);
    while (quint32(ids.size()) < fatSectors) {
        if (next >= m_sectors || seen[next])
            throw notExcel97();
        seen[next] = true;
        const char *s = sector(next);
        for (int i = 0; i < perSector && quint32(ids.size()) < fatSectors; ++i)
            ids.append(le32(s + 4 * i));
        next = le32(s + 4 * perSector);
    }
    // Entries for sectors past the end of the file could only lead out of it.
    m_fat = tableFrom(ids, m_sectors);
}

CompoundFile::Entry CompoundFile::entry(const char *at) const
{
    Entry e;
    const int chars = qBound(0, le16(at + 0x40) / 2 - 1, 31); // the length counts the closing null
    e.name.resize(chars);
    for (int i = 0; i < chars; ++i)
        e.name[i] = QChar(le16(at + 2 * i));
    e.type = quint8(at[0x42]);
    e.start = le32(at + 0x74);
    // Files of 512-byte sectors may leave garbage in the size's high half.
    e.size = m_sectorSize == 512 ? le32(at + 0x78) : le64(at + 0x78);
    return e;
}

void CompoundFile::readDirectory()
{
    QByteArray dir;
    for (const quint32 id : chain(m_fat, le32(m_file.constData() + 0x30), -1))
        dir.append(sector(id), m_sectorSize);
    const qsizetype count = dir.size() / kEntrySize;
    if (count == 0 || quint8(dir.at(0x42)) != kRootEntry)
        throw notExcel97();
    m_root = entry(dir.constData());
    // The root's children are a tree of siblings; its nodes' own children are inside them.
    std::vector<bool> seen(size_t(count), false);
    QVector<quint32> pending{le32(dir.constData() + 0x4C)};
    while (!pending.isEmpty()) {
        const quint32 i = pending.takeLast();
        if (i == kNoEntry)
            continue;
        if (i >= quint64(count) || seen[i])
            throw notExcel97();
        seen[i] = true;
        const char *at = dir.constData() + qsizetype(i) * kEntrySize;
        m_rootChildren.append(entry(at));
        pending << le32(at + 0x44) << le32(at + 0x48);
    }
}

bool CompoundFile::has(QStringView name) const
{
    return std::any_of(m_rootChildren.cbegin(), m_rootChildren.cend(),
                       [&](const Entry &e) { return name.compare(e.name, Qt::CaseInsensitive) == 0; });
}

std::optional<QByteArray> CompoundFile::stream(QStringView name) const
{
    for (const Entry &e : m_rootChildren) {
        if (e.type != kStreamEntry || name.compare(e.name, Qt::CaseInsensitive) != 0)
            continue;
        if (e.size > quint64(m_file.size()))
            throw notExcel97();
        return e.size < kMiniStreamCutoff ? readMini(e.start, e.size) : readRegular(e.start, e.size);
    }
    return std::nullopt;
}

QByteArray CompoundFile::readRegular(quint32 start, quint64 size) const
{
    if (size > quint64(m_file.size()))
        throw notExcel97();
    const qsizetype bytes = qsizetype(size);
    const QVector<quint32> ids = chain(m_fat, start, (bytes + m_sectorSize - 1) / m_sectorSize);
    QByteArray out(bytes, Qt::Uninitialized);
    qsizetype at = 0;
    for (const quint32 id : ids) {
        const qsizetype offset = (qsizetype(id) + 1) * m_sectorSize;
        const qsizetype take = qMin(m_sectorSize, bytes - at);
        if (offset + take > m_file.size())
            throw notExcel97();
        std::memcpy(out.data() + at, m_file.constData() + offset, size_t(take));
        at += take;
    }
    return out;
}

// Streams under 4096 bytes are kept in 64-byte sectors of the root's own stream.
QByteArray CompoundFile::readMini(quint32 start, quint64 size) const
{
    const QByteArray mini = readRegular(m_root.start, m_root.size);
    const QVector<quint32> miniFat = tableFrom(chain(m_fat, le32(m_file.constData() + 0x3C), -1),
                                               (mini.size() + kMiniSectorSize - 1) / kMiniSectorSize);
    const qsizetype bytes = qsizetype(size);
    const QVector<quint32> ids = chain(miniFat, start, (bytes + kMiniSectorSize - 1) / kMiniSectorSize);
    QByteArray out(bytes, Qt::Uninitialized);
    qsizetype at = 0;
    for (const quint32 id : ids) {
        const qsizetype offset = qsizetype(id) * kMiniSectorSize;
        const qsizetype take = qMin<qsizetype>(kMiniSectorSize, bytes - at);
        if (offset + take > mini.size())
            throw notExcel97();
        std::memcpy(out.data() + at, mini.constData() + offset, size_t(take));
        at += take;
    }
    return out;
}

enum RecordType : quint16 {
    kFormula = 0x0006,
    kEof = 0x000A,
    kDateMode = 0x0022,
    kFilePass = 0x002F,
    kContinue = 0x003C,
    kBoundSheet = 0x0085,
    kMulRk = 0x00BD,
    kMulBlank = 0x00BE,
    kRString = 0x00D6,
    kXf = 0x00E0,
    kSst = 0x00FC,
    kLabelSst = 0x00FD,
    kBlank = 0x0201,
    kNumber = 0x0203,
    kLabel = 0x0204,
    kBoolErr = 0x0205,
    kString = 0x0207,
    kRk = 0x027E,
    kFormat = 0x041E,
    kBof = 0x0809,
};

constexpr quint16 kBiff5 = 0x0500;
constexpr quint16 kBiff8 = 0x0600;
constexpr quint16 kGlobalsSubstream = 0x0005;

struct Record {
    quint16 type = 0;
    const char *data = nullptr;
    qsizetype size = 0;
};

// The records of a stream one after the other, from an offset. A record running past
// the stream, or a stream ending before its EOF record, is a file cut short.
class Records
{
public:
    Records(const QByteArray &stream, qsizetype from) : m_stream(stream), m_pos(from) {}

    Record next()
    {
        if (m_pos < 0 || m_pos + 4 > m_stream.size())
            throw damaged();
        const char *at = m_stream.constData() + m_pos;
        const Record r{le16(at), at + 4, le16(at + 2)};
        if (m_pos + 4 + r.size > m_stream.size())
            throw damaged();
        m_pos += 4 + r.size;
        return r;
    }

    qsizetype position() const { return m_pos; }

    bool nextIs(quint16 type) const
    {
        return m_pos >= 0 && m_pos + 4 <= m_stream.size() && le16(m_stream.constData() + m_pos) == type;
    }

private:
    const QByteArray &m_stream;
    qsizetype m_pos;
};

// A record with the CONTINUE records after it, their bodies joined, where each began kept.
struct Continued {
    QByteArray data;
    QVector<qsizetype> breaks;
};

Continued withContinues(const Record &first, Records &records)
{
    Continued c;
    c.data = QByteArray(first.data, first.size);
    while (records.nextIs(kContinue)) {
        const Record r = records.next();
        c.breaks.append(c.data.size());
        c.data.append(r.data, r.size);
    }
    return c;
}

// Excel 5 and 95 keep text in the system's code page, Windows-1252 in Italy.
enum class Encoding { Latin1, Utf16, Cp1252 };

// A record's fields read in order; reading past the end means a damaged file.
class Fields
{
public:
    explicit Fields(const Record &r) : m_data(r.data), m_size(r.size) {}
    explicit Fields(const Continued &c) : m_data(c.data.constData()), m_size(c.data.size()), m_breaks(&c.breaks) {}

    bool atEnd() const { return m_pos >= m_size; }
    quint8 u8() { return quint8(*take(1)); }
    quint16 u16() { return le16(take(2)); }
    quint32 u32() { return le32(take(4)); }
    double f64()
    {
        const quint64 bits = le64(take(8));
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }
    void skip(qint64 bytes) { take(bytes); }
    QString chars(int count, Encoding encoding);

private:
    const char *take(qint64 bytes)
    {
        if (bytes < 0 || bytes > m_size - m_pos)
            throw damaged();
        const char *at = m_data + m_pos;
        m_pos += qsizetype(bytes);
        return at;
    }
    bool atBreak() const { return m_breaks && std::binary_search(m_breaks->cbegin(), m_breaks->cend(), m_pos); }
    qsizetype nextBreak() const
    {
        if (!m_breaks)
            return m_size;
        const auto it = std::upper_bound(m_breaks->cbegin(), m_breaks->cend(), m_pos);
        return it == m_breaks->cend() ? m_size : *it;
    }

    const char *m_data;
    qsizetype m_size;
    qsizetype m_pos = 0;
    const QVector<qsizetype> *m_breaks = nullptr;
};

// Text split over CONTINUE records goes on, after each break, with a byte telling
// whether the characters are one byte (Latin-1) or two (UTF-16) wide from there.
QString Fields::chars(int count, Encoding encoding)
{
    QString s(count, Qt::Uninitialized);
    QChar *out = s.data();
    int done = 0;
    while (done < count) {
        if (encoding != Encoding::Cp1252 && atBreak()) {
            encoding = (u8() & 0x01) ? Encoding::Utf16 : Encoding::Latin1;
            continue; // a break may follow at once
        }
        const qsizetype width = encoding == Encoding::Utf16 ? 2 : 1;
        const qsizetype end = encoding == Encoding::Cp1252 ? m_size : nextBreak(); // bytes go on unmarked
        const int n = int(qMin<qsizetype>(count - done, (end - m_pos) / width));
        if (n == 0)
            throw damaged(); // a character cut in two, or the text past the record
        const uchar *p = reinterpret_cast<const uchar *>(take(n * width));
        for (int i = 0; i < n; ++i) {
            char16_t c;
            if (encoding == Encoding::Utf16)
                c = char16_t(p[2 * i] | (p[2 * i + 1] << 8));
            else if (encoding == Encoding::Cp1252)
                c = cp1252::charOf(p[i]).unicode();
            else
                c = p[i];
            out[done + i] = QChar(c);
        }
        done += n;
    }
    return s;
}

// Excel 97's text: length, options, characters; rich-text runs and phonetic data after
// them are skipped. Excel 5 and 95's: length and code-page bytes.
QString readText(Fields &f, int lengthBytes, bool biff8)
{
    const int count = lengthBytes == 1 ? f.u8() : f.u16();
    if (!biff8)
        return f.chars(count, Encoding::Cp1252);
    const quint8 options = f.u8();
    const int runs = (options & 0x08) ? f.u16() : 0;
    const quint32 phonetic = (options & 0x04) ? f.u32() : 0;
    const QString s = f.chars(count, (options & 0x01) ? Encoding::Utf16 : Encoding::Latin1);
    f.skip(qint64(runs) * 4 + phonetic);
    return s;
}

// How a number is shown: as itself, as a date (or a date and time), as a time of day, or
// as an elapsed time ([h]:mm).
enum class NumberKind : quint8 { Number, Date, Time, Duration };

// Formats Excel knows by number without the file spelling them out.
NumberKind builtinFormatKind(int id)
{
    if ((id >= 14 && id <= 17) || id == 22 || (id >= 27 && id <= 36) || (id >= 50 && id <= 58))
        return NumberKind::Date;
    if ((id >= 18 && id <= 21) || id == 45 || id == 47)
        return NumberKind::Time;
    if (id == 46)
        return NumberKind::Duration;
    return NumberKind::Number;
}

// [h], [mm], [ss]: time counted past the day's 24 hours, where other brackets hold colours,
// conditions and locales.
bool isElapsedTime(QStringView bracketed)
{
    return !bracketed.isEmpty() && std::all_of(bracketed.begin(), bracketed.end(), [](QChar c) {
        return QStringView(u"hHmMsS").contains(c);
    });
}

// A format of the file's own by its letters outside quoted text, escapes and brackets;
// "m" is a month unless hours or seconds stand with it.
NumberKind formatKind(QStringView code)
{
    bool date = false, time = false, month = false, elapsed = false, quoted = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i).toLower();
        if (c == u'"') {
            quoted = !quoted;
        } else if (quoted) {
            continue;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            ++i; // a literal, a space as wide as it, a fill: no format letter
        } else if (c == u'[') {
            const qsizetype close = code.indexOf(u']', i);
            if (close < 0)
                break;
            elapsed = elapsed || isElapsedTime(code.mid(i + 1, close - i - 1));
            i = close;
        } else if (c == u'd' || c == u'y') {
            date = true;
        } else if (c == u'h' || c == u's') {
            time = true;
        } else if (c == u'm') {
            month = true;
        }
    }
    if (date)
        return NumberKind::Date;
    if (elapsed)
        return NumberKind::Duration;
    if (time)
        return NumberKind::Time;
    return month ? NumberKind::Date : NumberKind::Number;
}

QString clockText(qint64 seconds)
{
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// Dates as dates. A time of day stays the text it is shown as ("08:30:00"), having no
// date; a time with days in it is a date and time; elapsed hours may pass 24 ("36:00:00").
QVariant numberCell(double value, NumberKind kind, bool base1904)
{
    if (kind == NumberKind::Number)
        return value;
    if (kind == NumberKind::Date || !std::isfinite(value) || value < 0 || value > 2958466) // past 9999
        return dateFromSerial(value, base1904);
    const qint64 seconds = std::llround(value * 86400.0);
    if (kind == NumberKind::Time && seconds >= 86400)
        return dateFromSerial(value, base1904);
    return clockText(seconds);
}

// Numbers kept in 30 bits: an integer, or a double's high bits; either possibly times 100.
double rkNumber(quint32 rk)
{
    double d;
    if (rk & 0x02) {
        d = double(qint32(rk) >> 2);
    } else {
        const quint64 bits = quint64(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&d, &bits, sizeof d);
    }
    return (rk & 0x01) ? d / 100 : d;
}

struct SheetEntry {
    QString name;
    quint32 offset = 0;
};

struct Globals {
    bool biff8 = true;
    bool base1904 = false;
    QVector<SheetEntry> sheets;
    QStringList strings;
    QVector<NumberKind> xfKinds; // by XF index, the cell's format

    NumberKind kindOf(quint16 xf) const { return xf < xfKinds.size() ? xfKinds.at(xf) : NumberKind::Number; }
};

QStringList readSharedStrings(const Continued &sst)
{
    Fields f(sst);
    f.skip(4); // uses in the workbook
    const quint32 unique = f.u32();
    QStringList strings;
    strings.reserve(qMin<qsizetype>(unique, sst.data.size() / 3));
    // Some writers count wrong: the strings there are all there is.
    for (quint32 i = 0; i < unique && !f.atEnd(); ++i)
        strings.append(readText(f, 2, true));
    return strings;
}

Globals readGlobals(const QByteArray &stream)
{
    Globals g;
    if (stream.size() < 8 || le16(stream.constData()) != kBof)
        throw notExcel97();
    Records records(stream, 0);
    Fields bof(records.next());
    const quint16 version = bof.u16();
    if ((version != kBiff8 && version != kBiff5) || bof.u16() != kGlobalsSubstream)
        throw notExcel97();
    g.biff8 = version == kBiff8;
    QHash<int, QString> formats;
    QVector<quint16> xfFormats;
    for (Record r = records.next(); r.type != kEof; r = records.next()) {
        Fields f(r);
        switch (r.type) {
        case kFilePass:
            throw passwordProtected();
        case kDateMode:
            g.base1904 = f.u16() == 1;
            break;
        case kBoundSheet: {
            const quint32 offset = f.u32();
            f.skip(1); // visibility: hidden sheets are read too
            const quint8 type = f.u8();
            const QString name = readText(f, 1, g.biff8);
            if (type == 0) // charts, macros and modules hold no cells
                g.sheets.append({name, offset});
            break;
        }
        case kFormat: {
            const int id = f.u16();
            formats.insert(id, readText(f, g.biff8 ? 2 : 1, g.biff8));
            break;
        }
        case kXf:
            f.skip(2); // font
            xfFormats.append(f.u16());
            break;
        case kSst:
            g.strings = readSharedStrings(withContinues(r, records));
            break;
        default:
            break;
        }
    }
    g.xfKinds.reserve(xfFormats.size());
    for (const quint16 id : xfFormats) {
        const auto code = formats.constFind(id);
        g.xfKinds.append(code != formats.cend() ? formatKind(*code) : builtinFormatKind(id));
    }
    return g;
}

// A sheet's rows as values come: a row and its cells are made up to the one being set.
class Grid
{
public:
    Grid(Worksheet &sheet, CellBudget &budget) : m_sheet(sheet), m_budget(budget) {}

    void put(int row, int col, QVariant value)
    {
        if (!value.isValid())
            return;
        if (m_sheet.rows.size() <= row) {
            m_budget.take(row + 1 - m_sheet.rows.size()); // empty rows are held too
            m_sheet.rows.resize(row + 1);
        }
        QVector<QVariant> &cells = m_sheet.rows[row];
        if (cells.size() <= col) {
            m_budget.take(col + 1 - cells.size());
            cells.resize(col + 1);
        }
        cells[col] = std::move(value);
    }

private:
    Worksheet &m_sheet;
    CellBudget &m_budget;
};

// An empty text shows as an empty cell, and is one.
QVariant textCell(const QString &text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

bool isCellRecord(quint16 type)
{
    switch (type) {
    case kFormula:
    case kMulRk:
    case kMulBlank:
    case kRString:
    case kLabelSst:
    case kBlank:
    case kNumber:
    case kLabel:
    case kBoolErr:
    case kRk:
        return true;
    default:
        return false;
    }
}

struct CellAt {
    int row = -1;
    int col = -1;
};

// A formula's last result, stored with it: a number, or a flag for a boolean, an error,
// an empty text, or a text that the STRING record after it holds.
void readFormula(Fields &f, const CellAt &at, const Globals &g, Grid &grid, CellAt &pendingText)
{
    const quint16 xf = f.u16();
    Fields result = f;
    f.skip(6);
    if (f.u16() != 0xFFFF) {
        grid.put(at.row, at.col, numberCell(result.f64(), g.kindOf(xf), g.base1904));
        return;
    }
    const quint8 type = result.u8();
    result.skip(1);
    if (type == 0)
        pendingText = at;
    else if (type == 1)
        grid.put(at.row, at.col, bool(result.u8()));
}

void readCell(const Record &r, Records &records, const Globals &g, Grid &grid, CellAt &pendingText)
{
    if (r.type == kString) { // a long text goes on in CONTINUE records
        const Continued text = withContinues(r, records);
        Fields f(text);
        if (pendingText.row >= 0)
            grid.put(pendingText.row, pendingText.col, textCell(readText(f, 2, g.biff8)));
        pendingText = {};
        return;
    }
    if (!isCellRecord(r.type))
        return;
    pendingText = {};
    Fields f(r);
    const CellAt at{f.u16(), f.u16()};
    switch (r.type) {
    case kNumber: {
        const quint16 xf = f.u16();
        grid.put(at.row, at.col, numberCell(f.f64(), g.kindOf(xf), g.base1904));
        break;
    }
    case kRk: {
        const quint16 xf = f.u16();
        grid.put(at.row, at.col, numberCell(rkNumber(f.u32()), g.kindOf(xf), g.base1904));
        break;
    }
    case kMulRk: // then the last column, which the record's length already tells
        for (int i = 0; i < (r.size - 6) / 6; ++i) {
            const quint16 xf = f.u16();
            grid.put(at.row, at.col + i, numberCell(rkNumber(f.u32()), g.kindOf(xf), g.base1904));
        }
        break;
    case kLabelSst: {
        f.skip(2);
        const quint32 index = f.u32();
        if (index >= quint32(g.strings.size()))
            throw damaged();
        grid.put(at.row, at.col, textCell(g.strings.at(index)));
        break;
    }
    case kLabel:
    case kRString:
        f.skip(2);
        grid.put(at.row, at.col, textCell(readText(f, 2, g.biff8)));
        break;
    case kBoolErr: {
        f.skip(2);
        const quint8 value = f.u8();
        if (f.u8() == 0) // errors (#N/D and the like) read as empty
            grid.put(at.row, at.col, bool(value));
        break;
    }
    case kFormula:
        readFormula(f, at, g, grid, pendingText);
        break;
    default: // blank cells, formatted but empty
        break;
    }
}

// A sheet's substream, from its BOF to its EOF. Charts drawn on the sheet are substreams
// inside it, whose cached series values are no cells of the sheet. `bytesLeft` is shared
// by the sheets: they are parts of the stream that never overlap, so a file whose sheets
// all point at the same records costs no more than reading it once.
Worksheet readSheet(const QByteArray &stream, const SheetEntry &entry, const Globals &g, CellBudget &budget,
                    qsizetype &bytesLeft)
{
    Worksheet sheet;
    sheet.name = entry.name;
    Grid grid(sheet, budget);
    Records records(stream, entry.offset);
    const Record bof = records.next();
    bytesLeft -= 4 + bof.size;
    if (bof.type != kBof)
        throw damaged();
    int depth = 1;
    CellAt pendingText;
    while (depth > 0) {
        // Charged by what was read, the CONTINUE records a long text takes included.
        const qsizetype from = records.position();
        const Record r = records.next();
        if (r.type == kBof)
            ++depth;
        else if (r.type == kEof)
            --depth;
        else if (depth == 1)
            readCell(r, records, g, grid, pendingText);
        bytesLeft -= records.position() - from;
        if (bytesLeft < 0)
            throw damaged();
    }
    return sheet;
}

} // namespace

Workbook readXls(const QString &path)
{
    QByteArray stream;
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw notExcel97();
        const CompoundFile cfb(file.readAll());
        // A workbook saved with a password to open is an encrypted package in a compound file.
        if (cfb.has(u"EncryptedPackage"))
            throw passwordProtected();
        std::optional<QByteArray> found = cfb.stream(u"Workbook");
        if (!found)
            found = cfb.stream(u"Book");
        if (!found)
            throw notExcel97();
        stream = *found;
    }
    const Globals g = readGlobals(stream);
    // One budget for the whole workbook: sheets cost a file nothing to declare.
    CellBudget budget;
    qsizetype bytesLeft = stream.size();
    Workbook wb;
    for (const SheetEntry &entry : g.sheets)
        wb.sheets.append(readSheet(stream, entry, g, budget, bytesLeft));
    return wb;
}

} // namespace spreadsheet
