#include "fbdatabase.h"

#include "fbapi.h"
#include "fbstatement.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <utility>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace Firebird;

namespace fbapi {

namespace {

#ifdef Q_OS_UNIX
// A folder of this user's alone: a directory, not a link, owned by uid, that nobody
// else may write.
bool ownFolder(const QString &path, unsigned uid)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == uid
           && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}
#endif

// The embedded engine's lock folder, /tmp/firebird, is made by the first user of the PC
// for that user alone (or for the group firebird once the server is installed): any other
// user could open no database at all. A folder of each user's own is as safe, since the
// engine also locks the database file itself: a second process is refused either way.
void chooseLockDirectory()
{
#ifdef Q_OS_UNIX
    if (qEnvironmentVariableIsSet("FIREBIRD_LOCK"))
        return;
    const QString dir = lockDirectory(QStringLiteral("/tmp/firebird"), qEnvironmentVariable("XDG_RUNTIME_DIR"),
                                      QDir::tempPath(), unsigned(::getuid()));
    if (!dir.isEmpty())
        qputenv("FIREBIRD_LOCK", QFile::encodeName(dir));
#endif
}

} // namespace

QString lockDirectory(const QString &shared, const QString &runtimeDir, const QString &tempDir, unsigned uid)
{
#ifdef Q_OS_UNIX
    // Only a folder of this user's alone: another user's, or one anybody may write, could
    // be emptied or filled under the engine (and one the user can't enter stops every start).
    if (ownFolder(shared, uid))
        return QString();
    const bool runtime = !runtimeDir.isEmpty() && ownFolder(runtimeDir, uid);
    const QString dir = runtime ? runtimeDir + QStringLiteral("/firebird")
                                : tempDir + QStringLiteral("/firebird-%1").arg(uid);
    ::mkdir(QFile::encodeName(dir).constData(), 0700);
    if (ownFolder(dir, uid))
        return dir;
    // Taken by somebody else (or a link): a new folder of a name nobody could guess.
    QByteArray unique = QFile::encodeName(tempDir + QStringLiteral("/firebird-%1-XXXXXX").arg(uid));
    if (::mkdtemp(unique.data()) && ownFolder(QFile::decodeName(unique), uid))
        return QFile::decodeName(unique);
    return QString();
#else
    Q_UNUSED(shared);
    Q_UNUSED(runtimeDir);
    Q_UNUSED(tempDir);
    Q_UNUSED(uid);
    return QString();
#endif
}

IMaster *master()
{
    static IMaster *m = [] {
        chooseLockDirectory();
        return fb_get_master_interface();
    }();
    return m;
}

DbError toDbError(const FbException &e)
{
    char buf[2048];
    master()->getUtilInterface()->formatStatus(buf, sizeof buf, e.getStatus());
    QVector<qint64> codes;
    qint64 windowsError = 0;
    const intptr_t *v = e.getStatus()->getErrors();
    while (v && *v != isc_arg_end) {
        const intptr_t kind = v[0];
        if (kind == isc_arg_gds)
            codes.append(qint64(v[1]));
        else if (kind == isc_arg_win32)
            windowsError = qint64(v[1]);
        // isc_arg_cstring carries a length and a pointer: three slots.
        v += (kind == isc_arg_cstring) ? 3 : 2;
    }
    DbError error(QString::fromUtf8(buf).trimmed(), codes);
    error.setWindowsError(windowsError);
    return error;
}

} // namespace fbapi

bool DbError::isLockConflict() const
{
    return hasCode(isc_deadlock) || hasCode(isc_update_conflict) || hasCode(isc_lock_conflict);
}

bool DbError::isConcurrencyConflict() const
{
    // Two attachments adding the same column collide on the system tables' unique keys
    // while the first has not committed yet.
    const bool sameDefinition = hasCode(isc_unique_key_violation) && text().contains(QLatin1String("RDB$"));
    return isLockConflict() || sameDefinition || hasCode(isc_obj_in_use) || hasCode(isc_no_dup)
           || hasCode(isc_concurrent_transaction) || hasCode(isc_lock_timeout);
}

