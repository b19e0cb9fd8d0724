#pragma once

#include <functional>

#include "fbtransaction.h"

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
    // A select's rows one at a time, none kept: a pass over many rows in little memory.
    void each(const QVariantList &params, const std::function<void(const FbRow &row)> &row);

    void free();

private:
    QByteArray inputMessage(const QVariantList &params, Firebird::IMessageMetadata **meta);
    FbRow decodeRow(const unsigned char *buf);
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
