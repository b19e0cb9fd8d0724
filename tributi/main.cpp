// Vozorod: the tax-code list in the notification area, for pasting tags into payment orders.

#include "frm_tributi.h"
#include "installpaths.h"
#include "programidentity.h"
#include "qtdialogs.h"
#include "raisewindow.h"

#include <QApplication>
#include <QSystemTrayIcon>

int main(int argc, char *argv[])
{
    if (answeredVersion(argc, argv, "Vozorod"))
        return 0;
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    setProgramIdentity(app, QStringLiteral("it.scuola.vozorod"), QStringLiteral("vozorod"));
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
        dialogs.plain(QStringLiteral("Software già attivo fra le icone in basso a destra vicino all'orologio"));
        return 0;
    }
    InstallWidgetRaiseHandler();

    const QString drive = installpaths::computeDrive(QCoreApplication::applicationDirPath());
    frm_tributi window(installpaths::vozorodList(drive), QCoreApplication::applicationFilePath());
    // Only the icon at start; where there is no notification area, the window itself.
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        window.show();
    const int code = app.exec();
    Dialogs::install(nullptr);
    return code;
}
