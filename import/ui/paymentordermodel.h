#pragma once

#include "paymentorderlist.h"

#include <QAbstractTableModel>
#include <QSet>

// The payment-order list as the import page's grid shows it: its columns in the
// select's order, dates dd/mm/yyyy, amounts with two decimals. In selection mode a
// check box stands in front of every row; while an exclusion is in force every row
// is painted light red. Headings are words ("Importo"), whatever case the database
// gave the columns' names in.
class PaymentOrderModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit PaymentOrderModel(QObject *parent = nullptr);

    void setList(PaymentOrderList list);
    const PaymentOrderList &list() const { return m_list; }

    void setSelecting(bool on);
    bool isSelecting() const { return m_selecting; }
    void setTicked(int row, bool ticked);
    bool isTicked(int row) const { return m_ticked.contains(row); }
    void tickAll(bool ticked);
    QSet<int> ticked() const { return m_ticked; }

    void setExcluding(bool on);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The role a sorted view orders by: amounts and numbers by value, dates by date.
    static constexpr int SortRole = Qt::UserRole + 1;
    // "3 mandati, totale 1.234,50": what the list under the grid says.
    QString summary() const;

private:
    PaymentOrderList m_list;
    QSet<int> m_ticked;
    bool m_selecting = false;
    bool m_excluding = false;
};
