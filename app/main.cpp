/*
 * Runs the program from command line to exit code. It answers a version request, sets up the
 * application and its dialogs, refuses a second instance, then builds the windows and runs the
 * event loop. Closing the menu queues the quit that ends the loop, after which the database is
 * disconnected.
 */
#include "busy.h"
#include "checkprevious.h"
#include "installpaths.h"
#include "programidentity.h"
#include "programwindows.h"
#include "qtdialogs.h"
#include "raisewindow.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>


int main(int argc, char *argv[])
{
    // Comes before QApplication is built, so this answer needs no display.
    if (answeredVersion(argc, argv, "VERSIA"))
        return 0;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VERSIA"));
    setProgramIdentity(app, QStringLiteral("it.scuola.versia"), QStringLiteral("versia"));

    // Qt's own texts (file dialogs, standard buttons) in Italian.
    QTranslator qtItalian;
    // If the translation can't be loaded, Qt keeps its built-in texts and the program goes on.
    if (qtItalian.load(QStringLiteral("qtbase_it"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtItalian);

    QtDialogs dialogs;
    Dialogs::install(&dialogs);

    bool refused = false;
    try {
        // One VERSIA per user and installation folder.
        refused = CheckPreviousInstance(0, 1, instanceKey(QCoreApplication::applicationFilePath(), currentUser(),
                                                          installpaths::computeDrive(QCoreApplication::applicationDirPath())));
    } catch (const std::exception &e) {
        // A failed check stops the start with code 1, whereas finding another instance exits with
        // 0.
        dialogs.error(QString::fromLocal8Bit(e.what()));
        return 1;
    }
    if (refused) {
        dialogs.plain(QStringLiteral("VERSIA è già aperto in questa sessione: la sua finestra è stata portata in primo "
                                     "piano."));
        return 0;
    }
    InstallWidgetRaiseHandler();
    // Qt stacks override cursors, so every busy call needs its matching idle call to bring the
    // normal pointer back.
    BusyScope::setHandler([](bool busy) {
        if (busy)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    });

    // Created once for the whole run.
    ProgramWindows windows;

    // The program lives exactly as long as the menu.
    QObject::connect(&windows.menu, &QDialog::finished, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    windows.avvia.show();
    const int rc = app.exec();
    windows.data.disconnect();
    return rc;
}
