/*
 * Sets up an installation and runs the commands that look after its database: copy, restore,
 * bringing it online, the connection line and the schema upgrade. Commands that need an open
 * database go through connectInstalled, while init and online read the connection file themselves.
 * Lower layers throw; the helpers here turn those exceptions into a message on err and a false,
 * which the commands turn into exit code 1, with 2 kept for wrong usage. Results meant for other
 * programs go to out, everything else to err. In init the order of steps matters: folders,
 * settings with their key, database, connection file, upgrade.
 */
#include "commands.h"

#include "output.h"

#include "connectionfile.h"
#include "databasecopy.h"
#include "fb/fbdatabase.h"
#include "datamodule.h"
#include "deliveredschema.h"
#include "installpaths.h"
#include "schemaupgrade.h"
#include "settings.h"
#include "session.h"
#include "startup.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QLockFile>

#include <cstdio>

namespace cli {

namespace {

// *s is assigned only when loading succeeds, so after a failure it still holds what the caller put
// there. On false the reason is already on err, and callers just return.
bool loadSettings(const QString &drive, Settings *s, QTextStream &err)
{
    try {
        *s = Settings::load(installpaths::settingsFile(drive));
        return true;
    } catch (const Settings::Error &e) {
        err << e.text() << Qt::endl;
        return false;
    }
}

} // namespace

// The build result is looked at before the path is touched, so a form that could not be built
// leaves any earlier file at that path as it was. The caller passes in written, the wording for
// the success message.
bool writeTelematic(const f24online::Result &file, const QString &path, const QString &written, QTextStream &err)
{
    if (!file.ok()) {
        err << file.error << "\n";
        return false;
    }
    QString error;
    if (!f24online::writeFile(path, file.bytes, &error)) {
        err << QStringLiteral("Impossibile scrivere %1: %2").arg(path, error) << "\n";
        return false;
    }
    err << written << ": " << path << "\n";
    return true;
}

bool f24Layout(const QString &drive, const QString &option, f24online::Layout *layout, QTextStream &err)
{
    // A null string means the option was not given; in that case the settings decide.
    if (!option.isNull()) {
        // Checked with the other options, before anything runs.
        *layout = *f24online::layoutNamed(option);
        return true;
    }
    // Unlike the option, the name in the settings has not been checked beforehand, so one that
    // layoutNamed doesn't know falls back to layout A instead of being dereferenced.
    Settings s;
    if (!loadSettings(drive, &s, err))
        return false;
    *layout = f24online::layoutNamed(s.f24Layout).value_or(f24online::Layout::A);
    return true;
}

namespace {

// The detail goes on a line of its own, and only when there is one, so no blank line follows a
// plain message.
void sayFailure(const session::Failure &f, QTextStream &err)
{
    err << f.text() << "\n";
    if (!f.detail.isEmpty())
        err << f.detail << "\n";
    err.flush();
}

// Connects to the given line rather than to the one in the connection file. buildDatabase needs
// this to open the database under its temporary name, before any connection file may exist.
bool connectWith(DataModule &data, const QString &connection, const Settings &s, QTextStream &err)
{
    try {
        session::connect(data, connection, s);
    } catch (const session::Failure &f) {
        sayFailure(f, err);
        return false;
    }
    return true;
}

// Lists each statement executed on err. It is used on a new database, at the end of init and by
// the upgrade command, so it must cope with a database that is already up to date.
bool runUpgrade(DataModule &data, QTextStream &err)
{
    try {
        SchemaUpgrade upgrade(data);
        const QStringList done = upgrade.run();
        // Statements that store the schema version are kept apart from the others. With either
        // list filled the database was changed, so "no change" needs both to be empty.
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

// The delivered database is built and brought up to date under another name and
// renamed into place only when complete, so a run stopped at any moment leaves no
// half-built database where the programs look for it.
bool buildDatabase(const QString &drive, const Settings &settings, QTextStream &err)
{
    const QString dbPath = installpaths::databaseFile(drive);
    const QString temp = installpaths::databaseBuildFile(drive);
    // Two inits at once must not build into the same file; a killed one's lock is stale.
    QLockFile lock(temp + QStringLiteral(".lock"));
    // Zero turns off expiry by age, so a slow build can't lose its lock to a second init. The lock
    // of a process that no longer runs is still taken over.
    lock.setStaleLockTime(0);
    // Waits up to 300,000 ms, five minutes. A second init that gets the lock after the first has
    // finished finds the database in place below and carries on with it.
    if (!lock.tryLock(5 * 60 * 1000)) {
        err << "Un'altra esecuzione di versia-cli init sta creando il database " << dbPath << "; riprovare più tardi."
            << Qt::endl;
        return false;
    }
    // Never a new database over what a restore killed half-way set aside.
    try {
        if (const QString notice = databasecopy::recoverInterruptedRestore(dbPath); !notice.isEmpty())
            err << notice << Qt::endl;
    } catch (const databasecopy::Failed &f) {
        err << f.text() << Qt::endl;
        return false;
    }
    // Tested while holding the lock and after the recovery above, since either another init or the
    // recovery may just have put the file there. An existing database counts as success and is
    // left untouched here.
    if (QFile::exists(dbPath)) {
        err << "Database già presente: " << dbPath << Qt::endl;
        return true;
    }
    // With the lock held no other init can be building, so a file under the temporary name is a
    // leftover. It is removed because the build must start from nothing.
    if (QFile::exists(temp)) {
        if (!QFile::remove(temp)) {
            err << "Impossibile rimuovere il database incompleto " << temp << Qt::endl;
            return false;
        }
        err << "Rimosso il database incompleto di un'esecuzione interrotta: " << temp << Qt::endl;
    }
    err << "Creazione del database " << dbPath << "..." << Qt::endl;
    try {
        // A build that fails here may leave its file behind; the next init removes it through the
        // check above.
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
        // The stream and the DataModule live in this block alone, so both are gone before the
        // report is read and before the file is renamed or removed.
        QTextStream report(&upgradeReport);
        DataModule data;
        upgraded = connectWith(data, temp, settings, report) && runUpgrade(data, report);
    }
    if (!upgraded) {
        // The upgrade's messages are shown only on failure. On success they would speak of a
        // temporary database that the user never sees.
        err << upgradeReport << Qt::flush;
        QFile::remove(temp);
        return false;
    }
    // rename(2) never falls back to copying, which could leave a partial file under the final name.
    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(dbPath).constData()) != 0) {
        err << "Impossibile rinominare " << temp << " in " << dbPath << Qt::endl;
        QFile::remove(temp);
        return false;
    }
    err << "Creato il database " << dbPath << Qt::endl;
    return true;
}

} // namespace

int init(const QString &drive, QTextStream &err)
{
    const QString settingsPath = installpaths::settingsFile(drive);
    // Noted before this run writes anything, because the choice of key below depends on whether
    // the settings file is new.
    const bool settingsExisted = QFile::exists(settingsPath);
    Settings settings;
    if (!loadSettings(drive, &settings, err))
        return 1;
    // Folders come before the files that go into them. Those already there are passed over in
    // silence, so init can be run again on a finished installation.
    for (const QString &dir : {installpaths::sysDir(drive), installpaths::databaseDir(drive),
                               installpaths::backupDir(drive), installpaths::f24OnlineDir(drive)}) {
        if (QDir(dir).exists())
            continue;
        if (!QDir().mkpath(dir)) {
            err << "Impossibile creare la cartella " << dir << Qt::endl;
            return 1;
        }
        err << "Creata la cartella " << dir << Qt::endl;
    }

    const QString cntPath = installpaths::connectionFile(drive);
    const QString dbPath = installpaths::databaseFile(drive);
    QString connection;
    try {
        // The line is only read at this point, to learn whether a server is meant. The file is
        // written further down, once the local database exists, so a failed build leaves no new
        // connection file pointing to nothing.
        connection = connectionfile::readExisting(cntPath);
    } catch (const connectionfile::FileError &e) {
        err << e.text() << Qt::endl;
        return 1;
    }
    // A workstation of an office uses the office's database and key: it creates neither.
    const bool onServer = FbDatabase::isServerForm(connection);

    if (!settingsExisted) {
        // Must be worked out before buildDatabase, after which the file would exist in any case. A
        // new key is made only by the run that is about to create the database; next to an
        // existing or remote one, the default key is written and the user is told to copy the
        // right one.
        const bool ownDatabase = !onServer && !QFile::exists(dbPath);
        settings.passwordKey = ownDatabase ? Settings::newKey() : Settings::defaultKey();
        try {
            // Written before the database is built: if the build then fails, the next init finds
            // these settings and keeps their key instead of making another.
            Settings::createFile(settingsPath, settings.passwordKey);
        } catch (const Settings::Error &e) {
            err << e.text() << Qt::endl;
            return 1;
        }
        err << "Scritte le impostazioni " << settingsPath << Qt::endl;
        if (!ownDatabase)
            err << "Copiare in " << settingsPath << " la chiave ([security] key) del posto di lavoro che ha creato "
                   "il database."
                << Qt::endl;
    }

    if (onServer)
        err << "Il file di connessione indica il server (" << connection << "): nessun database locale creato."
            << Qt::endl;
    else if (!buildDatabase(drive, settings, err))
        return 1;

    try {
        bool created = false;
        // An existing file keeps its line. A new one gets the local database path, and created
        // tells the two cases apart for the message.
        connection = connectionfile::readOrCreate(cntPath, dbPath, &created);
        if (created)
            err << "Scritto il file di connessione " << cntPath << Qt::endl;
    } catch (const connectionfile::FileError &e) {
        err << e.text() << Qt::endl;
        return 1;
    }
    // Connects through the line now in the connection file, as the other commands will, so a wrong
    // line shows up during init. With a server, this is where the office's database is upgraded.
    DataModule data;
    if (!connectWith(data, connection, settings, err))
        return 1;
    return runUpgrade(data, err) ? 0 : 1;
}

bool connectInstalled(const QString &drive, DataModule &data, QTextStream &err)
{
    // Set before session::open, which is given no drive of its own and has just the DataModule to
    // go by.
    data.drive = drive;
    try {
        if (const QString notice = session::open(data, session::ConnectionFile::MustExist); !notice.isEmpty())
            err << notice << "\n";
    } catch (const session::Failure &f) {
        sayFailure(f, err);
        return false;
    }
    return true;
}

namespace {

// The database and the account, for the services: connected, so a wrong line or
// password is said before anything is written.
bool serviceTarget(const QString &drive, DataModule &data, fbservice::Account *account, QTextStream &err)
{
    // The account is read from the settings separately, because the services take a user and
    // password of their own beside the open connection.
    Settings s;
    if (!loadSettings(drive, &s, err) || !connectInstalled(drive, data, err))
        return false;
    *account = {s.dbUser, s.dbPassword};
    return true;
}

} // namespace

OptionRules backupOptions()
{
    OptionRules rules;
    rules.valued = QStringList{QStringLiteral("--out")};
    return rules;
}

// The path of the copy is the only thing written to out, so a script can capture it; messages go
// to err. Both kinds of failure end in exit code 1.
int backup(const QString &drive, const Options &options, QTextStream &out, QTextStream &err)
{
    DataModule data;
    fbservice::Account account;
    if (!serviceTarget(drive, data, &account, err))
        return 1;
    // Taken from the open connection, so the copy is made of the very database that was just
    // reached.
    const QString connection = data.db.databaseName();
    try {
        QString path;
        if (options.has(QStringLiteral("--out"))) {
            // A server writes a path on its own machine, as given; here, a full path.
            path = databasecopy::copyTo(connection, options.value(QStringLiteral("--out")), account);
        } else {
            // Without --out, the name and place are left to databasecopy, which gets today's date
            // for it.
            path = databasecopy::copy(connection, account, QDate::currentDate());
        }
        output::record(out, {path});
        err << "Copia scritta: " << path << "\n";
        return 0;
    } catch (const databasecopy::Failed &f) {
        err << f.text() << "\n";
    } catch (const DbError &e) {
        err << "Copia non riuscita:\n" << e.text() << "\n";
    }
    return 1;
}

// The rules let --from carry a value but don't make it compulsory; restore checks for it.
OptionRules restoreOptions()
{
    OptionRules rules;
    rules.valued = QStringList{QStringLiteral("--from")};
    return rules;
}

// A missing --from is answered with the usage and exit code 2 before any connection is made.
int restore(const QString &drive, const Options &options, QTextStream &err)
{
    if (!options.has(QStringLiteral("--from"))) {
        err << "Manca --from.\nUso: versia-cli restore --from FILE\n";
        return 2;
    }
    DataModule data;
    fbservice::Account account;
    if (!serviceTarget(drive, data, &account, err))
        return 1;
    // For a local database a relative path is completed from the current folder: copie/a.fbk typed
    // in /home/u becomes /home/u/copie/a.fbk. With a server the path belongs to the server's
    // machine, so completing it here would spoil it.
    QString file = options.value(QStringLiteral("--from"));
    if (!FbDatabase::isServerForm(data.db.databaseName()))
        file = QFileInfo(file).absoluteFilePath();
    try {
        // The restore gets a callback to close this command's own connection when it needs the
        // database free. The lambda holds data by reference, which is sound because data outlives
        // the call.
        const QString before = databasecopy::restore(file, data.db, account, [&data] { data.disconnect(); });
        err << "Ripristino effettuato. Il database di prima è salvato in " << before << "\n";
        return 0;
    } catch (const databasecopy::Failed &f) {
        err << f.text() << "\n";
        return 1;
    }
}

// Doesn't go through connectInstalled: a database that is shut down may refuse ordinary
// connections, so the line and the account go straight to the service.
int online(const QString &drive, QTextStream &err)
{
    Settings s;
    if (!loadSettings(drive, &s, err))
        return 1;
    QString connection;
    try {
        connection = connectionfile::readExisting(installpaths::connectionFile(drive));
    } catch (const connectionfile::FileError &e) {
        err << e.text() << "\n";
        return 1;
    }
    // readExisting gives an empty line for a missing file instead of throwing, so this case needs
    // its own test.
    if (connection.isEmpty()) {
        err << "File di connessione mancante: " << installpaths::connectionFile(drive) << "\n";
        return 1;
    }
    try {
        fbservice::bringOnline(connection, {s.dbUser, s.dbPassword});
    } catch (const DbError &e) {
        err << "Il database non si può rimettere in linea:\n" << e.text() << "\n";
        return 1;
    }
    err << "Database in linea: " << connection << "\n";
    return 0;
}

OptionRules connectionOptions()
{
    OptionRules rules;
    rules.maxWords = 1;
    return rules;
}

// Without a word it prints the stored line on out; with one it replaces the line. It doesn't
// connect, so a well-formed address is stored even if no server answers there. Exit code 2 is for
// an address that can't be used, 1 for a missing file or one that can't be read or written.
int connection(const QString &drive, const Options &options, QTextStream &out, QTextStream &err)
{
    const QString path = installpaths::connectionFile(drive);
    try {
        if (options.words().isEmpty()) {
            const QString line = connectionfile::readExisting(path);
            if (line.isEmpty()) {
                err << "File di connessione assente: " << path << "\n";
                return 1;
            }
            output::record(out, {line});
            return 0;
        }
        // Trimmed first, so an argument made of blanks alone counts as no address.
        const QString typed = options.words().first().trimmed();
        if (typed.isEmpty()) {
            err << "Indirizzo del server non indicato.\n";
            return 2;
        }
        // The address is turned into a line before the folder or the file is touched, so a
        // rejected one changes nothing on disk.
        const QString line = connectionfile::serverLine(typed, installpaths::databaseFile(drive));
        if (line.isEmpty()) {
            err << "Indirizzo del server non valido: " << typed << " (SERVER, SERVER:PERCORSO o un percorso di questo PC)\n";
            return 2;
        }
        // A workstation set up for an office's server before anything else: its folder first.
        if (!QDir().mkpath(installpaths::sysDir(drive))) {
            err << "Impossibile creare la cartella " << installpaths::sysDir(drive) << "\n";
            return 1;
        }
        connectionfile::rewrite(path, line);
        err << "File di connessione scritto: " << path << " (" << line << ")\n";
        return 0;
    } catch (const connectionfile::FileError &e) {
        err << e.text() << "\n";
        return 1;
    }
}

int upgrade(const QString &drive, QTextStream &err)
{
    DataModule data;
    if (!connectInstalled(drive, data, err))
        return 1;
    return runUpgrade(data, err) ? 0 : 1;
}

} // namespace cli
