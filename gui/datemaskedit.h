#pragma once

#include <QLineEdit>

// A date typed into a dd/mm/yyyy mask. maskText() gives the text with blanks
// where nothing was typed, so an empty field reads "  /  /    ".
class DateMaskEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit DateMaskEdit(QWidget *parent = nullptr);
    QString maskText() const;
    void setMaskText(const QString &text); // "" or "  /  /    " clears it
};