// The first matching group decides the sentence, so a lock conflict wins over a network code in
// the same error. An I/O error that means the file is in use gets no sentence, as the disk is not
// at fault.
QString DbError::explained() const
{
    QString why;
    if (isLockConflict() || hasCode(isc_deadlock) || hasCode(isc_update_conflict) || hasCode(isc_concurrent_transaction)
        || hasCode(isc_lock_timeout))
        why = QStringLiteral("Un'altra postazione sta modificando gli stessi dati: riprovare tra poco.");
    else if (hasCode(isc_network_error) || hasCode(isc_net_read_err) || hasCode(isc_net_write_err)
             || hasCode(isc_att_shutdown))
        why = QStringLiteral("La connessione al database si è interrotta: controllare la rete e il server, poi "
                             "riavviare VERSIA.");
    else if (hasCode(isc_shutdown))
        why = QStringLiteral("Il database è fermo per un ripristino o una manutenzione: riprovare tra qualche minuto.");
    else if (hasCode(isc_io_error) && !isDatabaseInUse())
        why = QStringLiteral("Il file del database non si può leggere o scrivere (disco pieno o non accessibile?).");
    return why.isEmpty() ? text() : why + QLatin1Char('\n') + text();
}

bool DbError::isDatabaseInUse() const
{
    // Firebird 3 adds the second code; older engines say only that the lock failed. On
    // Windows another engine holding the file makes opening it a sharing violation, in
    // the system's language.
    constexpr qint64 sharingViolation = 32;
    constexpr qint64 lockViolation = 33;
    return hasCode(isc_already_opened)
           || (hasCode(isc_io_error) && text().contains(QLatin1String("\"lock\" operation")))
           || (hasCode(isc_io_error) && (m_windowsError == sharingViolation || m_windowsError == lockViolation));
}

FbDatabase::~FbDatabase()
{
    disconnect();
}

void FbDatabase::setCredentials(const QString &user, const QString &password)
{
    m_user = user;
    m_password = password;
}

IUtil *FbDatabase::util()
{
    return fbapi::master()->getUtilInterface();
}

bool FbDatabase::isServerForm(const QString &connectionString)
{
    const int colon = connectionString.indexOf(QLatin1Char(':'));
    // In "C:/data" the colon is at 1, so it is a file; in "pc:/data" it is at 2, so it is a
    // server. No colon gives -1, also a file. A host name of one letter is therefore read as a
    // drive.
    return colon > 1;
}

void FbDatabase::connect()
{
    attachOrCreate(false);
}

void FbDatabase::create()
{
    attachOrCreate(true);
}

void FbDatabase::attachOrCreate(bool create)
{
    // Already attached: the call does nothing, even if the name or credentials were changed since.
    if (m_att)
        return;
    if (m_name.trimmed().isEmpty())
        throw DbError(QStringLiteral("Nessun database indicato nel file di connessione."));
    // Time tells a refusal from silence, since both give the same code. With a timeout of 10
    // seconds the limit is 10 * 1000 - 200 = 9800 ms: a rejection after 9900 ms is marked as no
    // answer, one after 100 ms stays a plain refusal.
    QElapsedTimer clock;
    clock.start();
    try {
        m_att = attach(create);
    } catch (DbError &e) {
        // The client says only "rejected" when its wait for the server's first answer runs out.
        if (m_connectTimeout > 0 && e.hasCode(isc_connect_reject) && clock.elapsed() >= m_connectTimeout * 1000 - 200)
            e.setNoAnswer();
        throw;
    }
}

