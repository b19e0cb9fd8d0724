#include "datasetgrid.h"

#include "datasetmodel.h"
#include "dbstep.h"
#include "fb/fbdataset.h"
#include "fieldstyle.h"

#include <QHeaderView>
#include <QKeyEvent>

DatasetGrid::DatasetGrid(FbDataset &dataset, QWidget *parent)
    : QTableView(parent), m_dataset(dataset), m_model(new DatasetModel(dataset, this))
{
    setModel(m_model);
    fieldstyle::dataGrid(this);
    connect(this, &QTableView::clicked, this, &DatasetGrid::clickCurrent);
}

void DatasetGrid::refresh()
{
    m_model->reset();
    // Columns are sized when they change, not at every reopen: the widths the user
    // set stay, and reopening a long list after a store stays quick. A keyed list
    // reads rows as they are shown, so it is sized from those alone.
    const QStringList columns = m_dataset.fieldNames();
    if (columns != m_sizedFor || (!m_sizedWithRows && !m_dataset.isEmpty())) {
        horizontalHeader()->setResizeContentsPrecision(m_dataset.isKeyed() ? 0 : 1000);
        resizeColumnsToContents();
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
