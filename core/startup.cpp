/*
 * Carries the program's start from the installation folder to the menu configuration, with one
 * DataModule passed through the steps. locateInstallation() comes before connect(), because
 * session::open() needs the drive it sets; upgrade() and readConfiguration() then work on the open
 * connection. Failures caught here are shown once and become false, so the caller only has to
 * stop.
 */
#include "startup.h"

#include "formats.h"
#include "installpaths.h"
#include "schemaupgrade.h"
#include "session.h"
#include "settings.h"

void StartupSequence::fixDateFormat(const QString &userShortDateFormat)
{
    formats::setDateFormat(formats::effectiveDateFormat(userShortDateFormat));
}

void StartupSequence::locateInstallation(const QString &executableDir)
{
    m_dm.drive = installpaths::computeDrive(executableDir);
}

bool StartupSequence::connect()
{
    try {
        if (const QString notice = session::open(m_dm, session::ConnectionFile::WrittenWhenMissing); !notice.isEmpty())
            m_dialogs.information(notice);
    } catch (const session::Failure &f) {
        m_dialogs.error(f.text());
        return false;
    }
    return true;
}

QString StartupSequence::connectionFailedText(const DbError &e, const QString &connection, int timeoutSeconds)
{
    return session::connectionFailedText(e, connection, timeoutSeconds);
}

bool StartupSequence::upgrade()
{
    try {
        // Only DbError becomes a message here; another exception goes on to the caller.
        SchemaUpgrade(m_dm).run();
    } catch (const DbError &e) {
        m_dialogs.error(e.text());
        return false;
    }
    return true;
}

bool StartupSequence::readConfiguration(menuconfig::ModelMenus *models, menuconfig::Source *source)
{
    try {
        // The dataset is closed before its select changes, and stays open after a successful read.
        // If opening fails, neither output has been touched.
        m_dm.t_ente.close();
        m_dm.t_ente.setSelectText(QStringLiteral("select * from ente"));
        m_dm.t_ente.open();
        *models = menuconfig::modelMenusFor(m_dm.t_ente.value(QStringLiteral("ep_ici")), *models);
        *source = menuconfig::sourceFor(m_dm.t_ente.value(QStringLiteral("interfaccia")));
    } catch (const DbError &e) {
        m_dialogs.error(e.text());
        return false;
    }
    return true;
}
