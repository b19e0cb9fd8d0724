#pragma once

#include <optional>

#include "decimal.h"

#include <QDate>
#include <QStringList>
#include <QVariant>
#include <QVector>

// The payment-order list a source loaded: its columns in the select's order and
// one row per order, with typed values (numbers, dates, texts). Columns are found
// by name without regard to case, whatever case the driver gave them.
class PaymentOrderList
{
public:
    PaymentOrderList() = default;
    explicit PaymentOrderList(QStringList columns) : m_columns(std::move(columns)) {}

    const QStringList &columns() const { return m_columns; }
    int columnIndex(const QString &name) const; // -1 when the list has no such column
    bool hasColumn(const QString &name) const { return columnIndex(name) >= 0; }

    void addRow(QVariantList values) { m_rows.append(std::move(values)); }
    int rowCount() const { return m_rows.size(); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    // Invalid for a column the list does not carry, or a NULL.
    QVariant value(int row, const QString &column) const;
    const QVariantList &row(int row) const { return m_rows.at(row); }

    // A query's rows as a list, typed: the number a whole number (a text where the source
    // keeps it so), the amount an exact Decimal (also from the text a driver gives for
    // high precision), the date a date (also when the cell holds eight digits yyyymmdd),
    // whole numbers elsewhere as whole numbers, the rest as read.
    static PaymentOrderList typed(const QStringList &columns, const QVector<QVariantList> &rows);

    // The order number as the messages and lists write it: a whole number, or the text
    // a source keeps it as.
    QString orderNumber(int row) const;
    // The payment date: a date cell, or eight digits yyyymmdd (SIDI keeps dates so);
    // invalid when it can't be read.
    QDate paymentDate(int row) const;
    // The amount paid, exact; 0 when empty or unreadable.
    Decimal paidAmount(int row) const;
    // The amount when it can be paid: read as the editor reads a typed amount, not below
    // zero, not above 999.999.999,99; nothing otherwise (an error cell, a formula without
    // its value, a text that is no amount).
    std::optional<Decimal> payableAmount(int row) const;
    // A spreadsheet's text amount as the editor reads a typed one: "1.234,56", "12,5",
    // "1.234" (thousands), "1234.56" (a decimal point); nothing for any other text.
    static std::optional<Decimal> textAmount(const QString &text);

    // What identifies an order in its source, for the record of produced orders: for
    // the accounting systems read directly (sissi, argo) the financial year and the
    // order's number; for an exported spreadsheet, which has no list number, the
    // order's number, payment date and amount.
    QString producedKey(int row, const QString &source, int year) const;

private:
    QStringList m_columns;
    QVector<QVariantList> m_rows;
};
