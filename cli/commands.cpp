/*
 * Runs the commands that act on the installation as a whole (setting it up, copying and restoring
 * the database, its connection line, its upgrade) and gives the other commands their shared steps.
 * A command that works on stored data goes through connectInstalled, which opens the session on
 * the caller's DataModule; outputAllowed can then compare an output path with that database.
 * Backup and restore also need the account from the settings, which serviceTarget adds. Helpers
 * tell the reason for a failure on err and return false, and the command turns that into an exit
 * code.
 */
#include "commands.h"

#include "output.h"

#include "connectionfile.h"
#include "databasecopy.h"
#include "fb/fbdatabase.h"
#include "datamodule.h"
#include "installation.h"
#include "installpaths.h"
#include "outputguard.h"
#include "settings.h"
#include "session.h"
#include "startup.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QFile>

namespace cli {

namespace {

// s is assigned only once the whole file has been read; on an error it keeps what it held and the
// reason is on err.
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

bool writeTelematic(const f24online::Result &file, const QString &path, const QString &written, QTextStream &err)
{
    // A form that could not be built stops here, before path is touched, so a file already there
    // stays as it was.
    if (!file.ok()) {
        err << file.error << "\n";
        return false;
    }
    QString error;
    if (!f24online::writeFile(path, file.bytes, &error)) {
        err << error << "\n";
        return false;
    }
    err << written << ": " << QDir::toNativeSeparators(path) << "\n";
    return true;
}

bool f24Layout(const QString &drive, const QString &option, f24online::Layout *layout, QTextStream &err)
{
    // Null, not empty, means the option was not given: a caller without the option must pass
    // QString(). The name must be one layoutNamed knows, because its result is dereferenced
    // without a test.
    if (!option.isNull()) {
        // Checked with the other options, before anything runs.
        *layout = *f24online::layoutNamed(option);
        return true;
    }
    // A layout name in the settings that layoutNamed does not know gives A, without a message;
    // only settings that can't be read make this fail.
    Settings s;
    if (!loadSettings(drive, &s, err))
        return false;
    *layout = f24online::layoutNamed(s.f24Layout).value_or(f24online::Layout::A);
    return true;
}

int init(const QString &drive, QTextStream &err)
{
    return installation::init(drive, err) ? 0 : 1;
}

bool outputAllowed(const QString &drive, const DataModule &data, const QString &path, QTextStream &err,
                   const QStringList &inputs)
{
    // The database name comes from data, so callers connect first and ask this before they write
    // anything. An empty reason means the path is allowed.
    const QString why = outputguard::refusal(path, drive, data.db.databaseName(), inputs);
    if (why.isEmpty())
        return true;
    err << why << "\n";
    return false;
}

bool connectInstalled(const QString &drive, DataModule &data, QTextStream &err)
{
    // session::open receives only data, so the drive has to be in it before the call.
    data.drive = drive;
    try {
        // A notice is not a failure: it is told on err and the command goes on.
        if (const QString notice = session::open(data, session::ConnectionFile::MustExist); !notice.isEmpty())
            err << notice << "\n";
    } catch (const session::Failure &f) {
        session::report(f, err);
        return false;
    }
    return true;
}

namespace {

// The database and the account, for the services: connected, so a wrong line or
// password is said before anything is written.
bool serviceTarget(const QString &drive, DataModule &data, fbservice::Account *account, QTextStream &err)
{
    Settings s;
    // Settings come first, then the connection; account is filled only when both succeeded, so a
    // caller must not use it after false.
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

// Makes the copy by one of two routes: to the path given with --out, or, without it, under today's
// date with the number of days to keep taken from the settings. Both use the database name of the
// open session and give back the path written.
int backup(const QString &drive, const Options &options, QTextStream &out, QTextStream &err)
{
    DataModule data;
    fbservice::Account account;
    if (!serviceTarget(drive, data, &account, err))
        return 1;
    const QString connection = data.db.databaseName();
    try {
        QString path;
        if (options.has(QStringLiteral("--out"))) {
            // A server writes a path on its own machine, as given; here, a full path.
            path = databasecopy::copyTo(connection, options.value(QStringLiteral("--out")), account);
        } else {
            path = databasecopy::copy(connection, account, QDate::currentDate(), data.settings.backupKeepDays);
        }
        // The path goes alone to standard output, so a script can read it; the sentence for the
        // user goes to err.
        output::record(out, {QDir::toNativeSeparators(path)});
        err << "Copia scritta: " << QDir::toNativeSeparators(path) << "\n";
        return 0;
    } catch (const databasecopy::Failed &f) {
        err << f.text() << "\n";
    } catch (const DbError &e) {
        err << "Copia non riuscita:\n" << e.text() << "\n";
    }
    return 1;
}

OptionRules restoreOptions()
{
    OptionRules rules;
    rules.valued = QStringList{QStringLiteral("--from")};
    return rules;
}

// Restores over a database that opens, or, when a local one can't be opened because its file is
// unusable, puts the copy in its place. The second route is tried only after the normal connection
// has failed.
int restore(const QString &drive, const Options &options, QTextStream &err)
{
    if (!options.has(QStringLiteral("--from"))) {
        err << "Manca --from.\nUso: versia-cli restore --from FILE\n";
        return 2;
    }
    DataModule data;
    fbservice::Account account;
    QString refused;
    // The reason for a failed connection is held back here: it is shown only if the route for an
    // unusable file does not take over.
    QTextStream refusal(&refused);
    if (!serviceTarget(drive, data, &account, refusal)) {
        refusal.flush();
        // A database file this PC can't open at all: the proven copy takes its place.
        Settings s;
        QString connection;
        QTextStream quiet(&connection);
        if (loadSettings(drive, &s, quiet)) {
            try {
                connection = connectionfile::readExisting(installpaths::connectionFile(drive));
            } catch (const connectionfile::FileError &) {
                connection.clear();
            }
        }
        // Only a database opened as a file of this PC can be replaced this way; a line in server
        // form goes straight to the held-back message.
        if (!connection.isEmpty() && !FbDatabase::isServerForm(connection)) {
            FbDatabase probe;
            probe.setDatabaseName(connection);
            probe.setCredentials(s.dbUser, s.dbPassword);
            try {
                // serviceTarget left only a text, so the connection is tried again to get the
                // DbError that isUnusableFile judges. If it opens this time, or fails for another
                // reason such as a wrong password, nothing is replaced and the first message is
                // shown.
                probe.connect();
            } catch (const DbError &e) {
                if (session::isUnusableFile(e, connection)) {
                    try {
                        const QString kept = databasecopy::restoreOverUnusable(
                            QFileInfo(options.value(QStringLiteral("--from"))).absoluteFilePath(), connection,
                            {s.dbUser, s.dbPassword});
                        err << "Ripristino effettuato al posto di un database inutilizzabile.";
                        if (!kept.isEmpty())
                            err << " Il file di prima è conservato in " << QDir::toNativeSeparators(kept) << ".";
                        err << "\n";
                        return 0;
                    } catch (const databasecopy::Failed &f) {
                        err << f.text() << "\n";
                        return 1;
                    }
                }
            }
        }
        err << refused;
        return 1;
    }
    QString file = options.value(QStringLiteral("--from"));
    // Through a server the path names a file on the server's machine and stays as typed;
    // completing it with this PC's current folder would point elsewhere.
    if (!FbDatabase::isServerForm(data.db.databaseName()))
        file = QFileInfo(file).absoluteFilePath();
    try {
        // The session is still open at the call. The callback lets databasecopy::restore choose
        // the moment when it is closed.
        const QString before = databasecopy::restore(file, data.db, account, [&data] { data.disconnect(); });
        err << "Ripristino effettuato. Il database di prima è salvato in " << QDir::toNativeSeparators(before) << "\n";
        return 0;
    } catch (const databasecopy::Failed &f) {
        err << f.text() << "\n";
        return 1;
    }
}

// Takes the account from the settings and the database from the connection file, without a
// DataModule, and hands both to the service.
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
    // readExisting gives an empty line when there is no file, and throws for a file it can't read.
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
    // No minimum is set, because connection() without a word shows the current line.
    rules.maxWords = 1;
    return rules;
}

// Shows or rewrites the line without opening the database, so it works before the server can be
// reached.
int connection(const QString &drive, const Options &options, QTextStream &out, QTextStream &err)
{
    const QString path = installpaths::connectionFile(drive);
    try {
        if (options.words().isEmpty()) {
            const QString line = connectionfile::readExisting(path);
            if (line.isEmpty()) {
                err << "File di connessione assente: " << QDir::toNativeSeparators(path) << "\n";
                return 1;
            }
            output::record(out, {line});
            return 0;
        }
        // An argument of spaces only becomes empty here and is a usage error, like an address that
        // serverLine turns down with an empty result; failures on the file or folder give 1
        // instead.
        const QString typed = options.words().first().trimmed();
        if (typed.isEmpty()) {
            err << "Indirizzo del server non indicato.\n";
            return 2;
        }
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
        // The folder is in place by now: mkpath also returns true for one that already exists.
        connectionfile::rewrite(path, line);
        err << "File di connessione scritto: " << QDir::toNativeSeparators(path) << " (" << line << ")\n";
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
    return installation::upgrade(data, err) ? 0 : 1;
}

} // namespace cli
