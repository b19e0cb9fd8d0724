/*
 * Answers the program's dialog requests with Qt's modal boxes: each method blocks until the user
 * responds, then returns the answer as a plain value. They share one helper for the parent, looked
 * up at each call, so a box belongs to the window in use at that moment.
 */
#include "qtdialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace {

// The modal window comes first: a box parented to a window beneath it could open behind it. With
// no active window the result is null and the box has no parent.
QWidget *parentWidget()
{
    if (QWidget *w = QApplication::activeModalWidget())
        return w;
    return QApplication::activeWindow();
}

QMessageBox::Icon qtIcon(Dialogs::Icon icon)
{
    switch (icon) {
    case Dialogs::Icon::Information: return QMessageBox::Information;
    case Dialogs::Icon::Warning: return QMessageBox::Warning;
    case Dialogs::Icon::Error: return QMessageBox::Critical;
    case Dialogs::Icon::Question: return QMessageBox::Question;
    case Dialogs::Icon::None: break;
    }
    return QMessageBox::NoIcon;
}

} // namespace

void QtDialogs::message(const QString &text, Icon icon, const QString &caption)
{
    QMessageBox box(qtIcon(icon), caption.isEmpty() ? defaultCaption(icon) : caption, text, QMessageBox::Ok,
                    parentWidget());
    box.exec();
}

bool QtDialogs::question(const QString &text, const QString &caption, Default def)
{
    QMessageBox box(QMessageBox::Question, caption.isEmpty() ? defaultCaption(Icon::Question) : caption, text,
                    QMessageBox::Yes | QMessageBox::No, parentWidget());
    // S and N answer from the keyboard, as the clerk reads them.
    box.button(QMessageBox::Yes)->setText(QStringLiteral("&Sì"));
    box.button(QMessageBox::No)->setText(QStringLiteral("&No"));
    box.setDefaultButton(def == Default::No ? QMessageBox::No : QMessageBox::Yes);
    // Esc or closing the box counts as No, so only an explicit Sì gives true.
    return box.exec() == QMessageBox::Yes;
}

std::optional<QString> QtDialogs::input(const QString &caption, const QString &prompt, const QString &value)
{
    bool ok = false;
    const QString s = QInputDialog::getText(parentWidget(), caption, prompt, QLineEdit::Normal, value, &ok);
    // Cancelling gives nullopt, while an empty text confirmed with OK comes back as an empty
    // string.
    if (!ok)
        return std::nullopt;
    return s;
}

QString QtDialogs::openFileName(const QString &caption, const QString &dir, const QString &filter)
{
    return QFileDialog::getOpenFileName(parentWidget(), caption, dir, filter);
}

QString QtDialogs::saveFileName(const QString &caption, const QString &proposed, const QString &filter)
{
    return QFileDialog::getSaveFileName(parentWidget(), caption, proposed, filter);
}
