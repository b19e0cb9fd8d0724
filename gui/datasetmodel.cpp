/*
 * Serves a dataset to Qt views without copying its rows: counts, values and column names are asked
 * of the dataset at each call, so it must outlive the model. Views learn of a new set of rows or
 * columns through reset(). While the dataset is closed the table reports no rows or columns, which
 * also stops data() before it reads a value.
 */
#include "datasetmodel.h"

#include "decimal.h"
#include "formats.h"

#include "fb/fbdataset.h"

DatasetModel::DatasetModel(FbDataset &dataset, QObject *parent) : QAbstractTableModel(parent), m_dataset(dataset)
{
}

void DatasetModel::reset()
{
    beginResetModel();
    endResetModel();
}

int DatasetModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent would be a cell, and cells have no children in a flat table.
    return parent.isValid() || !m_dataset.isOpen() ? 0 : m_dataset.recordCount();
}

int DatasetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_dataset.isOpen() ? 0 : int(m_dataset.columns().size());
}

QVariant DatasetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return QVariant();
    // Only the roles shown read the value: a long list reads its rows as they are painted.
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole && role != Qt::TextAlignmentRole)
        return QVariant();
    const QVariant v = m_dataset.value(index.row(), index.column());
    // Other types fall through to an empty QVariant, which leaves the view's default alignment.
    if (role == Qt::TextAlignmentRole && v.userType() == qMetaTypeId<Decimal>())
        return int(Qt::AlignRight | Qt::AlignVCenter);
    // A text cut by a narrow column can still be read whole.
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return QVariant();
    return formats::displayValue(v);
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section >= columnCount())
        return QVariant();
    const QString column = m_dataset.columns().at(section).name.toLower();
    const QString heading = m_heading ? m_heading(column) : QString();
    return heading.isEmpty() ? column : heading;
}
