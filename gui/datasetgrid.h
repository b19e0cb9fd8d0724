#pragma once

#include <QStringList>
#include <QTableView>

class DatasetModel;
class FbDataset;

// A read-only grid over a dataset. A click on a row, and every key pressed or
// released in the grid, moves the dataset to the grid's current row and emits
// rowClicked() (after the grid has handled the key, which may move that row).
class DatasetGrid : public QTableView
{
    Q_OBJECT
public:
    DatasetGrid(FbDataset &dataset, QWidget *parent = nullptr);
    FbDataset &dataset() const { return m_dataset; }

    // The dataset was reopened elsewhere: show its rows, select its current one.
    void refresh();
    void selectRow(int row);

    // Close, set the select, open, show; a failure goes to the error box (false).
    bool reopen(const QString &select, const QVariantList &params = {});
    // The same select and parameters again.
    bool reopenSame();

    // A pick list: the arrow keys only move, Enter picks the row (a click still does).
    void setPickList(bool pick) { m_pickList = pick; }

signals:
    void rowClicked();

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void keyReleaseEvent(QKeyEvent *e) override;

private:
    void clickCurrent();

    FbDataset &m_dataset;
    DatasetModel *m_model;
    QStringList m_sizedFor; // the columns the widths were computed for
    int m_keyRow = -1;      // the row a key press acted on
    bool m_pickList = false;
    bool m_sizedWithRows = false; // and whether there were rows to measure
};
