#include "databasecopy.h"

#include "datamodule.h"
#include "deliveredschema.h"
#include "filemove.h"
#include "fb/dberror.h"
#include "fb/fbdatabase.h"
#include "schemaupgrade.h"
#include "unitofwork.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QThread>
#include <QTime>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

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

void connectTo(FbDatabase &d, const QString &connection, const fbservice::Account &account)
{
    d.setDatabaseName(connection);
    d.setCredentials(account.user, account.password);
    d.connect();
}

void dropDatabase(const QString &connection, const fbservice::Account &account)
{
    FbDatabase d;
    try {
        connectTo(d, connection, account);
        d.dropDatabase();
    } catch (const DbError &) {
        // Not there, or not ours to drop: nothing was built on it.
    }
}

// The restore service's own end: a backup cut short stops before it, and the engine
// does not count that as a failure.
QString restoreOutputProblem(const QStringList &lines)
{
    QStringList errors;
    bool finished = false;
    for (const QString &l : lines) {
        if (l.contains(QLatin1String("finishing, closing, and going home")))
            finished = true;
        if (l.contains(QLatin1String("ERROR"), Qt::CaseInsensitive))
            errors << l.trimmed();
    }
    if (!errors.isEmpty())
        return errors.join(QLatin1Char('\n'));
    if (!finished)
        return QStringLiteral("la copia finisce prima del previsto (file incompleto o troncato).");
    return QString();
}

// What the restored database lacks to be this release's archive, or an empty text:
// brought up to date as any older database is, then every table and trigger of the
// current schema there, each numbering at or above the highest id, every page read.
QString restoredProblem(const QString &check, const fbservice::Account &account)
{
    {
        DataModule dm;
        connectTo(dm.db, check, account);
        try {
            SchemaUpgrade(dm).run();
        } catch (const DbError &e) {
            return QStringLiteral("aggiornamento della copia non riuscito: ") + e.text();
        }
        const deliveredschema::Objects current = deliveredschema::objects();
        UnitOfWork work(dm.db);
        QSet<QString> present;
        for (const QVariantMap &r : work.rows(QStringLiteral("select trim(rdb$relation_name) as n from rdb$relations "
                                                             "where coalesce(rdb$system_flag, 0) = 0")))
            present << r.value(QStringLiteral("n")).toString();
        for (const QVariantMap &r : work.rows(QStringLiteral("select trim(rdb$trigger_name) as n from rdb$triggers "
                                                             "where coalesce(rdb$system_flag, 0) = 0 and "
                                                             "coalesce(rdb$trigger_inactive, 0) = 0")))
            present << r.value(QStringLiteral("n")).toString();
        QStringList missing;
        for (const QString &name : current.tables + current.triggers)
            if (!present.contains(name))
                missing << name;
        if (!missing.isEmpty())
            return QStringLiteral("mancano %1.").arg(missing.join(QStringLiteral(", ")));
        // Names from the program's own schema, never typed text.
        for (const auto &[table, sequence] : current.numbering) {
            const QVariantMap r = work.rows(QStringLiteral("select (select coalesce(max(id), 0) from %1) as top, "
                                                           "gen_id(%2, 0) as gen from rdb$database")
                                                .arg(table, sequence))
                                      .first();
            if (r.value(QStringLiteral("gen")).toLongLong() < r.value(QStringLiteral("top")).toLongLong())
                return QStringLiteral("la numerazione di %1 è indietro rispetto ai dati.").arg(table);
        }
        work.commit();
    }
    QStringList errors;
    bool finished = false;
    for (const QString &l : fbservice::validate(check, account)) {
        if (l.contains(QLatin1String("Validation finished")))
            finished = true;
        if (l.contains(QLatin1String("Error"), Qt::CaseInsensitive))
            errors << l.trimmed();
    }
    if (!errors.isEmpty())
        return QStringLiteral("pagine danneggiate:\n") + errors.join(QLatin1Char('\n'));
    if (!finished)
        return QStringLiteral("verifica delle pagine non completata.");
    return QString();
}

// The database takes everybody: not shut down in any mode.
bool isOnline(const QString &connection, const fbservice::Account &account)
{
    try {
        FbDatabase d;
        connectTo(d, connection, account);
        UnitOfWork work(d);
        const bool online = work.rows(QStringLiteral("select mon$shutdown_mode as m from mon$database"))
                                .first()
                                .value(QStringLiteral("m"))
                                .toInt()
                            == 0;
        work.commit();
        return online;
    } catch (const DbError &) {
        return false;
    }
}

