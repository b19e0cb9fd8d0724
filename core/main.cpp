/*
 * Starts the program: it installs the dialogs, stops if another instance is running, then builds
 * the windows and the data module, links them and runs the event loop until the menu finishes. The
 * objects are locals of main, so they are destroyed in reverse order of creation.
 */
#include "checkprevious.h"
#include "busy.h"
#include "datamodule.h"
#include "frm_avvia.h"
#include "frm_gestione.h"
#include "frm_menu.h"
#include "frm_tabelle.h"
#include "qtdialogs.h"
#include "raisewindow.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VERSIA"));

    QtDialogs dialogs;
    Dialogs::install(&dialogs);

    bool refused = false;
    try {
        refused = CheckPreviousInstance(0, 1);
    } catch (const std::exception &e) {
        dialogs.error(QString::fromLocal8Bit(e.what()));
        return 1;
    }
    if (refused) {
        dialogs.plain(QStringLiteral("Software già attivo fra le icone in basso a destra vicino all'orologio.\n"
                                     "Cliccare con il tasto sinistro del mouse su tale icona per riaprire il programma."));
        return 0;
    }
    InstallWidgetRaiseHandler();
    // Qt stacks override cursors, so each busy call needs its matching idle call or the wait
    // cursor stays.
    BusyScope::setHandler([](bool busy) {
        if (busy)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    });

    // Created once, in this order, for the whole run.
    frm_avvia avvia;
    frm_menu menu;
    DataModule data;
    // The global is set before the windows below are built and cleared before data is destroyed.
    dm = &data;
    frm_tabelle tabelle(&menu);
    frm_gestione gestione(&menu);
    avvia.setMenu(&menu);
    menu.setWindows(&avvia, &tabelle, &gestione);
    tabelle.setMenu(&menu);

    // The program lives exactly as long as the menu.
    QObject::connect(&menu, &QDialog::finished, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    avvia.show();
    const int rc = app.exec();
    // The database is left while the application object and the windows still exist.
    data.disconnect();
    dm = nullptr;
    return rc;
}
