#include "picklist.h"

#include <QKeyEvent>
#include <QLineEdit>

PickList::PickList(QWidget *parent) : QComboBox(parent)
{
    setEditable(true);
    lineEdit()->setReadOnly(true);
    setInsertPolicy(QComboBox::NoInsert);
}

void PickList::setText(const QString &text)
{
    const int i = findText(text);
    setCurrentIndex(i);
    if (i < 0)
        setEditText(text);
}

void PickList::keyPressEvent(QKeyEvent *e)
{
    // Navigation keys still open and walk the list; characters do nothing.
    if (!e->text().isEmpty() && e->text().at(0).isPrint()) {
        e->accept();
        return;
    }
    QComboBox::keyPressEvent(e);
}
