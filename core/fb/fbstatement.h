#pragma once

#include <functional>
#include <optional>

#include "../decimal.h"
#include "fbtransaction.h"

#include <QByteArrayView>
#include <QDate>
#include <QVariant>
#include <QVector>

namespace Firebird {
class IStatement;
class IMessageMetadata;
class ThrowStatusWrapper;
}

// What a statement tells of one output column, read from its metadata alone.
struct FbColumn
{
    QString name;        // alias, as the server spells it (upper case unless quoted)
    QString relation;
    unsigned type = 0;   // SQL_TEXT, SQL_VARYING, ... without the nullable bit
    int subType = 0;
    int scale = 0;
    unsigned byteLength = 0;
    unsigned charLength = 0; // declared length in characters for text columns
    unsigned charSet = 0;
    unsigned offset = 0;
    unsigned nullOffset = 0;
};

using FbRow = QVector<QVariant>;

class FbStatement;

// A fetched row read where the client library left it, valid only during the call that
// receives it: a pass over many rows makes no value it does not ask for.
class FbRowView
{
public:
    int size() const;
    bool isNull(int column) const;
    // The column as a run's row holds it.
    QVariant value(int column) const;
    // A text column's bytes as stored (UTF-8, or octets), a CHAR's trailing blanks dropped;
    // empty when NULL or not text.
    QByteArrayView text(int column) const;
    // An exact number (NUMERIC, DECIMAL, or an integer at scale 0); nullopt when NULL or
    // not a number.
    std::optional<Decimal> decimal(int column) const;
    // A DATE or TIMESTAMP column's day; invalid when NULL or of another type.
    QDate date(int column) const;

private:
    friend class FbStatement;
    FbRowView(const FbStatement &statement, const unsigned char *buf) : m_statement(statement), m_buf(buf) {}
    const FbColumn &column(int column) const;

    const FbStatement &m_statement;
    const unsigned char *m_buf;
};

// One prepared statement. Parameters are sent as text and converted by the
// server to the column's type, so a value never becomes part of the SQL text.
// QVariant() is NULL; QDate, QDateTime, Decimal, numbers and strings are accepted.
class FbStatement
{
public:
    explicit FbStatement(FbTransaction &tr) : m_tr(&tr) {}
    ~FbStatement();
    FbStatement(const FbStatement &) = delete;
    FbStatement &operator=(const FbStatement &) = delete;

    void prepare(const QString &sql);       // throws DbError; the transaction must be active
    bool isPrepared() const { return m_stmt != nullptr; }
    const QVector<FbColumn> &columns() const { return m_columns; }
    bool isSelect() const { return m_isSelect; }
    // Inserts, updates, deletes, selects and procedures: what may be kept prepared while
    // transactions come and go (anything else, DDL above all, is run once).
    bool isKeepable() const { return m_keepable; }
    // The statement runs in tr from now on (a kept one, in each store's transaction).
    void runIn(FbTransaction &tr) { m_tr = &tr; }

    // A select gives all its rows; any other statement gives its RETURNING row, if any.
    QVector<FbRow> run(const QVariantList &params = {});
    // A select's rows one at a time, read in place, none kept: a pass over many rows in
    // little memory.
    void each(const QVariantList &params, const std::function<void(const FbRowView &row)> &row);

    void free();

private:
    QByteArray inputMessage(const QVariantList &params, Firebird::IMessageMetadata **meta);
    friend class FbRowView;
    FbRow decodeRow(const unsigned char *buf) const;
    QVariant decodeColumn(const FbColumn &c, const unsigned char *buf) const;
    // The parameters' message made, the output buffer ready: body runs the statement.
    void call(const QVariantList &params, const std::function<void(Firebird::ThrowStatusWrapper &st,
                                                                   Firebird::IMessageMetadata *inMeta, void *inBuf,
                                                                   unsigned char *outBuf)> &body);

    FbTransaction *m_tr;
    Firebird::IStatement *m_stmt = nullptr;
    Firebird::IMessageMetadata *m_in = nullptr; // the parameters as last described
    QVector<unsigned> m_inLengths, m_inOffsets, m_inNullOffsets;
    unsigned m_inMessageLength = 0;
    Firebird::IMessageMetadata *m_out = nullptr;
    QVector<FbColumn> m_columns;
    unsigned m_outLength = 0;
    unsigned m_paramCount = 0;
    bool m_isSelect = false;
    bool m_keepable = false;
};