// Work in the one attachment "single" shutdown allows, taken as soon as it is free (a
// workstation that slipped in may be storing a form): while it lasts nobody else gets
// in. False when it stays taken.
bool inTheOnlyAttachment(const QString &connection, const fbservice::Account &account,
                         const std::function<void(UnitOfWork &)> &work)
{
    for (int attempt = 0; attempt < 50; ++attempt) {
        FbDatabase d;
        try {
            connectTo(d, connection, account);
        } catch (const DbError &) {
            QThread::msleep(100);
            continue;
        }
        UnitOfWork w(d);
        work(w);
        w.commit();
        return true;
    }
    return false;
}

qint64 nextTransaction(UnitOfWork &work)
{
    return work.rows(QStringLiteral("select mon$next_transaction as n from mon$database"))
        .first()
        .value(QStringLiteral("n"))
        .toLongLong();
}

// A table with a row written by a transaction numbered from `from` on.
QString writtenSince(UnitOfWork &work, qint64 from)
{
    for (const QVariantMap &r : work.rows(QStringLiteral("select trim(rdb$relation_name) as n from rdb$relations "
                                                         "where coalesce(rdb$system_flag, 0) = 0 and "
                                                         "rdb$view_blr is null"))) {
        const QString table = r.value(QStringLiteral("n")).toString();
        // A name from the catalog, quoted as one.
        const QString quoted = QLatin1Char('"') + QString(table).replace(QLatin1Char('"'), QStringLiteral("\"\""))
                               + QLatin1Char('"');
        if (!work.rows(QStringLiteral("select first 1 1 as x from %1 where rdb$record_version >= ?").arg(quoted),
                       {from})
                 .isEmpty())
            return table;
    }
    return QString();
}

bool inside(const QString &file, const QString &dir)
{
    const QString d = QFileInfo(dir).canonicalFilePath();
    QFileInfo f(file);
    const QString parent = QFileInfo(f.absolutePath()).canonicalFilePath();
    return !d.isEmpty() && (parent == d || parent.startsWith(d + QLatin1Char('/')));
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

namespace {

constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner;

// A name of its own for a copy made now: a second copy of the day never replaces the first.
QString newBackupFile(const QString &connection, const QDate &day)
{
    const QString base = backupDir(connection) + QLatin1Char('/') + day.toString(QStringLiteral("dd-MM-yyyy"))
                         + QTime::currentTime().toString(QStringLiteral("-hhmmss"));
    QString file = base + QStringLiteral(".copia");
    for (int n = 2; QFileInfo::exists(file) || QFileInfo::exists(file + QStringLiteral(".parziale")); ++n)
        file = base + QStringLiteral("-%1.copia").arg(n);
    return file;
}

} // namespace

void pruneCopies(const QString &folder, const QDate &today, int keepDays)
{
    static const QRegularExpression own(QStringLiteral("^(\\d\\d)-(\\d\\d)-(\\d{4})(-\\d{6}(-\\d+)?)?\\.copia$"));
    struct Copy {
        QDate day;
        QString name;
    };
    QList<Copy> older;
    const QDate first = today.addDays(-(keepDays - 1));
    // What a copy killed half-way left: this process holds the database, so no copy is under way.
    for (const QFileInfo &f : QDir(folder).entryInfoList({QStringLiteral("*.copia.parziale")}, QDir::Files))
        if (own.match(f.completeBaseName()).hasMatch())
            QFile::remove(f.filePath());
    for (const QFileInfo &f : QDir(folder).entryInfoList({QStringLiteral("*.copia")}, QDir::Files)) {
        const auto m = own.match(f.fileName());
        const QDate day = m.hasMatch() ? QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt())
                                       : QDate();
        if (day.isValid() && day < first)
            older << Copy{day, f.fileName()};
    }
    // Of each earlier month, the last copy stays: the later day, and on one day the later
    // name (a time after none, "-2" after the time alone).
    const auto later = [](const Copy &a, const Copy &b) {
        if (a.day != b.day)
            return a.day > b.day;
        if (a.name.length() != b.name.length())
            return a.name.length() > b.name.length();
        return a.name > b.name;
    };
    QHash<int, Copy> lastOfMonth;
    for (const Copy &c : std::as_const(older)) {
        const int month = c.day.year() * 12 + c.day.month();
        const auto it = lastOfMonth.constFind(month);
        if (it == lastOfMonth.constEnd() || later(c, *it))
            lastOfMonth.insert(month, c);
    }
    for (const Copy &c : std::as_const(older))
        if (lastOfMonth.value(c.day.year() * 12 + c.day.month()).name != c.name)
            QFile::remove(QDir(folder).filePath(c.name));
}

