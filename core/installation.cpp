/*
 * Sets up an installation folder and brings its database up to date. init() goes through settings,
 * folders, connection file and database in a fixed order, keeping what it finds, so a run after an
 * interrupted one carries on from there. A local database is built and upgraded under a temporary
 * name before it takes its final one; a server's is only connected to and upgraded. needsSetUp()
 * judges from the same files and folders whether a first start is due. Failures are written to the
 * stream and returned as false.
 */
#include "installation.h"

#include "connectionfile.h"
#include "databasecopy.h"
#include "datamodule.h"
#include "deliveredschema.h"
#include "filemove.h"
#include "fb/fbdatabase.h"
#include "installpaths.h"
#include "schemaupgrade.h"
#include "session.h"
#include "settings.h"

#include <QDir>
#include <QFile>
#include <QLockFile>

namespace installation {

namespace {

bool connectWith(DataModule &data, const QString &connection, const Settings &s, QTextStream &err)
{
    try {
        // A failed connection becomes text and false here, so callers can chain this with
        // upgrade() and stop at the first failure.
        session::connect(data, connection, s);
    } catch (const session::Failure &f) {
        session::report(f, err);
        return false;
    }
    return true;
}

// The delivered database is built and brought up to date under another name and
// renamed into place only when complete, so a run stopped at any moment leaves no
// half-built database where the programs look for it.
bool buildDatabase(const QString &drive, const Settings &settings, QTextStream &err)
{
    const QString dbPath = installpaths::databaseFile(drive);
    const QString temp = installpaths::databaseBuildFile(drive);
    // Two inits at once must not build into the same file; a killed one's lock is stale.
    QLockFile lock(temp + QStringLiteral(".lock"));
    // Zero turns off expiry by age, so a long build never loses its lock to a waiting run;
    // QLockFile still detects a lock whose process has died.
    lock.setStaleLockTime(0);
    if (!lock.tryLock(5 * 60 * 1000)) {
        err << "Un'altra esecuzione di VERSIA o di versia-cli init sta creando il database "
            << QDir::toNativeSeparators(dbPath) << "; riprovare più tardi." << Qt::endl;
        return false;
    }
    // Never a new database over what a restore killed half-way set aside.
    try {
        // Comes before the test for dbPath, so that the test sees what the recovery left in place.
        if (const QString notice = databasecopy::recoverInterruptedRestore(dbPath); !notice.isEmpty())
            err << notice << Qt::endl;
    } catch (const databasecopy::Failed &f) {
        err << f.text() << Qt::endl;
        return false;
    }
    // Tested with the lock held: a run that waited up to five minutes may find the database the
    // other one has just finished. That counts as success.
    if (QFile::exists(dbPath)) {
        err << "Database già presente: " << QDir::toNativeSeparators(dbPath) << Qt::endl;
        return true;
    }
    // With the lock held, a file under the temporary name cannot belong to another init still
    // building, so it is a leftover to remove.
    if (QFile::exists(temp)) {
        if (!QFile::remove(temp)) {
            err << "Impossibile rimuovere il database incompleto " << QDir::toNativeSeparators(temp) << Qt::endl;
            return false;
        }
        err << "Rimosso il database incompleto di un'esecuzione interrotta: " << QDir::toNativeSeparators(temp)
            << Qt::endl;
    }
    err << "Creazione del database " << QDir::toNativeSeparators(dbPath) << "..." << Qt::endl;
    try {
        deliveredschema::build(temp, settings.dbUser, settings.dbPassword);
    } catch (const DbError &e) {
        err << "Creazione del database fallita:\n" << e.text() << Qt::endl;
        return false;
    } catch (const std::exception &e) {
        err << "Creazione del database fallita:\n" << QString::fromStdString(e.what()) << Qt::endl;
        return false;
    }
    bool upgraded;
    QString upgradeReport; // what a failure has to say; the delivered database needs nothing
    {
        QTextStream report(&upgradeReport);
        // Lives only inside this block, so it is destroyed before the file is renamed or removed;
        // Windows can refuse both on a file held open.
        DataModule data;
        upgraded = connectWith(data, temp, settings, report) && upgrade(data, report);
    }
    if (!upgraded) {
        err << upgradeReport << Qt::flush;
        QFile::remove(temp);
        return false;
    }
    // Never a copy, which could leave a partial file under the final name.
    if (!filemove::replace(temp, dbPath)) {
        err << "Impossibile rinominare " << QDir::toNativeSeparators(temp) << " in " << QDir::toNativeSeparators(dbPath)
            << Qt::endl;
        QFile::remove(temp);
        return false;
    }
    err << "Creato il database " << QDir::toNativeSeparators(dbPath) << Qt::endl;
    return true;
}

} // namespace

bool upgrade(DataModule &data, QTextStream &err)
{
    try {
        SchemaUpgrade upgrade(data);
        const QStringList done = upgrade.run();
        // Schema changes and version statements are counted apart, so "no change needed" is told
        // only when both lists are empty.
        if (done.isEmpty() && upgrade.versionStatements().isEmpty())
            err << "Database aggiornato: nessuna modifica necessaria." << Qt::endl;
        for (const QString &sql : done)
            err << "Eseguito: " << sql << Qt::endl;
        if (!upgrade.versionStatements().isEmpty())
            err << "Versione dello schema del database: " << upgrade.storedVersion() << Qt::endl;
    } catch (const DbError &e) {
        err << "Aggiornamento del database fallito:\n" << e.text() << Qt::endl;
        return false;
    }
    return true;
}

bool init(const QString &drive, QTextStream &err, Outcome *outcome)
{
    const QString settingsPath = installpaths::settingsFile(drive);
    // Noted before anything is written, since it decides below whether the settings file is to be
    // created.
    const bool settingsExisted = QFile::exists(settingsPath);
    Settings settings;
    try {
        settings = Settings::load(settingsPath);
    } catch (const Settings::Error &e) {
        err << e.text() << Qt::endl;
        return false;
    }
    for (const QString &dir : {installpaths::sysDir(drive), installpaths::databaseDir(drive),
                               installpaths::backupDir(drive), installpaths::f24OnlineDir(drive)}) {
        if (QDir(dir).exists())
            continue;
        if (!QDir().mkpath(dir)) {
            err << "Impossibile creare la cartella " << QDir::toNativeSeparators(dir) << Qt::endl;
            return false;
        }
        err << "Creata la cartella " << QDir::toNativeSeparators(dir) << Qt::endl;
    }

    const QString cntPath = installpaths::connectionFile(drive);
    const QString dbPath = installpaths::databaseFile(drive);
    QString connection;
    try {
        // Read before the settings are written, because whether this line names a server decides
        // which key they get.
        connection = connectionfile::readExisting(cntPath);
    } catch (const connectionfile::FileError &e) {
        err << e.text() << Qt::endl;
        return false;
    }
    // A workstation of an office uses the office's database and key: it creates neither.
    const bool onServer = FbDatabase::isServerForm(connection);
    Outcome made;

    if (!settingsExisted) {
        // Must be worked out before buildDatabase(), after which dbPath exists. With no server and
        // no database file, this PC gets a new key and keyToCopy stays false. With a server, or a
        // database already there without its settings, the default key is written and the user is
        // told to copy the right one.
        const bool ownDatabase = !onServer && !QFile::exists(dbPath);
        settings.passwordKey = ownDatabase ? Settings::newKey() : Settings::defaultKey();
        try {
            Settings::createFile(settingsPath, settings.passwordKey);
        } catch (const Settings::Error &e) {
            err << e.text() << Qt::endl;
            return false;
        }
        err << "Scritte le impostazioni " << QDir::toNativeSeparators(settingsPath) << Qt::endl;
        made.keyToCopy = !ownDatabase;
        if (!ownDatabase)
            err << "Copiare in " << settingsPath << " la chiave ([security] key) del posto di lavoro che ha creato "
                   "il database."
                << Qt::endl;
    }

    if (onServer)
        err << "Il file di connessione indica il server (" << connection << "): nessun database locale creato."
            << Qt::endl;
    else if (!buildDatabase(drive, settings, err))
        return false;

    try {
        bool created = false;
        // Comes after the database is in place, so a failed build leaves no new connection file
        // behind. A line already there is kept, and created stays false.
        connection = connectionfile::readOrCreate(cntPath, dbPath, &created);
        if (created)
            err << "Scritto il file di connessione " << QDir::toNativeSeparators(cntPath) << Qt::endl;
    } catch (const connectionfile::FileError &e) {
        err << e.text() << Qt::endl;
        return false;
    }
    made.connection = connection;
    // Filled before connecting, so the caller learns the connection and keyToCopy even when the
    // connection or the upgrade then fails. The earlier failures leave it untouched.
    if (outcome)
        *outcome = made;
    DataModule data;
    if (!connectWith(data, connection, settings, err))
        return false;
    // Covers a server's database and a local one found in place; one just built was already
    // upgraded under its temporary name.
    return upgrade(data, err);
}

bool needsSetUp(const QString &drive)
{
    // The tests go from the plainest case to the narrowest, and the first that matches decides.
    if (!QDir(installpaths::installDir(drive)).exists())
        return true;
    // A set-up stopped half-way: init writes the connection file last, after the database.
    if (!QFile::exists(installpaths::connectionFile(drive)) && !QFile::exists(installpaths::databaseFile(drive)))
        return true;
    // A workstation pointed at the office's server before its first start has only that line.
    if (QFile::exists(installpaths::settingsFile(drive)) || QDir(installpaths::databaseDir(drive)).exists())
        return false;
    try {
        // With neither settings nor a Database folder, only a line naming a server makes this a
        // first start; a local path gives false.
        return FbDatabase::isServerForm(connectionfile::readExisting(installpaths::connectionFile(drive)));
    } catch (const connectionfile::FileError &) {
        return false; // the start says what is wrong with it
    }
}

} // namespace installation
