#include "startup.h"

#include "busy.h"
#include "connectionfile.h"
#include "formats.h"
#include "installpaths.h"
#include "schemaupgrade.h"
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
    Settings settings;
    QString connection;
    try {
        settings = Settings::load(installpaths::settingsFile(m_dm.drive));
        connection = connectionfile::readOrCreate(installpaths::connectionFile(m_dm.drive),
                                                  installpaths::databaseFile(m_dm.drive));
    } catch (const Settings::Error &e) {
        m_dialogs.error(e.text());
        return false;
    } catch (const connectionfile::FileError &e) {
        m_dialogs.error(e.text());
        return false;
    }
    m_dm.disconnect();
    m_dm.settings = settings;
    m_dm.db.setDatabaseName(connection);
    m_dm.db.setCredentials(settings.dbUser, settings.dbPassword);
    m_dm.db.setConnectTimeout(settings.connectTimeout);
    try {
        BusyScope busy;
        m_dm.db.connect();
    } catch (const DbError &e) {
        m_dialogs.error(connectionFailedText(e, connection, settings.connectTimeout));
        return false;
    }
    return true;
}

QString StartupSequence::connectionFailedText(const DbError &e, const QString &connection, int timeoutSeconds)
{
    QString text = QStringLiteral("Connessione al database fallita!");
    if (e.isDatabaseInUse()) {
        text += QStringLiteral("\nIl database %1 è già in uso da VERSIA o da un altro programma: chiuderlo e "
                               "riprovare. Più postazioni che usano lo stesso database devono passare dal "
                               "server Firebird.")
                    .arg(connection);
    } else if (e.isNoAnswer()) {
        const int colon = connection.indexOf(QLatin1Char(':'));
        const QString wait = timeoutSeconds == 1 ? QStringLiteral("1 secondo")
                                                 : QStringLiteral("%1 secondi").arg(timeoutSeconds);
        text += QStringLiteral("\nIl server %1 non ha risposto entro %2: controllare che sia acceso e raggiungibile.")
                    .arg(connection.left(colon), wait);
    }
    return text;
}

bool StartupSequence::upgrade()
{
    try {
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
