#pragma once

#include "decimal.h"
#include "f24columns.h"

#include <QDate>
#include <QHash>
#include <QObject>
#include <QVariant>

#include <functional>
#include <optional>

// One ordinary F24 being filled in, by the columns of table `f24`: each column's
// entry as it reads on the form (what was typed, or what the program wrote), the
// amounts and totals also held as Decimal. Production fills it, the editor shows it,
// the archive stores it. Changing a debit, credit or deduction recomputes the totals.
class F24Form : public QObject
{
    Q_OBJECT
public:
    explicit F24Form(QObject *parent = nullptr);

    // The entry of a column ("er_trib1", "data", "tot_gen"); empty for a column the form lacks.
    QString text(const QString &column) const { return m_texts.value(column); }
    // A line's column by its prefix: text("er_trib", 2) is er_trib2.
    QString text(const char *prefix, int line) const;
    // As the program or the user sets an entry.
    void setText(const QString &column, const QString &value);
    void setText(const char *prefix, int line, const QString &value);

    // An amount or total; 0 when empty, nothing when the entry is no amount.
    std::optional<Decimal> amount(const QString &column) const;
    // An amount written in its shortest form ("12,5"), the totals following.
    void setAmount(const QString &column, const Decimal &value);
    // value added to what the amount holds (an empty or unreadable entry counts as nothing).
    void addAmount(const QString &column, const Decimal &value);

    // The stored form's number; 0 for a form not stored yet.
    int id() const { return m_id; }
    void setId(int id);
    // The payment date (column data); invalid while the entry is no date.
    QDate date() const;
    void setDate(const QDate &date);

    // Every entry empty (the regions too), then the amounts back to 0 and the totals
    // to 0,00 by the recomputation; the date and the number are left to the caller.
    void clear();

    // The totals, balances and final balance from the amounts.
    void recompute();

    // A stored row (lower-case column name -> value) into the entries.
    void load(const QVariantMap &row);

    // The full update of a stored form: "UPDATE f24 SET data=?, er_trib1=?, ..., tot_gen=? WHERE id=?".
    static QString updateSql();
    // Its parameters, in the statement's order.
    QVariantList updateParameters() const;

    // The first reason the form can't be stored, naming the column as the editor
    // labels it, or an empty text: a date that does not exist, an amount that is no
    // number, has more than two decimals or is too large, a text longer than its column
    // holds (declaredLength gives the column's length in characters, 0 when unknown).
    QString storeProblem(const std::function<int(const QString &column)> &declaredLength) const;

    // The form as a row (lower-case column -> value), as it would be stored.
    QVariantMap toRow() const;

    // Line keys of production: month, year and place of the orders summed into a line.
    QString lineKey(int section, int line) const { return m_keys.value(section * 100 + line); }
    void setLineKey(int section, int line, const QString &key) { m_keys[section * 100 + line] = key; }
    void clearLineKeys() { m_keys.clear(); }

    // The debit, credit and deduction columns whose change runs the recomputation.
    static const QStringList &amountColumns();
    static bool isAmountColumn(const QString &column);

signals:
    // Any entry that changed, the number included (column "id").
    void changed(const QString &column, const QString &text);

private:
    void put(const QString &column, const QString &value);
    QVariant storedValue(const f24::Column &c) const;
    std::optional<Decimal> sum(const QStringList &columns) const;

    QHash<QString, QString> m_texts;
    QHash<QString, Decimal> m_amounts; // the amounts and totals whose entry reads as one
    QHash<int, QString> m_keys;
    int m_id = 0;
    bool m_recomputing = false;
};
