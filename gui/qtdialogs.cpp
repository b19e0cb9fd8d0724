/*
 * Answers the program's messages, questions, text requests and file choices with Qt's modal
 * dialogs. Each call builds its dialog over the window in use, blocks until the user closes it and
 * returns the answer as a plain value. Messages and questions also pass through a sizing step
 * before they are shown, so that a long text can't make the box outgrow the screen.
 */
#include "qtdialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

namespace {

// The active modal window comes first, so a dialog opened from another dialog stays above it. With
// no active window the result is null and the dialog has no parent.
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

// A text taller than the screen (a list of thousands of orders) would push the buttons
// off it: it scrolls in a box that fits, the buttons below it. A question shows its end,
// where it asks.
void fitToScreen(QMessageBox &box, bool showEnd)
{
    auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    auto *grid = qobject_cast<QGridLayout *>(box.layout());
    const QScreen *screen = box.screen() ? box.screen() : QGuiApplication::primaryScreen();
    if (!label || !grid || !screen)
        return;
    const QRect available = screen->availableGeometry();
    // Two thirds of the screen, at most 640: a screen 900 wide gives 600, one 1920 wide gives 640.
    // The text may take half the available height before it has to scroll.
    const int width = qMin(available.width() * 2 / 3, 640);
    const int limit = available.height() / 2;
    // Without word wrap the label has no height that depends on its width, and the test below
    // would not work.
    label->setWordWrap(true);
    if (label->heightForWidth(width) <= limit)
        return;
    int row = 0, column = 0, rows = 1, columns = 1;
    // The label's cell is read while it is still in the grid, because the scroll area must take
    // over the same cell and span.
    grid->getItemPosition(grid->indexOf(label), &row, &column, &rows, &columns);
    grid->removeWidget(label);
    auto *area = new QScrollArea(&box);
    area->setObjectName(QStringLiteral("scr_testo"));
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setWidget(label);
    // The scroll bar's width is added to the text's, so the text keeps the width it was measured
    // for.
    area->setFixedSize(width + area->verticalScrollBar()->sizeHint().width(), limit);
    grid->addWidget(area, row, column, rows, columns);
    // The bar's range is known only once the box is laid out, so the jump to the end waits for the
    // first range change. It happens once: later changes leave the user's scrolling alone.
    if (showEnd) {
        QScrollBar *bar = area->verticalScrollBar();
        QObject::connect(bar, &QScrollBar::rangeChanged, bar, [bar](int, int max) { bar->setValue(max); },
                         Qt::SingleShotConnection);
    }
}

} // namespace

void QtDialogs::message(const QString &text, Icon icon, const QString &caption)
{
    QMessageBox box(qtIcon(icon), caption.isEmpty() ? defaultCaption(icon) : caption, text, QMessageBox::Ok,
                    parentWidget());
    fitToScreen(box, false);
    box.exec();
}

bool QtDialogs::question(const QString &text, const QString &caption, Default def)
{
    QMessageBox box(QMessageBox::Question, caption.isEmpty() ? defaultCaption(Icon::Question) : caption, text,
                    QMessageBox::Yes | QMessageBox::No, parentWidget());
    // S and N answer from the keyboard, as the clerk reads them.
    box.button(QMessageBox::Yes)->setText(QStringLiteral("&Sì"));
    box.button(QMessageBox::No)->setText(QStringLiteral("&No"));
    // The default button is the one Enter presses.
    box.setDefaultButton(def == Default::No ? QMessageBox::No : QMessageBox::Yes);
    fitToScreen(box, true);
    return box.exec() == QMessageBox::Yes;
}

std::optional<QString> QtDialogs::input(const QString &caption, const QString &prompt, const QString &value)
{
    // The flag tells a cancelled dialog (no value) from an empty text that was confirmed (an empty
    // string).
    bool ok = false;
    const QString s = QInputDialog::getText(parentWidget(), caption, prompt, QLineEdit::Normal, value, &ok);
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