void tightenCopies(const QString &folder)
{
#ifdef Q_OS_UNIX
    for (const QFileInfo &f :
         QDir(folder).entryInfoList({QStringLiteral("*.copia"), QStringLiteral("*.copia.parziale")}, QDir::Files))
        if (f.isFile() && f.ownerId() == ::getuid()
            && f.permissions() != (kOwnerOnly | QFile::ReadUser | QFile::WriteUser))
            QFile::setPermissions(f.filePath(), kOwnerOnly);
#else
    Q_UNUSED(folder);
#endif
}

QString copy(const QString &connection, const fbservice::Account &account, const QDate &day, int keepDays)
{
    // A server's copy is on its disk, beyond renaming: each gets a name of its own.
    if (FbDatabase::isServerForm(connection)) {
        const QString file = backupDir(connection) + QLatin1Char('/') + day.toString(QStringLiteral("dd-MM-yyyy"))
                             + QTime::currentTime().toString(QStringLiteral("-hhmmss-zzz")) + QStringLiteral(".copia");
        try {
            fbservice::backup(connection, file, account);
        } catch (const DbError &e) {
            throw Failed(QStringLiteral("Copia non riuscita:\n") + e.text());
        }
        return file;
    }
    // On this PC the folder is made when missing.
    QDir().mkpath(backupDir(connection));
    const QString file = copyTo(connection, newBackupFile(connection, day), account);
    pruneCopies(backupDir(connection), day, keepDays);
    return file;
}

QString copyTo(const QString &connection, const QString &target, const fbservice::Account &account)
{
    if (FbDatabase::isServerForm(connection)) {
        if (target == databasePath(connection))
            throw Failed(QStringLiteral("La copia non può sostituire il database in uso: scegliere un altro file."));
        try {
            fbservice::backup(connection, target, account);
        } catch (const DbError &e) {
            throw Failed(QStringLiteral("Copia non riuscita:\n") + e.text());
        }
        return target;
    }
    const QString file = QFileInfo(target).absoluteFilePath();
    const QString live = databasePath(connection);
    QDir install = QFileInfo(live).dir();
    install.cdUp();
    if (filemove::sameFile(file, live) || QFileInfo(file).absoluteFilePath() == QFileInfo(live).absoluteFilePath()
        || inside(file, QFileInfo(live).absolutePath()) || inside(file, install.filePath(QStringLiteral("Sys"))))
        throw Failed(QStringLiteral("La copia non si può scrivere in %1: è il database in uso o una cartella del "
                                    "programma (Sys, Database). Scegliere un altro file.")
                         .arg(QDir::toNativeSeparators(file)));
    // Written under another name and renamed when whole: a copy stopped half-way
    // never replaces the earlier one.
    const QString partial = file + QStringLiteral(".parziale");
    QFile::remove(partial);
    try {
        fbservice::backup(connection, partial, account);
    } catch (const DbError &e) {
        QFile::remove(partial);
        throw Failed(QStringLiteral("Copia non riuscita:\n") + e.text());
    }
    // The paying body's tax code and bank account: for the owner's eyes only.
    QFile::setPermissions(partial, kOwnerOnly);
    if (!filemove::replace(partial, file)) {
        QFile::remove(partial);
        throw Failed(QStringLiteral("Copia non riuscita: il file %1 non si può scrivere.").arg(QDir::toNativeSeparators(file)));
    }
    return file;
}

QString recoverInterruptedRestore(const QString &livePath)
{
    if (QFile::exists(livePath))
        return QString();
    const QFileInfo live(livePath);
    QStringList aside = live.dir().entryList({live.fileName() + QStringLiteral(".sostituito-*")}, QDir::Files,
                                             QDir::Name);
    if (aside.isEmpty())
        return QString();
    // The newest: the one the interrupted restore took away.
    const QString back = live.dir().filePath(aside.last());
    if (!filemove::replace(back, livePath))
        throw Failed(QStringLiteral("Un ripristino interrotto ha lasciato il database fuori posto, in %1: rinominarlo "
                                    "in %2 o avvisare il servizio assistenza.")
                         .arg(QDir::toNativeSeparators(back), QDir::toNativeSeparators(livePath)));
    return QStringLiteral("Un ripristino era stato interrotto: il database di prima è stato rimesso al suo posto. "
                          "Ripetere il ripristino se serve.");
}

