#include "fieldstyle.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>
#include <QTimer>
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

namespace {

class WheelOnlyWithFocus : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        auto *w = static_cast<QWidget *>(watched);
        // The wheel goes on to what holds the list: the page scrolls, the list keeps its value.
        if (e->type() == QEvent::Wheel && !w->hasFocus()) {
            if (w->parentWidget())
                QCoreApplication::sendEvent(w->parentWidget(), e);
            return true;
        }
        return QObject::eventFilter(watched, e);
    }
};

} // namespace

void fieldstyle::offeredList(QComboBox *list)
{
    list->setInsertPolicy(QComboBox::NoInsert);
    list->setFocusPolicy(Qt::StrongFocus);
    list->installEventFilter(new WheelOnlyWithFocus(list));
}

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

namespace {

// The keypad's decimal key gives the decimal comma, whatever the keyboard layout.
class KeypadComma : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (e->type() != QEvent::KeyPress)
            return false;
        auto *k = static_cast<QKeyEvent *>(e);
        if (!(k->modifiers() & Qt::KeypadModifier) || (k->key() != Qt::Key_Period && k->key() != Qt::Key_Comma))
            return false;
        QKeyEvent comma(QEvent::KeyPress, Qt::Key_Comma, k->modifiers() & ~Qt::KeypadModifier, QStringLiteral(","));
        QCoreApplication::sendEvent(watched, &comma);
        return true;
    }
};

} // namespace

namespace {

// Entering an amount by Tab or by a click selects it: what is typed replaces it, never
// joins the 0 the field shows. Deferred: a click places the cursor after the focus.
class SelectOnEntry : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn) {
            auto *edit = static_cast<QLineEdit *>(watched);
            QTimer::singleShot(0, edit, [edit] {
                if (edit->hasFocus())
                    edit->selectAll();
            });
        }
        return false;
    }
};

} // namespace

void fieldstyle::amount(QLineEdit *edit)
{
    edit->setAlignment(Qt::AlignRight);
    edit->installEventFilter(new SelectOnEntry(edit));
    // The recomputation puts 0 back into an emptied amount at once: selected, the next key
    // typed replaces it (typing 57 after emptying the field gives 57, not 507 or 570).
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit](const QString &text) {
        if (edit->hasFocus() && text == QLatin1String("0") && !edit->isUndoAvailable())
            edit->selectAll();
    });
    // Italian: "," for the decimals (two at most, whole cents), "." between thousands.
    edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9.]*(,[0-9]{0,2})?")), edit));
    edit->installEventFilter(new KeypadComma(edit));
    // One or two digits after a point can't be thousands: the point was meant as the decimal
    // comma ("12.5" is 12,5), and it becomes one when the field is left.
    QObject::connect(edit, &QLineEdit::editingFinished, edit, [edit] {
        static const QRegularExpression pointAsComma(QStringLiteral("^-?[0-9]+\\.[0-9]{1,2}$"));
        if (!pointAsComma.match(edit->text()).hasMatch())
            return;
        const QString fixed = QString(edit->text()).replace(QLatin1Char('.'), QLatin1Char(','));
        edit->setText(fixed);
        emit edit->textEdited(fixed); // the form follows, as if typed
    });
}

void fieldstyle::fitWidth(QLineEdit *edit, int characters)
{
    edit->setMaximumWidth(edit->fontMetrics().horizontalAdvance(QString(qMax(characters, 2), QLatin1Char('0'))) + 16);
}

void fieldstyle::total(QLineEdit *edit)
{
    edit->setAlignment(Qt::AlignRight);
    edit->setStyleSheet(QStringLiteral("color: red;"));
}

void fieldstyle::selectProposed(QWidget *field)
{
    if (auto *edit = qobject_cast<QLineEdit *>(field)) {
        edit->selectAll();
        QTimer::singleShot(0, edit, [edit] {
            if (edit->hasFocus())
                edit->selectAll();
        });
    }
}

void fieldstyle::heading(QLabel *label)
{
    QFont f = label->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() + 1);
    label->setFont(f);
}
