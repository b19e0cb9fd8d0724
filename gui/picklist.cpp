#include "picklist.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QWheelEvent>

PickList::PickList(QWidget *parent) : QComboBox(parent)
{
    setEditable(true);
    lineEdit()->setReadOnly(true);
    setInsertPolicy(QComboBox::NoInsert);
    setFocusPolicy(Qt::StrongFocus);
    lineEdit()->installEventFilter(this);
}

void PickList::wheelEvent(QWheelEvent *e)
{
    // Scrolling a page of lists must not change the list under the pointer.
    if (!hasFocus()) {
        e->ignore();
        return;
    }
    QComboBox::wheelEvent(e);
}

bool PickList::eventFilter(QObject *watched, QEvent *e)
{
    // A click on the text opens the list, as on the arrow: nothing can be typed there.
    if (watched == lineEdit() && (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick))
        return true;
    if (watched == lineEdit() && e->type() == QEvent::MouseButtonRelease) {
        setFocus(Qt::MouseFocusReason);
        showPopup();
        return true;
    }
    return QComboBox::eventFilter(watched, e);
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
