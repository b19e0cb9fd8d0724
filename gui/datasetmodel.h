#pragma once

#include <QAbstractTableModel>

#include <functional>

class FbDataset;

// A grid's view of a dataset: its columns in select order, its rows as the
// dataset shows them. Call reset() after the dataset has been reopened.
class DatasetModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit DatasetModel(FbDataset &dataset, QObject *parent = nullptr);
    void reset();
    void setHeadings(std::function<QString(const QString &column)> heading) { m_heading = std::move(heading); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    FbDataset &m_dataset;
    std::function<QString(const QString &column)> m_heading;
};
