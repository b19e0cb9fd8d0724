#include "session.h"

#include "busy.h"
#include "connectionfile.h"
#include "databasecopy.h"
#include "datamodule.h"
#include "installpaths.h"
#include "schemaupgrade.h"
#include "settings.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

namespace session {

namespace {

// Firebird's isc_shutdown: the database is shut down.
constexpr qint64 kShutdown = 335544528;

// Every command and the window stop at a database of a later release, not only the upgrade.
void refuseNewerSchema(DataModule &dm)
{
    SchemaUpgrade upgrade(dm);
    int stored = 0;
    try {
        stored = upgrade.storedVersion();
    } catch (const DbError &) {
        return; // unreadable: the upgrade says why
    }
    if (stored > upgrade.latestVersion()) {
        dm.disconnect();
        throw Failure(SchemaUpgrade::newerSchemaText(stored));
    }
}

} // namespace

QString open(DataModule &dm, ConnectionFile file)
{
    Settings settings;
    QString connection;
    try {
        settings = Settings::load(installpaths::settingsFile(dm.drive));
        const QString path = installpaths::connectionFile(dm.drive);
        if (file == ConnectionFile::MustExist) {
            if (!QFile::exists(path))
                throw Failure(QStringLiteral("File di connessione mancante: ") + QDir::toNativeSeparators(path));
            connection = connectionfile::readExisting(path);
        } else {
            connection = connectionfile::readOrCreate(path, installpaths::databaseFile(dm.drive));
        }
    } catch (const Settings::Error &e) {
        throw Failure(e.text());
    } catch (const connectionfile::FileError &e) {
        throw Failure(e.text());
    }
    QString notice;
    if (!FbDatabase::isServerForm(connection)) {
        try {
            notice = databasecopy::recoverInterruptedRestore(connection);
        } catch (const databasecopy::Failed &f) {
            throw Failure(f.text());
        }
        databasecopy::tightenCopies(databasecopy::backupDir(connection));
    }
    connect(dm, connection, settings);
    refuseNewerSchema(dm);
    return notice;
}

void report(const Failure &f, QTextStream &out)
{
    out << f.text() << "\n";
    if (!f.detail.isEmpty())
        out << f.detail << "\n";
    out.flush();
}

void connect(DataModule &dm, const QString &connection, const Settings &settings)
{
    dm.disconnect();
    dm.settings = settings;
    dm.db.setDatabaseName(connection);
    dm.db.setCredentials(settings.dbUser, settings.dbPassword);
    dm.db.setConnectTimeout(settings.connectTimeout);
    try {
        BusyScope busy;
        dm.db.connect();
    } catch (const DbError &e) {
        // The server's own words say nothing more when the reason is already given.
        const bool explained = e.isDatabaseInUse() || e.isNoAnswer();
        throw Failure(connectionFailedText(e, connection, settings.connectTimeout), explained ? QString() : e.text());
    }
}

QString connectionFailedText(const DbError &e, const QString &connection, int timeoutSeconds)
{
    QString text = QStringLiteral("Connessione al database fallita!");
    if (e.isDatabaseInUse()) {
        text += QStringLiteral("\nIl database %1 è già in uso da VERSIA o da un altro programma: chiuderlo e "
                               "riprovare. Più postazioni che usano lo stesso database devono passare dal "
                               "server Firebird.")
                    .arg(connection);
    } else if (e.hasCode(kShutdown)) {
        text += QStringLiteral("\nIl database è fermo per un ripristino in corso su un'altra postazione: riprovare tra "
                               "qualche minuto. Se nessun ripristino è in corso (uno interrotto lo lascia fermo), "
                               "l'amministratore lo rimette in linea con \"versia-cli online\".");
    } else if (e.isNoAnswer()) {
        const int colon = connection.indexOf(QLatin1Char(':'));
        const QString wait = timeoutSeconds == 1 ? QStringLiteral("1 secondo")
                                                 : QStringLiteral("%1 secondi").arg(timeoutSeconds);
        text += QStringLiteral("\nIl server %1 non ha risposto entro %2: controllare che sia acceso e raggiungibile.")
                    .arg(connection.left(colon), wait);
    }
    return text;
}

} // namespace session
