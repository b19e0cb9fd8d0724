#pragma once

#include <QStringList>
#include <QTableView>

#include <functional>

class QLabel;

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
    // The last row in sight and current, none highlighted: the editor holds no stored form.
    void showEnd();

    // Close, set the select, open, show; a failure goes to the error box (false).
    bool reopen(const QString &select, const QVariantList &params = {});
    // The same select and parameters again.
    bool reopenSame();

    // A pick list: the arrow keys only move, Enter picks the row (a click still does).
    void setPickList(bool pick) { m_pickList = pick; }

    // How the headings name the columns (a column's name in, the heading out); the
    // column's name when it gives an empty text.
    void setHeadings(std::function<QString(const QString &column)> heading);
    // Columns shown first, in this order, whatever the select's order.
    void setLeadingColumns(const QStringList &columns) { m_leading = columns; }
    // A line under the list that says what it holds ("12 modelli, totale 1.234,56"),
    // written again whenever the list is shown afresh.
    void setFooter(QLabel *footer, std::function<QString()> text);
    // A click on a heading orders the list by that column; a second click reverses it.
    // The highlighted row stays on its record. The order holds across reopening.
    void sortByColumn(int column, Qt::SortOrder order);

signals:
    void rowClicked();

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void keyReleaseEvent(QKeyEvent *e) override;

private:
    void clickCurrent();
    void headingClicked(int column);
    // The chosen order applied to the rows as read; false when they could not be read.
    bool applySort();
    void updateFooter();

    FbDataset &m_dataset;
    DatasetModel *m_model;
    QStringList m_sizedFor; // the columns the widths were computed for
    int m_keyRow = -1;      // the row a key press acted on
    bool m_pickList = false;
    bool m_sizedWithRows = false; // and whether there were rows to measure
    QString m_sortColumn;         // empty: the order of the select
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    QStringList m_leading;
    QLabel *m_footer = nullptr;
    std::function<QString()> m_footerText;
};
