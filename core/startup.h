#pragma once

#include "datamodule.h"
#include "dialogs.h"
#include "menuconfig.h"

// The steps behind "AVVIA" that need no window: date format, installation
// folder, connection file, connection, upgrade, reading the paying body.
// Each step reports its own failure through the dialogs and answers false.
class StartupSequence
{
public:
    StartupSequence(DataModule &dm, Dialogs &dialogs) : m_dm(dm), m_dialogs(dialogs) {}

    static void fixDateFormat(const QString &userShortDateFormat);
    void locateInstallation(const QString &executableDir);
    // On a first start (see installation::needsSetUp) the folder is made as versia-cli init
    // makes it, and the user told where; a failure is shown and answers false.
    bool prepareInstallation();

    // Settings, connection file (written when missing), connect with the hourglass.
    bool connect();
    // The upgrade; a failing statement goes to the standard error box.
    bool upgrade();
    // Opens t_ente with "select * from ente" and reads the menu configuration.
    bool readConfiguration(menuconfig::ModelMenus *models, menuconfig::Source *source);

    // The text of a failed connection (see session.h).
    static QString connectionFailedText(const DbError &e, const QString &connection, int timeoutSeconds);

private:
    DataModule &m_dm;
    Dialogs &m_dialogs;
};