namespace {

// The chosen file rebuilt into check, a database of its own: proof it is a good and whole
// backup of this program's archive. Throws Failed (check dropped again) when it is not.
void proveBackup(const QString &backup, const QString &check, bool server, const fbservice::Account &account)
{
    dropDatabase(check, account);
    if (!server)
        QFile::remove(databasePath(check));
    QStringList output;
    try {
        output = fbservice::restore(backup, check, false, account);
    } catch (const DbError &e) {
        dropDatabase(check, account);
        throw Failed(QStringLiteral("Il file scelto non si può ripristinare: il database in uso non è stato toccato.\n")
                     + e.text());
    }
    if (const QString problem = restoreOutputProblem(output); !problem.isEmpty()) {
        dropDatabase(check, account);
        throw Failed(QStringLiteral("Il file scelto non si può ripristinare: il database in uso non è stato toccato.\n")
                     + problem);
    }
    // A good backup of something else is no archive of this program.
    try {
        FbDatabase restored;
        connectTo(restored, check, account);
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
    // Proven whole before it takes the live database's place.
    QString problem;
    try {
        problem = restoredProblem(check, account);
    } catch (const DbError &e) {
        problem = e.text();
    }
    if (!problem.isEmpty()) {
        dropDatabase(check, account);
        throw Failed(QStringLiteral("Il file scelto non è una copia completa dell'archivio: il database in uso non è "
                                    "stato toccato.\n")
                     + problem);
    }

}

} // namespace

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
                         .arg(QDir::toNativeSeparators(live)));
    const QString check = beside(live, QStringLiteral("F24.ripristino.FDB"));
    // A FIFO or a device would be waited on for ever (a server's file is on its own disk).
    if (!server && !QFileInfo(backup).isFile())
        throw Failed(QStringLiteral("Il file scelto non si può ripristinare: il database in uso non è stato toccato.\n"
                                    "%1 non è un file (una cartella, un dispositivo o una coda?).")
                         .arg(QDir::toNativeSeparators(backup)));

    // 1. The chosen file rebuilt into a database of its own: proof it is a good backup.
    proveBackup(backup, check, server, account);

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
    // To the millisecond: a restore tried again at once never overwrites the copy the
    // first attempt took (a server's disk can't be looked at for a free name).
    const QString before = backupDir(live) + QStringLiteral("/prima-del-ripristino-")
                           + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss-zzz"))
                           + QStringLiteral(".copia");
    if (server) {
        // Workstations share one account, so only "single" shutdown keeps them out: from
        // here on nobody else can store a form that the restore would then drop. The copy
        // and the restore each take the one attachment it allows, in turn.
        close();
        // Back online for everybody; a workstation that slipped into the one attachment
        // meanwhile keeps the service out until it leaves, so this tries for a while.
        const auto online = [&]() -> QString {
            QString why;
            for (int attempt = 0; attempt < 100; ++attempt) {
                try {
                    fbservice::bringOnline(live, account);
                    return QString();
                } catch (const DbError &e) {
                    why = e.text();
                }
                // Refused also when it is online already (a restore brings it back itself).
                if (isOnline(live, account))
                    return QString();
                QThread::msleep(100);
            }
            return QStringLiteral("\nIl database è rimasto fermo (%1): l'amministratore lo rimette in linea con "
                                  "\"versia-cli online\".")
                .arg(why);
        };
        // Refused: the program goes on with its own connection again.
        const auto refuse = [&](const QString &text) {
            const QString stillDown = online();
            dropDatabase(check, account);
            try {
                db.connect();
            } catch (const DbError &) {
                // Told below: the database is not online.
            }
            return Failed(text + stillDown);
        };
        try {
            fbservice::shutdownSingle(live, account);
        } catch (const DbError &e) {
            dropDatabase(check, account);
            try {
                db.connect();
            } catch (const DbError &) {
            }
            throw Failed(QStringLiteral("Un'altra postazione si è appena collegata al database: chiuderla e riprovare. "
                                        "Il database non è stato toccato.\n")
                         + e.text());
        }
        // Where the transactions stand before the copy: a row written by a later one is
        // the work of a workstation that slipped in, maybe after the copy took its picture.
        qint64 before_copy = 0;
        const QString slipped = QStringLiteral("Un'altra postazione si è collegata al database durante il ripristino: "
                                               "ripristino annullato, il database non è stato toccato. Chiuderla e "
                                               "riprovare.");
        try {
            if (!inTheOnlyAttachment(live, account, [&](UnitOfWork &w) { before_copy = nextTransaction(w); }))
                throw refuse(slipped);
        } catch (const DbError &e) {
            throw refuse(slipped + QLatin1Char('\n') + e.text());
        }
        try {
            fbservice::backup(live, before, account);
        } catch (const DbError &e) {
            throw refuse(QStringLiteral("Copia del database in uso non riuscita (un'altra postazione si è collegata?): "
                                        "ripristino annullato, il database non è stato toccato.\n")
                         + e.text());
        }
        // Nothing written since the copy began; and where the transactions stand now, with
        // nobody else able to get in until this attachment ends.
        qint64 checked = 0;
        QString written;
        try {
            if (!inTheOnlyAttachment(live, account, [&](UnitOfWork &w) {
                    written = writtenSince(w, before_copy);
                    checked = nextTransaction(w);
                }))
                throw refuse(slipped);
        } catch (const DbError &e) {
            throw refuse(slipped + QLatin1Char('\n') + e.text());
        }
        if (!written.isEmpty())
            throw refuse(slipped + QStringLiteral(" (dati registrati in %1)").arg(written));
        // 4. The restore over it, nobody able to slip in between: "full" keeps out even the
        // one attachment "single" allowed.
        try {
            fbservice::shutdownFull(live, account);
        } catch (const DbError &e) {
            throw refuse(slipped + QLatin1Char('\n') + e.text());
        }
        // A workstation that took the one attachment between the check and "full" started
        // a transaction at least: the header, read from the file, counts it.
        try {
            const qint64 now = fbservice::nextTransaction(live, account);
            if (now != checked)
                throw refuse(slipped);
        } catch (const DbError &e) {
            throw refuse(slipped + QLatin1Char('\n') + e.text());
        }
        try {
            fbservice::restore(backup, live, true, account);
        } catch (const DbError &e) {
            throw refuse(QStringLiteral("Ripristino non riuscito:\n") + e.text()
                         + QStringLiteral("\nIl database in uso è salvato in ") + QDir::toNativeSeparators(before));
        }
        const QString stillDown = online();
        dropDatabase(check, account);
        if (!stillDown.isEmpty())
            throw Failed(QStringLiteral("Ripristino effettuato, ma") + stillDown);
        return before;
    }
    try {
        QDir().mkpath(backupDir(live));
        fbservice::backup(live, before, account);
    } catch (const DbError &e) {
        dropDatabase(check, account);
        throw Failed(QStringLiteral("Copia del database in uso non riuscita: ripristino annullato.\n") + e.text());
    }
    QFile::setPermissions(before, kOwnerOnly);

    // 4. The restored database in place of the live one.
    close();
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
                         .arg(QDir::toNativeSeparators(aside), QDir::toNativeSeparators(before)));
    }
    QFile::remove(aside);
    return before;
}

