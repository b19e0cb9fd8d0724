#pragma once

#include <QComboBox>

// A drop-down whose value is only picked from its list: typed keys are ignored.
// Its text may still be set by the program to a value outside the list (a stored
// value that the list no longer offers) or to nothing.
class PickList : public QComboBox
{
    Q_OBJECT
public:
    explicit PickList(QWidget *parent = nullptr);
    void setText(const QString &text);
    QString text() const { return currentText(); }

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;
};
