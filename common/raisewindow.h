/*
 * Shows the program's own windows when a refused instance asks; the handle passed in is ignored,
 * as Qt's window lists supply the targets.
 */
#pragma once

// Only for the programs: the common library itself stays free of QtWidgets.

#include "checkprevious.h"

#include <QApplication>
#include <QWidget>

inline void InstallWidgetRaiseHandler()
{
    SetRaiseHandler([](quint32) {
        QWidgetList targets;
        // A modal dialog blocks input to the others, so it alone is raised.
        if (QWidget *modal = QApplication::activeModalWidget()) {
            targets << modal;
        } else {
            const QWidgetList all = QApplication::topLevelWidgets();
            for (QWidget *w : all)
                if (w->isVisible())
                    targets << w;
        }
        for (QWidget *w : std::as_const(targets)) {
            if (w->isMinimized())
                w->showNormal();
            w->raise();
            w->activateWindow();
        }
    });
}
