/*
 * Sizes the dialog before it is shown, then blocks in exec and hands back its result code.
 */
#include "modalwindow.h"

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>

int execMaximized(QDialog *window)
{
    if (QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen())
        window->setGeometry(screen->availableGeometry());
    window->setWindowState(window->windowState() | Qt::WindowMaximized);
    return window->exec();
}
