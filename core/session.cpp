/*
 * Turns a workstation's files into an open database connection, or into one Failure whose text the
 * user can act on. open() reads the settings and the connection file, mends an interrupted restore
 * if the database is local, connects, then turns away a schema newer than this program knows.
 * Errors from these steps are rethrown as Failure, so callers have one type to catch. dm.drive
 * must be set beforehand, since both file paths come from it. The wording of a failed connection
 * is chosen from the engine's error codes, shared by connect(), connectionFailedText() and
 * isUnusableFile().
 */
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
#include <QFileInfo>
#include <QTextStream>

namespace session {

namespace {

// Firebird's isc_shutdown: the database is shut down.
constexpr qint64 kShutdown = 335544528;
// What the engine says of a database file it can't use: I/O error, the open of it, a
// short read ("file size is less than expected"; a failed read on Windows), not a
// database, no right to write.
constexpr qint64 kIoError = 335544344;
constexpr qint64 kIoOpen = 335544734;
constexpr qint64 kShortRead = 335544382;
constexpr qint64 kReadFailed = 335544736; // how Windows' engine says the same
constexpr qint64 kNotADatabase = 335544323;
constexpr qint64 kNoWriteRight = 335544352;

// The database file's own trouble in the clerk's words, with what to do; empty when it is
// not one of them.
QString fileProblem(const DbError &e, const QString &connection)
{
    // A server's connection string is shown as it stands; only a local path gets the system's own
    // separators.
    const bool server = FbDatabase::isServerForm(connection);
    const QString path = server ? connection : QDir::toNativeSeparators(connection);
    const QString cnt = QDir::toNativeSeparators(QStringLiteral("Sys/F24.cnt"));
    const QString restore =
        QStringLiteral("rimettere l'ultima copia della cartella Backup con \"versia-cli restore --from FILE\"");
    if (e.hasCode(kNotADatabase))
        return QStringLiteral("Il file %1 non è un database di VERSIA, o è danneggiato: controllare il file di connessione "
                              "(%3) oppure %2.")
            .arg(path, restore, cnt);
    // Tested before the I/O error, because isUnusableFile() has to tell this case, where the file
    // may be sound, from a damaged one.
    if (e.hasCode(kNoWriteRight))
        return QStringLiteral("Il database %1 non si può modificare (file in sola lettura o di un altro utente): dare a "
                              "questo utente il permesso di scrittura sul file e sulla sua cartella.")
            .arg(path);
    // The cases below are told apart only within an I/O error: a short read code without it gives
    // an empty text.
    if (!e.hasCode(kIoError))
        return QString();
    if (e.hasCode(kShortRead) || e.hasCode(kReadFailed))
        return QStringLiteral("Il file del database %1 è vuoto o troncato (una copia interrotta, un disco pieno?): %2.")
            .arg(path, restore);
    // Existence can be checked only for a file on this PC; a server's path means nothing to the
    // local file system. A local file that exists but can't be opened falls through to the empty
    // text, and connect() then passes on the engine's own words.
    if (e.hasCode(kIoOpen) && !server && !QFileInfo::exists(connection))
        return QStringLiteral("Il file del database %1 non esiste: controllare il file di connessione (%3) "
                              "oppure %2.")
            .arg(path, restore, cnt);
    return QString();
}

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
    // An equal or older version passes: bringing an old one up to date is the upgrade's work. With
    // latest 12, a stored 13 is refused and a stored 11 goes on.
    if (stored > upgrade.latestVersion()) {
        // Closed before the throw, so a caller that catches the Failure is not left holding a
        // connection to a database this program must not touch.
        dm.disconnect();
        throw Failure(SchemaUpgrade::newerSchemaText(stored));
    }
}

} // namespace

QString open(DataModule &dm, ConnectionFile file)
{
    Settings settings;
    QString connection;
    // The Failure for a missing connection file, thrown inside this block, passes both handlers
    // untouched: it derives from VersiaError directly, not from Settings::Error.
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
    // Must come before connect(): the database file has to be whole again before the engine opens
    // it. For a server's database there is no local file to mend, so the notice stays empty.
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
    // Any earlier connection is closed first, so the name, account and timeout set below belong to
    // the connection about to be made.
    dm.disconnect();
    dm.settings = settings;
    dm.db.setDatabaseName(connection);
    dm.db.setCredentials(settings.dbUser, settings.dbPassword);
    dm.db.setConnectTimeout(settings.connectTimeout);
    try {
        // Lives inside the try block, so it has ended before the handler builds the Failure and
        // before a caller shows a message box.
        BusyScope busy;
        dm.db.connect();
    } catch (const DbError &e) {
        // The server's own words say nothing more when the reason is already given.
        const bool explained = e.isDatabaseInUse() || e.isNoAnswer() || !fileProblem(e, connection).isEmpty();
        // The shutdown case is not counted as explained, so its Failure carries the engine's words
        // as detail as well as the advice in the text.
        throw Failure(connectionFailedText(e, connection, settings.connectTimeout), explained ? QString() : e.text());
    }
}

bool isUnusableFile(const DbError &e, const QString &connection)
{
    // A missing write permission is left out: the file itself may be good, and replacing it would
    // not help.
    return !FbDatabase::isServerForm(connection) && !e.hasCode(kNoWriteRight) && !fileProblem(e, connection).isEmpty();
}

QString connectionFailedText(const DbError &e, const QString &connection, int timeoutSeconds)
{
    QString text = QStringLiteral("Connessione al database fallita!");
    // The order decides which reason wins when an error fits several: in use, then the file's own
    // trouble, then a shutdown, then no answer. When none fits, only the first line is returned.
    if (e.isDatabaseInUse()) {
        text += QStringLiteral("\nIl database %1 è già in uso da VERSIA o da un altro programma: chiuderlo e "
                               "riprovare. Più postazioni che usano lo stesso database devono passare dal "
                               "server Firebird.")
                    .arg(connection);
    } else if (const QString problem = fileProblem(e, connection); !problem.isEmpty()) {
        text += QLatin1Char('\n') + problem;
    } else if (e.hasCode(kShutdown)) {
        text += QStringLiteral("\nIl database è fermo per un ripristino in corso su un'altra postazione: riprovare tra "
                               "qualche minuto. Se nessun ripristino è in corso (uno interrotto lo lascia fermo), "
                               "l'amministratore lo rimette in linea con \"versia-cli online\".");
    } else if (e.isNoAnswer()) {
        // Keeps what stands before the first colon: "srv:/dati/versia.fdb" is shown as "srv". With
        // no colon the index is -1 and left() gives the whole string.
        const int colon = connection.indexOf(QLatin1Char(':'));
        const QString wait = timeoutSeconds == 1 ? QStringLiteral("1 secondo")
                                                 : QStringLiteral("%1 secondi").arg(timeoutSeconds);
        text += QStringLiteral("\nIl server %1 non ha risposto entro %2: controllare che sia acceso e raggiungibile.")
                    .arg(connection.left(colon), wait);
    }
    return text;
}

} // namespace session
