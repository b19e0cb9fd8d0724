#include "databasecopy.h"

#include "fb/dberror.h"
#include "fb/fbdatabase.h"
#include "unitofwork.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace databasecopy {

namespace {

QString hostOf(const QString &connection)
{
    return FbDatabase::isServerForm(connection) ? connection.left(connection.indexOf(QLatin1Char(':')) + 1) : QString();
}

// A sibling of the live database, in the same connection form.
QString beside(const QString &connection, const QString &name)
{
    return hostOf(connection) + QFileInfo(databasePath(connection)).dir().filePath(name);
}

void dropDatabase(const QString &connection, const fbservice::Account &account)
{
    FbDatabase d;
    d.setDatabaseName(connection);
    d.setCredentials(account.user, account.password);
    try {
        d.connect();
        d.dropDatabase();
    } catch (const DbError &) {
        // Not there, or not ours to drop: nothing was built on it.
    }
}

} // namespace

QString databasePath(const QString &connection)
{
    return FbDatabase::isServerForm(connection) ? connection.mid(connection.indexOf(QLatin1Char(':')) + 1) : connection;
}

QString backupDir(const QString &connection)
{
    QDir dir = QFileInfo(databasePath(connection)).dir();
    dir.cdUp();
    return dir.filePath(QStringLiteral("Backup"));
}

QString backupFile(const QString &connection, const QDate &day)
{
    return backupDir(connection) + QLatin1Char('/') + day.toString(QStringLiteral("dd-MM-yyyy")) + QStringLiteral(".copia");
}

QString copy(const QString &connection, const fbservice::Account &account, const QDate &day)
{
    // On this PC the folder is made when missing; a server's is the server's to have.
    if (!FbDatabase::isServerForm(connection))
        QDir().mkpath(backupDir(connection));
    const QString file = backupFile(connection, day);
    try {
        fbservice::backup(connection, file, account);
    } catch (const DbError &e) {
        throw Failed(QStringLiteral("Copia non riuscita:\n") + e.text());
    }
    return file;
}

QString restore(const QString &backup, FbDatabase &db, const fbservice::Account &account,
                const std::function<void()> &close)
{
    const QString live = db.databaseName();
    const bool server = FbDatabase::isServerForm(live);
    // Siblings and backups are placed by the database's own folder: an alias or a
    // relative path would put them wherever the server happens to run.
    if (!QDir::isAbsolutePath(databasePath(live)) && !databasePath(live).startsWith(QLatin1Char('/')))
        throw Failed(QStringLiteral("Il file di connessione non indica il percorso completo del database (%1): "
                                    "ripristino non possibile.")
                         .arg(live));
    const QString check = beside(live, QStringLiteral("F24.ripristino.FDB"));

    // 1. The chosen file rebuilt into a database of its own: proof it is a good backup.
    dropDatabase(check, account);
    if (!server)
        QFile::remove(databasePath(check));
    try {
        fbservice::restore(backup, check, false, account);
    } catch (const DbError &e) {
        dropDatabase(check, account);
        throw Failed(QStringLiteral("Il file scelto non si può ripristinare: il database in uso non è stato toccato.\n")
                     + e.text());
    }
    // A good backup of something else is no archive of this program.
    try {
        FbDatabase restored;
        restored.setDatabaseName(check);
        restored.setCredentials(account.user, account.password);
        restored.connect();
        UnitOfWork work(restored);
        const int tables = work.rows(QStringLiteral("select count(*) as n from rdb$relations where rdb$relation_name "
                                                    "in ('ENTE', 'MODALITA', 'COMUNI', 'F24', 'F24_EP')"))
                               .first()
                               .value(QStringLiteral("n"))
                               .toInt();
        work.commit();
        if (tables != 5)
            throw Failed(QStringLiteral("Il file scelto è una copia di un altro database, non dell'archivio di VERSIA: "
                                        "il database in uso non è stato toccato."));
    } catch (const DbError &e) {
        dropDatabase(check, account);
        throw Failed(e.text());
    } catch (const Failed &) {
        dropDatabase(check, account);
        throw;
    }

    // 2. Nobody else at work on the live database.
    if (server) {
        int others = 0;
        try {
            UnitOfWork work(db);
            others = work.rows(QStringLiteral("select count(*) as n from mon$attachments where "
                                              "mon$attachment_id <> current_connection and mon$system_flag = 0"))
                         .first()
                         .value(QStringLiteral("n"))
                         .toInt();
        } catch (const DbError &e) {
            dropDatabase(check, account);
            throw Failed(e.text());
        }
        if (others > 0) {
            dropDatabase(check, account);
            throw Failed(QStringLiteral("Altre %1 postazioni sono collegate al database: chiuderle e riprovare. "
                                        "Il database non è stato toccato.")
                             .arg(others));
        }
    }

    // 3. A copy of the live data as it is now, in case the chosen file was the wrong one.
    const QString before = backupDir(live) + QStringLiteral("/prima-del-ripristino-")
                           + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss")) + QStringLiteral(".copia");
    try {
        if (!server)
            QDir().mkpath(backupDir(live));
        fbservice::backup(live, before, account);
    } catch (const DbError &e) {
        dropDatabase(check, account);
        throw Failed(QStringLiteral("Copia del database in uso non riuscita: ripristino annullato.\n") + e.text());
    }

    // 4. The restored database in place of the live one.
    close();
    if (server) {
        try {
            fbservice::restore(backup, live, true, account);
        } catch (const DbError &e) {
            throw Failed(QStringLiteral("Ripristino non riuscito:\n") + e.text()
                         + QStringLiteral("\nIl database in uso è salvato in ") + before);
        }
        dropDatabase(check, account);
        return before;
    }
    const QString livePath = databasePath(live);
    // A name of its own: a leftover of an earlier attempt is never overwritten.
    const QString aside = livePath + QStringLiteral(".sostituito-")
                          + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss-zzz"));
    if (!QFile::rename(livePath, aside))
        throw Failed(QStringLiteral("Il database in uso non si può sostituire (è aperto da un altro programma?): "
                                    "resta quello di prima."));
    if (!QFile::rename(databasePath(check), livePath)) {
        if (QFile::rename(aside, livePath))
            throw Failed(QStringLiteral("Il database ripristinato non si può mettere al suo posto: resta quello di prima."));
        throw Failed(QStringLiteral("Il database ripristinato non si può mettere al suo posto, e quello di prima è rimasto "
                                    "in %1 (copia anche in %2): avvisare il servizio assistenza.")
                         .arg(aside, before));
    }
    QFile::remove(aside);
    return before;
}

} // namespace databasecopy
