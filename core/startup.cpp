/*
 * Carries out the program's start one step at a time, each returning false after showing its own
 * error, so the caller can stop there. The steps share the data module: locateInstallation() sets
 * its drive, from which the later steps find their files, and connect() opens the database that
 * upgrade() and readConfiguration() work on. They must therefore run in that order.
 */
#include "startup.h"

#include "busy.h"
#include "fb/fbdatabase.h"
#include "formats.h"
#include "installation.h"
#include "installpaths.h"
#include "schemaupgrade.h"
#include "session.h"
#include "settings.h"

#include <QDir>
#include <QTextStream>

void StartupSequence::fixDateFormat(const QString &userShortDateFormat)
{
    formats::setDateFormat(formats::effectiveDateFormat(userShortDateFormat));
}

void StartupSequence::locateInstallation(const QString &executableDir)
{
    m_dm.drive = installpaths::computeDrive(executableDir);
}

bool StartupSequence::prepareInstallation()
{
    if (!installation::needsSetUp(m_dm.drive))
        return true;
    QString report;
    installation::Outcome made;
    bool ok;
    {
        // The inner block ends the hourglass before any dialog opens, on success and on failure
        // alike.
        BusyScope busy;
        QTextStream stream(&report);
        ok = installation::init(m_dm.drive, stream, &made);
    }
    const QString folder = QDir::toNativeSeparators(installpaths::installDir(m_dm.drive));
    // What init() wrote to the stream is shown only here; after a success the user gets the
    // shorter text built below.
    if (!ok) {
        m_dialogs.error(QStringLiteral("Preparazione della cartella dei dati %1 non riuscita:\n").arg(QDir::toNativeSeparators(folder))
                        + report.trimmed());
        return false;
    }
    QString text = QStringLiteral("Prima apertura di VERSIA su questo computer: creata la cartella dei dati %1").arg(QDir::toNativeSeparators(folder));
    if (FbDatabase::isServerForm(made.connection))
        text += QStringLiteral("; il database è quello del server (%1).").arg(made.connection);
    else
        text += QStringLiteral(" con il database %1.").arg(QDir::toNativeSeparators(made.connection));
    if (made.keyToCopy)
        text += QStringLiteral("\nCopiare in %1 la chiave ([security] key) del posto di lavoro che ha creato il database.")
                    .arg(QDir::toNativeSeparators(installpaths::settingsFile(m_dm.drive)));
    m_dialogs.information(text);
    return true;
}

bool StartupSequence::connect()
{
    try {
        // The notice tells of a mended restore and appears once the connection stands; it does not
        // stop the start.
        if (const QString notice = session::open(m_dm, session::ConnectionFile::WrittenWhenMissing); !notice.isEmpty())
            m_dialogs.information(notice);
    } catch (const session::Failure &f) {
        // Only the text is shown: the server's own words in f.detail are left to the command
        // line's report().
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
        // Closed first, so that a repeated call runs the select afresh instead of keeping rows
        // already read. If the select fails, both outputs keep what they held; *models is also an
        // input, handed to modelMenusFor() as the present state.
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
