#include "fieldstyle.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QRegularExpressionValidator>

namespace fieldstyle {

void upperCase(QLineEdit *edit)
{
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString &t) {
        const QString up = t.toUpper();
        if (up == t)
            return;
        const int pos = edit->cursorPosition();
        edit->setText(up);
        edit->setCursorPosition(pos);
    });
}

void required(QWidget *w)
{
    w->setStyleSheet(QStringLiteral("background-color: #ffffc0;"));
}

void digitsOnly(QLineEdit *edit)
{
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
}

} // namespace fieldstyle

void fieldstyle::dataGrid(QTableView *grid)
{
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setWordWrap(false);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    grid->horizontalHeader()->setStretchLastSection(true);
}

void fieldstyle::amount(QLineEdit *edit)
{
    edit->setAlignment(Qt::AlignRight);
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]*[,.]?[0-9]*")), edit));
}

void fieldstyle::total(QLineEdit *edit)
{
    edit->setAlignment(Qt::AlignRight);
    edit->setStyleSheet(QStringLiteral("color: red;"));
}
