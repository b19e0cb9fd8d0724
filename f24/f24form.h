#pragma once

#include "f24columns.h"
#include "storedform.h"

#include <QDate>
#include <QHash>
#include <QObject>
#include <QVariant>

#include <functional>
#include <optional>

// One ordinary F24 being filled in, by the columns of table `f24`. Production fills
// it, the editor shows it, the archive stores it. Changing a debit, credit or
// deduction recomputes the totals.
class F24Form : public StoredForm
{
    Q_OBJECT
public:
    explicit F24Form(QObject *parent = nullptr);

    using StoredForm::setText;
    // As the program or the user sets an entry; a debit, credit or deduction recomputes the totals.
    void setText(const QString &column, const QString &value) override;

    // An amount written in its shortest form ("12,5"), the totals following.
    void setAmount(const QString &column, const Decimal &value);
    // value added to what the amount holds (an empty or unreadable entry counts as nothing).
    void addAmount(const QString &column, const Decimal &value);

    void setDate(const QDate &date);

    // Every entry empty (the regions too), then the amounts back to 0 and the totals
    // to 0,00 by the recomputation; the date and the number are left to the caller.
    void clear();
    // The cleared form dated today, number 0, no line keys.
    void reset(const QDate &today) override;

    // The totals, balances and final balance from the amounts.
    void recompute();

    // A stored row (lower-case column name -> value) into the entries; the line keys go.
    void load(const QVariantMap &row) override;

    // The full update of a stored form: "UPDATE f24 SET data=?, er_trib1=?, ..., tot_gen=? WHERE id=?".
    static QString updateSql();

    // Line keys of production: month, year and place of the orders summed into a line.
    QString lineKey(int section, int line) const { return m_keys.value(section * 100 + line); }
    void setLineKey(int section, int line, const QString &key) { m_keys[section * 100 + line] = key; }
    void clearLineKeys() { m_keys.clear(); }

    // The debit, credit and deduction columns whose change runs the recomputation.
    static const QStringList &amountColumns();
    static bool isAmountColumn(const QString &column);

private:
    static const Layout &layout();
    std::optional<Decimal> sum(const QStringList &columns) const;

    QHash<int, QString> m_keys;
    bool m_recomputing = false;
};
