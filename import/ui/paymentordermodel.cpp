/*
 * Turns a payment-order list into grid cells and keeps two view states beside it: the ticked rows
 * and the exclusion colour. Ticks are plain row numbers, so a new list or the end of selection
 * mode clears them. Changes are announced by a model reset or by dataChanged, and attached views
 * repaint from that. Values stay in the list as they came; text, alignment and sort keys are
 * worked out when a view asks for them.
 */
#include "paymentordermodel.h"

#include "decimal.h"
#include "formats.h"

#include <QColor>

PaymentOrderModel::PaymentOrderModel(QObject *parent) : QAbstractTableModel(parent)
{
}

void PaymentOrderModel::setList(PaymentOrderList list)
{
    beginResetModel();
    m_list = std::move(list);
    // Cleared inside the reset, so a view never sees old row numbers against the new list. The
    // selecting and excluding flags carry over.
    m_ticked.clear();
    endResetModel();
}

void PaymentOrderModel::setSelecting(bool on)
{
    m_selecting = on;
    if (!on)
        m_ticked.clear();
    // An empty list has no last row: index(-1, ...) would be invalid, so no signal is sent.
    // Without a role list the signal covers the check boxes too.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void PaymentOrderModel::setTicked(int row, bool ticked)
{
    if (ticked)
        m_ticked.insert(row);
    else
        m_ticked.remove(row);
    emit dataChanged(index(row, 0), index(row, 0), {Qt::CheckStateRole});
}

// Works through setTicked(), so a list of 200 rows sends 200 small signals. It also works outside
// selection mode.
void PaymentOrderModel::tickAll(bool ticked)
{
    for (int r = 0; r < rowCount(); ++r)
        setTicked(r, ticked);
}

void PaymentOrderModel::setExcluding(bool on)
{
    m_excluding = on;
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::BackgroundRole});
}

// A valid parent means a cell, and cells of a flat table have no children. Without the 0, views
// would take the list for a tree.
int PaymentOrderModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_list.rowCount();
}

int PaymentOrderModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_list.columns().size());
}

QVariant PaymentOrderModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return QVariant();
    if (role == Qt::CheckStateRole && m_selecting && index.column() == 0)
        return m_ticked.contains(index.row()) ? Qt::Checked : Qt::Unchecked;
    if (role == Qt::BackgroundRole && m_excluding)
        return QColor(255, 174, 174);
    const QVariant v = m_list.row(index.row()).value(index.column());
    const int type = v.userType();
    const bool number = type == qMetaTypeId<Decimal>() || type == QMetaType::LongLong || type == QMetaType::Int
                        || type == QMetaType::ULongLong || type == QMetaType::UInt || type == QMetaType::Double;
    if (role == Qt::TextAlignmentRole && number)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return formats::displayValue(v);
    if (role == SortRole) {
        // Text would put 100,00 before 12,50; as cents they are 10000 and 1250 and sort the right
        // way round.
        if (type == qMetaTypeId<Decimal>()) // cents: exact, and ordered as numbers
            return v.value<Decimal>().rescaled(2).units();
        return v;
    }
    return QVariant();
}

bool PaymentOrderModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::CheckStateRole || !m_selecting || index.column() != 0)
        return false;
    // Anything but Checked takes the tick away, including a partial state.
    setTicked(index.row(), value.toInt() == Qt::Checked);
    return true;
}

Qt::ItemFlags PaymentOrderModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (m_selecting && index.column() == 0)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant PaymentOrderModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section >= columnCount())
        return QVariant();
    static const QList<QPair<QString, QString>> words = {
        {QStringLiteral("Mandato"), QStringLiteral("Mandato")},
        {QStringLiteral("ImportoPagato"), QStringLiteral("Importo")},
        {QStringLiteral("DataPagamento"), QStringLiteral("Data pagamento")},
        {QStringLiteral("NotePagamento"), QStringLiteral("Note")},
        {QStringLiteral("Creditore"), QStringLiteral("Creditore")},
        {QStringLiteral("DescrizionePagamento"), QStringLiteral("Descrizione")},
        {QStringLiteral("Esercizio"), QStringLiteral("Esercizio")},
    };
    // Names missing from the table are shown as they are. IMPORTOPAGATO and ImportoPagato both
    // become "Importo".
    const QString name = m_list.columns().at(section);
    for (const auto &w : words)
        if (name.compare(w.first, Qt::CaseInsensitive) == 0)
            return w.second;
    return name;
}

QString PaymentOrderModel::summary() const
{
    const int n = m_list.rowCount();
    if (n == 0)
        return QString();
    Decimal total(0, 2);
    const int amount = m_list.columnIndex(QStringLiteral("ImportoPagato"));
    // Without an amount column the loop does not start, and the text gives the count with a zero
    // total. Values that are not Decimal, such as nulls, are skipped but their rows still count:
    // 10,00, 2,50 and a null give 3 orders and 12,50.
    for (int r = 0; amount >= 0 && r < n; ++r) {
        const QVariant v = m_list.row(r).value(amount);
        if (v.userType() == qMetaTypeId<Decimal>())
            total = total + v.value<Decimal>();
    }
    return QStringLiteral("%1 %2, totale %3")
        .arg(n)
        .arg(n == 1 ? QStringLiteral("mandato") : QStringLiteral("mandati"))
        .arg(formats::formatAmount(total, true));
}