IAttachment *FbDatabase::attach(bool create)
{
    return fbapi::call([&](ThrowStatusWrapper &st) {
        IXpbBuilder *dpb = util()->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0);
        // The status wrapper throws on error, so the builder and the provider are given back by
        // these guards on every way out.
        struct Guard {
            IXpbBuilder *b;
            ~Guard() { b->dispose(); }
        } guard{dpb};
        dpb->insertString(&st, isc_dpb_user_name, m_user.toUtf8().constData());
        dpb->insertString(&st, isc_dpb_password, m_password.toUtf8().constData());
        dpb->insertString(&st, isc_dpb_lc_ctype, "UTF8");
        dpb->insertInt(&st, isc_dpb_sql_dialect, 3);
        if (m_connectTimeout > 0)
            dpb->insertInt(&st, isc_dpb_connect_timeout, m_connectTimeout);
        // Without this a bare path may silently reach a local server instead of the engine.
        if (!isServerForm(m_name))
            dpb->insertString(&st, isc_dpb_config, "Providers=Engine12");
        // These settings fix the new file's own character set, page size and dialect; an existing
        // database keeps what it has.
        if (create) {
            dpb->insertString(&st, isc_dpb_set_db_charset, "UTF8");
            dpb->insertInt(&st, isc_dpb_page_size, 8192);
            dpb->insertInt(&st, isc_dpb_set_db_sql_dialect, 3);
        }
        IProvider *prov = fbapi::master()->getDispatcher();
        struct ProvGuard {
            IProvider *p;
            ~ProvGuard() { p->release(); }
        } pg{prov};
        const QByteArray name = m_name.toUtf8();
        return create ? prov->createDatabase(&st, name.constData(), dpb->getBufferLength(&st), dpb->getBuffer(&st))
                      : prov->attachDatabase(&st, name.constData(), dpb->getBufferLength(&st), dpb->getBuffer(&st));
    });
}

void FbDatabase::dropDatabase()
{
    dropKept();
    if (!m_att)
        return;
    IAttachment *att = m_att;
    fbapi::call([&](ThrowStatusWrapper &st) { att->dropDatabase(&st); }); // releases on success
    // Cleared only after success: if the drop throws, the attachment is still there and can be
    // used or closed.
    m_att = nullptr;
}

FbStatement &FbDatabase::kept(FbTransaction &tr, const QString &sql, std::unique_ptr<FbStatement> &once)
{
    // A kept statement is not prepared again, only moved to the caller's transaction. The match is
    // on the exact text, so a different space makes another entry.
    if (FbStatement *s = m_kept.value(sql)) {
        s->runIn(tr);
        return *s;
    }
    auto s = std::make_unique<FbStatement>(tr);
    s->prepare(sql);
    if (!m_keeping || !s->isKeepable()) {
        // The caller's pointer owns this statement, so the returned reference lasts only as long
        // as once does.
        once = std::move(s);
        return *once;
    }
    // The program's own texts are few; a table named in the text makes more, never many.
    if (m_kept.size() >= 200)
        dropKept();
    // Ownership passes to the map, and dropKept() deletes it. Reaching 200 entries frees all the
    // earlier ones, so a reference from a previous kept() call must not be held across a new one.
    FbStatement *k = s.release();
    m_kept.insert(sql, k);
    return *k;
}

void FbDatabase::dropKept()
{
    // The map is emptied before the deletes, so it never holds pointers to freed statements.
    const QHash<QString, FbStatement *> kept = std::exchange(m_kept, {});
    for (FbStatement *s : kept)
        delete s;
    m_textLengths.clear();
}

void FbDatabase::disconnect()
{
    dropKept();
    if (!m_att)
        return;
    IAttachment *att = m_att;
    // Cleared before the detach, unlike in dropDatabase(): whatever the server answers, this
    // object counts as disconnected.
    m_att = nullptr;
    try {
        fbapi::call([&](ThrowStatusWrapper &st) { att->detach(&st); }); // releases on success
    } catch (const DbError &) {
        // The server may already be gone; the handle is dropped all the same.
        att->release();
    }
}
