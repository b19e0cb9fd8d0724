#include "datasetgrid.h"

#include "datasetmodel.h"
#include "dbstep.h"
#include "fb/fbdataset.h"
#include "fieldstyle.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>

DatasetGrid::DatasetGrid(FbDataset &dataset, QWidget *parent)
    : QTableView(parent), m_dataset(dataset), m_model(new DatasetModel(dataset, this))
{
    setModel(m_model);
    fieldstyle::dataGrid(this);
    connect(this, &QTableView::clicked, this, &DatasetGrid::clickCurrent);
    horizontalHeader()->setSectionsClickable(true);
    // Shown from the start, on no column: the widths leave room for the arrow a sort adds.
    horizontalHeader()->setSortIndicatorShown(true);
    horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &DatasetGrid::headingClicked);
}

void DatasetGrid::setHeadings(std::function<QString(const QString &column)> heading)
{
    m_model->setHeadings(std::move(heading));
}

void DatasetGrid::setFooter(QLabel *footer, std::function<QString()> text)
{
    m_footer = footer;
    m_footerText = std::move(text);
    updateFooter();
}

void DatasetGrid::updateFooter()
{
    // A list not open says nothing: nothing is asked of a database not connected yet.
    if (m_footer)
        m_footer->setText(m_footerText && m_dataset.isOpen() ? m_footerText() : QString());
}

void DatasetGrid::headingClicked(int column)
{
    const QString name = m_dataset.fieldNames().value(column);
    if (name.isEmpty())
        return;
    const bool again = name.compare(m_sortColumn, Qt::CaseInsensitive) == 0;
    sortByColumn(column, again && m_sortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void DatasetGrid::sortByColumn(int column, Qt::SortOrder order)
{
    m_sortColumn = m_dataset.fieldNames().value(column);
    m_sortOrder = order;
    // The record highlighted before is the one highlighted after: in an editor's list
    // it is the form on screen, the one "Stampa" and "Elimina" act on.
    const QModelIndexList selected = selectionModel() ? selectionModel()->selectedRows() : QModelIndexList();
    const int before = selected.isEmpty() ? -1 : selected.first().row();
    const int current = m_dataset.recNo();
    const std::optional<QVector<int>> moved = m_dataset.isOpen() ? m_dataset.sortBy(column, order == Qt::DescendingOrder)
                                                                 : std::nullopt;
    m_model->reset();
    horizontalHeader()->setSortIndicator(column, order);
    if (!moved)
        return;
    if (before >= 0 && before < moved->size()) {
        selectRow(moved->at(before));
        scrollTo(model()->index(moved->at(before), 0));
    } else {
        clearSelection();
        if (current >= 0)
            m_dataset.setRecNo(moved->at(current));
    }
}

bool DatasetGrid::applySort()
{
    if (m_sortColumn.isEmpty() || !m_dataset.isOpen())
        return true;
    const int column = m_dataset.fieldIndex(m_sortColumn);
    if (column < 0) {
        m_sortColumn.clear();
        horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
        return true;
    }
    horizontalHeader()->setSortIndicator(column, m_sortOrder);
    return m_dataset.sortBy(column, m_sortOrder == Qt::DescendingOrder).has_value();
}

void DatasetGrid::refresh()
{
    // A list reopened comes in the select's order: the user's order is put back, and
    // the current row with it (a page then selects the form it holds).
    applySort();
    m_model->reset();
    updateFooter();
    // Columns are sized when they change, not at every reopen: the widths the user
    // set stay, and reopening a long list after a store stays quick. A keyed list
    // reads rows as they are shown, so it is sized from those alone.
    const QStringList columns = m_dataset.fieldNames();
    if (columns != m_sizedFor || (!m_sizedWithRows && !m_dataset.isEmpty())) {
        horizontalHeader()->setResizeContentsPrecision(m_dataset.isKeyed() ? 0 : 1000);
        resizeColumnsToContents();
        if (columns != m_sizedFor) {
            for (int i = 0; i < m_leading.size(); ++i) {
                const int logical = m_dataset.fieldIndex(m_leading.at(i));
                if (logical >= 0)
                    horizontalHeader()->moveSection(horizontalHeader()->visualIndex(logical), i);
            }
        }
        m_sizedFor = columns;
        m_sizedWithRows = !m_dataset.isEmpty();
    }
    selectRow(m_dataset.recNo());
}

void DatasetGrid::selectRow(int row)
{
    if (row < 0) {
        clearSelection();
        return;
    }
    m_dataset.setRecNo(row);
    QTableView::selectRow(row);
}

void DatasetGrid::showEnd()
{
    clearSelection();
    if (!m_dataset.isOpen() || m_dataset.isEmpty())
        return;
    m_dataset.last();
    const QModelIndex last = model()->index(m_dataset.recNo(), 0);
    selectionModel()->setCurrentIndex(last, QItemSelectionModel::NoUpdate);
    scrollTo(last);
}

bool DatasetGrid::reopen(const QString &select, const QVariantList &params)
{
    const bool ok = dbStep([&] {
        m_dataset.close();
        m_dataset.setSelectText(select);
        m_dataset.open(params);
    });
    refresh();
    return ok;
}

bool DatasetGrid::reopenSame()
{
    const bool ok = dbStep([this] { m_dataset.reopen(); });
    refresh();
    return ok;
}

void DatasetGrid::clickCurrent()
{
    if (!m_dataset.isOpen() || m_dataset.isEmpty())
        return;
    if (currentIndex().isValid())
        m_dataset.setRecNo(currentIndex().row());
    emit rowClicked();
}

namespace {

// Keys that only move the focus or wait for another key: reaching the grid with Tab
// must not load its row over what the user was typing elsewhere. Esc belongs to
// the window (it closes a lookup list, or asks before closing), never to the row.
bool actsAsClick(const QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
    case Qt::Key_AltGr:
        return false;
    default:
        return true;
    }
}

} // namespace

void DatasetGrid::keyPressEvent(QKeyEvent *e)
{
    if (m_pickList) {
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
            clickCurrent();
        else
            QTableView::keyPressEvent(e);
        return;
    }
    QTableView::keyPressEvent(e);
    if (actsAsClick(e)) {
        clickCurrent();
        // Where the row stands once the click was handled (a kept form puts it back).
        m_keyRow = currentIndex().row();
    }
}

void DatasetGrid::keyReleaseEvent(QKeyEvent *e)
{
    QTableView::keyReleaseEvent(e);
    if (m_pickList)
        return;
    // The release of the key just pressed acts only when the row has moved since.
    if (actsAsClick(e) && (e->isAutoRepeat() || currentIndex().row() != m_keyRow))
        clickCurrent();
    m_keyRow = -1;
}
