/*
 * A line edit whose mask fixes the slashes and accepts digits only.
 */
#include "datemaskedit.h"

DateMaskEdit::DateMaskEdit(QWidget *parent) : QLineEdit(parent)
{
    setInputMask(QStringLiteral("99/99/9999;_"));
}

QString DateMaskEdit::maskText() const
{
    QString s = displayText();
    return s.replace(QLatin1Char('_'), QLatin1Char(' '));
}

void DateMaskEdit::setMaskText(const QString &text)
{
    // Trimming turns the blank mask "  /  /    " into "/  /", hence the shorter literal.
    if (text.trimmed() == QLatin1String("/  /") || text.trimmed().isEmpty()) {
        clear();
        return;
    }
    setText(text);
}