QString restoreOverUnusable(const QString &backup, const QString &livePath, const fbservice::Account &account)
{
    if (!QFileInfo(backup).isFile())
        throw Failed(QStringLiteral("Il file scelto non si può ripristinare: %1 non è un file.")
                         .arg(QDir::toNativeSeparators(backup)));
    const QString check = QFileInfo(livePath).dir().filePath(QStringLiteral("F24.ripristino.FDB"));
    proveBackup(backup, check, false, account);
    // The unusable file is kept, never deleted: somebody may still want to look into it.
    QString kept;
    if (QFileInfo::exists(livePath)) {
        kept = livePath + QStringLiteral(".inutilizzabile-")
               + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss-zzz"));
        if (!QFile::rename(livePath, kept)) {
            dropDatabase(check, account);
            throw Failed(QStringLiteral("Il file del database %1 non si può spostare (è aperto da un altro programma?): "
                                        "ripristino non effettuato.")
                             .arg(QDir::toNativeSeparators(livePath)));
        }
    }
    if (!QFile::rename(check, livePath)) {
        if (!kept.isEmpty())
            QFile::rename(kept, livePath);
        dropDatabase(check, account);
        throw Failed(QStringLiteral("Il database ripristinato non si può mettere al suo posto: ripristino non effettuato."));
    }
    return kept;
}

} // namespace databasecopy
