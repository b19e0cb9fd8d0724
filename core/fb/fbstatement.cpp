/*
 * Prepares SQL through Firebird's client interface, sends parameters as text and turns the
 * returned message buffers into Qt values. prepare reads the output layout once into the columns,
 * and later reads use those offsets without asking the server again. A run goes through
 * inputMessage, which lays out the parameters, and call, which supplies the output buffer; each
 * opens a cursor on it, while run decodes whole rows. Rows seen through each are views into that
 * one buffer and change with the next fetch. prepare must come before a run, and preparing again
 * or freeing drops the earlier layout.
 */
#include "fbstatement.h"

#include "../decimal.h"
#include "fbapi.h"

#include <QDate>
#include <QDateTime>

#include <cstring>

using namespace Firebird;

namespace {

constexpr unsigned CS_OCTETS = 1;
constexpr unsigned CS_UTF8 = 4;

// The most bytes one character can take, used to turn a column's byte length into characters: a
// UTF8 column of 80 bytes holds 80 / 4 = 20. Sets not listed count as one byte per character.
unsigned bytesPerChar(unsigned charSet)
{
    switch (charSet) {
    case 3: return 3;       // UNICODE_FSS
    case CS_UTF8: return 4;
    case 5: case 6: return 2; // SJIS, EUCJ
    default: return 1;
    }
}

QString decodeText(const char *data, unsigned len, unsigned charSet)
{
    // Latin-1 maps every byte to the character of the same number, so octets survive the trip into
    // a QString unchanged. Every other set is read as UTF-8, whatever its number.
    return charSet == CS_OCTETS ? QString::fromLatin1(data, int(len)) : QString::fromUtf8(data, int(len));
}

// An integer column (SMALLINT, INTEGER, BIGINT, and NUMERIC or DECIMAL kept in one) as
// stored; nullopt for any other type.
std::optional<qint64> integerAt(const FbColumn &c, const unsigned char *p)
{
    switch (c.type) {
    case SQL_SHORT: {
        qint16 v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    case SQL_LONG: {
        qint32 v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    case SQL_INT64: {
        qint64 v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    default:
        return std::nullopt;
    }
}

// A CHAR's bytes without its trailing blanks, or a VARCHAR's; empty for any other type.
QByteArrayView textAt(const FbColumn &c, const unsigned char *p)
{
    const char *text = reinterpret_cast<const char *>(p);
    if (c.type == SQL_VARYING) {
        // A VARCHAR is stored as a two-byte length followed by the text, hence the step of 2.
        quint16 len;
        std::memcpy(&len, text, sizeof len);
        return QByteArrayView(text + 2, len);
    }
    if (c.type != SQL_TEXT)
        return {};
    // A CHAR fills its whole length with blanks, so the end is searched backwards; one of blanks
    // only becomes empty.
    qsizetype end = c.byteLength;
    while (end > 0 && text[end - 1] == ' ')
        --end;
    return QByteArrayView(text, end);
}

// A DATE, or a TIMESTAMP's date part: days since 17 November 1858, the day before Julian
// day 2400001.
QDate dayAt(const unsigned char *p)
{
    ISC_DATE d;
    std::memcpy(&d, p, sizeof d);
    // Day 0 gives Julian day 2400001, and 51544 gives 2451545, which is 1 January 2000. A
    // TIMESTAMP begins with its date, so the same read serves both.
    return QDate::fromJulianDay(qint64(d) + 2400001);
}

// Firebird gives decimal places as a negative scale: 1234 at scale -2 becomes Decimal(1234, 2). At
// scale 0 the integer is kept.
QVariant scaled(qint64 v, int scale)
{
    if (scale < 0)
        return QVariant::fromValue(Decimal(v, -scale));
    return v;
}

// Fixed formats, independent of the user's locale, that the server can convert to the column's
// type.
QString paramText(const QVariant &v)
{
    // The type number of Decimal is assigned at run time, so it can't be a case label below.
    if (v.userType() == qMetaTypeId<Decimal>())
        return v.value<Decimal>().toString();
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    default:
        return v.toString();
    }
}

} // namespace

FbStatement::~FbStatement()
{
    free();
}

// Gives back what prepare and inputMessage acquired, and may be called again or on a statement
// never prepared. A DbError from the server is swallowed, because the destructor and prepare both
// come through here.
void FbStatement::free()
{
    if (m_in) {
        m_in->release();
        m_in = nullptr;
    }
    // inputMessage grows its new lengths from these, so those of the old statement must not carry
    // over to the next one.
    m_inLengths.clear();
    if (m_out) {
        m_out->release();
        m_out = nullptr;
    }
    if (m_stmt) {
        // The member is cleared first, so that no failure leaves it pointing to a statement
        // already given up.
        IStatement *s = m_stmt;
        m_stmt = nullptr;
        try {
            fbapi::call([&](ThrowStatusWrapper &st) { s->free(&st); }); // releases on success
        } catch (const DbError &) {
            s->release();
        }
    }
    m_columns.clear();
}

// Replaces any earlier statement and starts the transaction if it isn't active, as the server
// needs one to prepare in.
void FbStatement::prepare(const QString &sql)
{
    free();
    if (!m_tr->isActive())
        m_tr->start();
    fbapi::call([&](ThrowStatusWrapper &st) {
        const QByteArray text = sql.toUtf8();
        // The 3 is the SQL dialect. The metadata is asked for along with the prepare, sparing
        // further trips for the calls below.
        m_stmt = m_tr->database().attachment()->prepare(&st, m_tr->handle(), text.size(), text.constData(), 3,
                                                       IStatement::PREPARE_PREFETCH_METADATA);
        const unsigned type = m_stmt->getType(&st);
        m_isSelect = type == isc_info_sql_stmt_select;
        m_keepable = type == isc_info_sql_stmt_select || type == isc_info_sql_stmt_insert
                     || type == isc_info_sql_stmt_update || type == isc_info_sql_stmt_delete
                     || type == isc_info_sql_stmt_exec_procedure || type == isc_info_sql_stmt_select_for_upd;
        // Needed only for the count here; inputMessage fetches it again when it has to build its
        // own description.
        fbapi::Held<IMessageMetadata> in(m_stmt->getInputMetadata(&st));
        m_paramCount = in->getCount(&st);
        m_out = m_stmt->getOutputMetadata(&st);
        m_outLength = m_out->getMessageLength(&st);
        const unsigned n = m_out->getCount(&st);
        m_columns.resize(int(n));
        for (unsigned i = 0; i < n; ++i) {
            FbColumn &c = m_columns[int(i)];
            c.name = QString::fromUtf8(m_out->getAlias(&st, i));
            c.relation = QString::fromUtf8(m_out->getRelation(&st, i));
            // The lowest bit only says that the column may be NULL: 449 becomes 448, SQL_VARYING.
            // Without the mask, the comparisons with plain type constants would miss such columns.
            c.type = m_out->getType(&st, i) & ~1u;
            c.subType = m_out->getSubType(&st, i);
            c.scale = m_out->getScale(&st, i);
            c.byteLength = m_out->getLength(&st, i);
            c.charSet = m_out->getCharSet(&st, i);
            c.charLength = (c.type == SQL_TEXT || c.type == SQL_VARYING) ? c.byteLength / bytesPerChar(c.charSet)
                                                                          : c.byteLength;
            // Offsets into the output message, valid for any buffer filled according to m_out.
            c.offset = m_out->getOffset(&st, i);
            c.nullOffset = m_out->getNullOffset(&st, i);
        }
    });
    // A kept statement holds the tables it uses: a change to them must find none.
    if (!m_keepable)
        m_tr->database().dropKept();
}

// Builds the buffer with all parameters and sets meta to its description. The description stays
// the statement's property: the caller must not release it, and the next call may replace it.
// Without parameters the buffer is empty and meta stays null.
QByteArray FbStatement::inputMessage(const QVariantList &params, IMessageMetadata **meta)
{
    *meta = nullptr;
    if (unsigned(params.size()) != m_paramCount)
        throw DbError(QStringLiteral("Numero di parametri errato: attesi %1, forniti %2.")
                          .arg(m_paramCount)
                          .arg(params.size()));
    if (m_paramCount == 0)
        return {};
    QVector<QByteArray> texts;
    texts.reserve(params.size());
    for (const QVariant &p : params)
        texts.append(p.isValid() && !p.isNull() ? paramText(p).toUtf8() : QByteArray());
    return fbapi::call([&](ThrowStatusWrapper &st) {
        // Every parameter goes as text of at most the length described; the description
        // made for one run serves the next while their texts fit, as a store's do.
        bool fits = m_in != nullptr;
        // No lengths are read while m_in is null, so the first run after a prepare always builds a
        // description.
        for (unsigned i = 0; fits && i < m_paramCount; ++i)
            fits = unsigned(texts[int(i)].size()) <= m_inLengths[int(i)];
        if (!fits) {
            // Made aside and taken whole: a failure halfway leaves the last description as it was.
            QVector<unsigned> lengths = m_inLengths;
            lengths.resize(int(m_paramCount));
            fbapi::Held<IMetadataBuilder> b;
            {
                fbapi::Held<IMessageMetadata> in(m_stmt->getInputMetadata(&st));
                b.p = in->getBuilder(&st);
            }
            for (unsigned i = 0; i < m_paramCount; ++i) {
                unsigned &length = lengths[int(i)];
                // Lengths only grow, and are at least 1. With 5 on record, a text of 8 bytes
                // raises it to 8, and a later one of 3 reuses the description.
                length = qMax(qMax(1u, length), unsigned(texts[int(i)].size()));
                b->setType(&st, i, SQL_VARYING);
                b->setSubType(&st, i, 0);
                b->setScale(&st, i, 0);
                // The texts were made with toUtf8, so they are declared as UTF8 whatever the
                // target column's character set; the server converts them.
                b->setCharSet(&st, i, CS_UTF8);
                b->setLength(&st, i, length);
            }
            fbapi::Held<IMessageMetadata> made(b->getMetadata(&st));
            const qsizetype count = m_paramCount;
            QVector<unsigned> offsets(count), nullOffsets(count);
            for (unsigned i = 0; i < m_paramCount; ++i) {
                // The builder decides where the fields lie, so the offsets must be read again
                // whenever the lengths change.
                offsets[int(i)] = made->getOffset(&st, i);
                nullOffsets[int(i)] = made->getNullOffset(&st, i);
            }
            const unsigned messageLength = made->getMessageLength(&st);
            if (m_in)
                m_in->release();
            // The calls that can fail on the server lie behind us. take hands the reference over,
            // so that the holder doesn't release it at the end of the block.
            m_in = made.take();
            m_inLengths = lengths;
            m_inOffsets = offsets;
            m_inNullOffsets = nullOffsets;
            m_inMessageLength = messageLength;
        }
        // Filled with zeros, so the data area of a NULL parameter holds no stray bytes.
        QByteArray buf(int(m_inMessageLength), '\0');
        for (unsigned i = 0; i < m_paramCount; ++i) {
            char *base = buf.data();
            // Each parameter has a two-byte indicator apart from its data: -1 for NULL, 0 for a
            // value. An empty text with 0 therefore stays distinct from NULL.
            auto *null = reinterpret_cast<short *>(base + m_inNullOffsets[int(i)]);
            const QVariant &p = params[int(i)];
            if (!p.isValid() || p.isNull()) {
                *null = -1;
                continue;
            }
            *null = 0;
            const QByteArray &t = texts[int(i)];
            char *dst = base + m_inOffsets[int(i)];
            const auto len = quint16(t.size());
            // The layout of a VARCHAR: "abc" is written as the length 3 and then its three bytes,
            // without a terminator.
            std::memcpy(dst, &len, sizeof len);
            std::memcpy(dst + sizeof len, t.constData(), size_t(t.size()));
        }
        *meta = m_in;
        return buf;
    });
}

// Owns both buffers while body runs, so pointers to them must not outlive it. A missing statement
// or a wrong number of parameters throws before body is called.
void FbStatement::call(const QVariantList &params, const std::function<void(Firebird::ThrowStatusWrapper &st,
                                                                            Firebird::IMessageMetadata *inMeta,
                                                                            void *inBuf, unsigned char *outBuf)> &body)
{
    if (!m_stmt)
        throw DbError(QStringLiteral("Istruzione non preparata."));
    IMessageMetadata *inMeta = nullptr; // the statement's own
    QByteArray in = inputMessage(params, &inMeta);
    QByteArray out(int(m_outLength), '\0');
    auto *outBuf = reinterpret_cast<unsigned char *>(out.data());
    fbapi::call([&](ThrowStatusWrapper &st) { body(st, inMeta, in.isEmpty() ? nullptr : in.data(), outBuf); });
}

void FbStatement::each(const QVariantList &params, const std::function<void(const FbRowView &row)> &row)
{
    // An unprepared statement passes this test on purpose, so that call reports the more fitting
    // error.
    if (m_stmt && !m_isSelect)
        throw DbError(QStringLiteral("Istruzione senza righe."));
    call(params, [&](ThrowStatusWrapper &st, IMessageMetadata *inMeta, void *inBuf, unsigned char *outBuf) {
        IResultSet *rs = m_stmt->openCursor(&st, m_tr->handle(), inMeta, inBuf, m_out, 0);
        try {
            // One view serves all rows: every fetch overwrites outBuf beneath it. The callback
            // must copy what it wants to keep, and must not prepare or free this statement while
            // the cursor is open.
            const FbRowView view(*this, outBuf);
            while (rs->fetchNext(&st, outBuf) == IStatus::RESULT_OK)
                row(view);
            rs->close(&st); // releases on success
        } catch (...) {
            // Reached when a fetch, the close or the callback itself throws; the cursor is
            // released and the exception goes on to the caller.
            rs->release();
            throw;
        }
    });
}

QVector<FbRow> FbStatement::run(const QVariantList &params)
{
    QVector<FbRow> rows;
    if (m_stmt && m_isSelect) {
        // The values are decoded into copies, because the buffer is overwritten by the next fetch
        // and gone when call returns.
        each(params, [&](const FbRowView &row) { rows.append(decodeRow(row.m_buf)); });
        return rows;
    }
    call(params, [&](ThrowStatusWrapper &st, IMessageMetadata *inMeta, void *inBuf, unsigned char *outBuf) {
        // Output columns on a statement that isn't a select mean a single row, such as that of
        // RETURNING. Without columns no output message is passed and the result stays empty.
        const bool returning = !m_columns.isEmpty();
        m_stmt->execute(&st, m_tr->handle(), inMeta, inBuf, returning ? m_out : nullptr, returning ? outBuf : nullptr);
        if (returning)
            rows.append(decodeRow(outBuf));
    });
    return rows;
}

FbRow FbStatement::decodeRow(const unsigned char *buf) const
{
    FbRow row;
    row.reserve(m_columns.size());
    for (const FbColumn &c : m_columns)
        row.append(decodeColumn(c, buf));
    return row;
}

QVariant FbStatement::decodeColumn(const FbColumn &c, const unsigned char *buf) const
{
    // Tested before the data is touched, since the data area of a NULL column has no meaning.
    if (*reinterpret_cast<const short *>(buf + c.nullOffset))
        return QVariant();
    IUtil *util = fbapi::master()->getUtilInterface();
    const unsigned char *p = buf + c.offset;
    switch (c.type) {
    case SQL_TEXT:
    case SQL_VARYING: {
        const QByteArrayView text = textAt(c, p);
        return decodeText(text.data(), unsigned(text.size()), c.charSet);
    }
    case SQL_SHORT:
    case SQL_LONG: {
        // The dereference holds because both case labels are types that integerAt handles.
        const qint64 v = *integerAt(c, p);
        return c.scale < 0 ? scaled(v, c.scale) : QVariant(int(v));
    }
    case SQL_INT64: {
        const qint64 v = *integerAt(c, p);
        return c.scale < 0 ? scaled(v, c.scale) : QVariant(qlonglong(v));
    }
    case SQL_FLOAT: {
        float v;
        std::memcpy(&v, p, sizeof v);
        return double(v);
    }
    case SQL_DOUBLE:
    case SQL_D_FLOAT: {
        double v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    case SQL_TYPE_DATE:
        return dayAt(p);
    case SQL_TYPE_TIME: {
        ISC_TIME t;
        std::memcpy(&t, p, sizeof t);
        unsigned h, mi, s, frac;
        util->decodeTime(t, &h, &mi, &s, &frac);
        // The fraction counts ten-thousandths of a second and QTime takes milliseconds: 1234 / 10
        // gives 123, the last digit being dropped.
        return QTime(int(h), int(mi), int(s), int(frac / 10));
    }
    case SQL_TIMESTAMP: {
        ISC_TIMESTAMP ts;
        std::memcpy(&ts, p, sizeof ts);
        unsigned h, mi, s, frac;
        util->decodeTime(ts.timestamp_time, &h, &mi, &s, &frac);
        return QDateTime(dayAt(p), QTime(int(h), int(mi), int(s), int(frac / 10)));
    }
    case SQL_BOOLEAN:
        return bool(*p);
    case SQL_BLOB: {
        // The row holds only the blob's identifier. The contents are fetched here, in the
        // statement's current transaction, so decoding such a column costs further calls to the
        // server.
        ISC_QUAD id;
        std::memcpy(&id, p, sizeof id);
        QByteArray data;
        fbapi::call([&](ThrowStatusWrapper &st) {
            fbapi::Held<IBlob> blob(m_tr->database().attachment()->openBlob(&st, m_tr->handle(), &id, 0, nullptr));
            char chunk[8192];
            unsigned got = 0;
            for (;;) {
                const int r = blob->getSegment(&st, sizeof chunk, chunk, &got);
                // RESULT_SEGMENT means that the segment is longer than the chunk and continues in
                // the next read; its bytes count as much as those of RESULT_OK. Any other result
                // ends the loop.
                if (r != IStatus::RESULT_OK && r != IStatus::RESULT_SEGMENT)
                    break;
                data.append(chunk, int(got));
            }
            blob->close(&st); // releases on success
            // The blob is already released by close, so the holder has to let go of it.
            blob.take();
        });
        // Subtype 1 is text. It is decoded only once complete, because a UTF-8 character may be
        // split between two chunks.
        return c.subType == 1 ? QVariant(decodeText(data.constData(), unsigned(data.size()), c.charSet))
                            : QVariant(data);
    }
    default:
        return QVariant();
    }
}

int FbRowView::size() const
{
    return int(m_statement.m_columns.size());
}

const FbColumn &FbRowView::column(int column) const
{
    // The index must lie between 0 and size() - 1; at doesn't extend the row.
    return m_statement.m_columns.at(column);
}

bool FbRowView::isNull(int c) const
{
    return *reinterpret_cast<const short *>(m_buf + column(c).nullOffset) != 0;
}

QVariant FbRowView::value(int c) const
{
    return m_statement.decodeColumn(column(c), m_buf);
}

// NULL and an empty text both give an empty view, so a caller who must tell them apart asks
// isNull. The bytes last only as long as the row.
QByteArrayView FbRowView::text(int c) const
{
    const FbColumn &col = column(c);
    return isNull(c) ? QByteArrayView() : textAt(col, m_buf + col.offset);
}

std::optional<Decimal> FbRowView::decimal(int c) const
{
    const FbColumn &col = column(c);
    // A positive scale would become a negative number of decimals below, so it is refused.
    if (isNull(c) || col.scale > 0)
        return std::nullopt;
    const std::optional<qint64> units = integerAt(col, m_buf + col.offset);
    if (!units)
        return std::nullopt;
    // 1234 at scale -2 gives Decimal(1234, 2), and an INTEGER 7 gives Decimal(7, 0).
    // Floating-point columns never get here, as integerAt returns nullopt for them.
    return Decimal(*units, -col.scale);
}

QDate FbRowView::date(int c) const
{
    const FbColumn &col = column(c);
    // The type is checked because the bytes of another column would also read as some day. For a
    // TIMESTAMP the time of day is ignored.
    if (isNull(c) || (col.type != SQL_TYPE_DATE && col.type != SQL_TIMESTAMP))
        return {};
    return dayAt(m_buf + col.offset);
}
