/*
 * Runs Firebird service actions on a database and collects what the service prints. The public
 * functions share one path: targetOf splits the connection string into service manager and path, a
 * lambda fills the start block with the action's tags, and run attaches, starts the action and
 * reads its output until the lines stop. A call therefore blocks until the service has finished,
 * and a second action can rely on the first being done. Calls keep no state between them, but with
 * the engine in this process run redirects standard input and output for the whole process while
 * it works.
 */
#include "fbservice.h"

#include "fbapi.h"
#include "fbdatabase.h"

#include <QRegularExpression>
#include <QThread>

#include <optional>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

using namespace Firebird;

namespace fbservice {

namespace {

// The service manager and the database path it works on: "service_mgr" of this
// process's engine, or of the server named before the colon.
struct Target {
    // Goes to attachServiceManager as it stands. The path travels separately in the start block,
    // without the host, because the service opens the file on its own machine.
    QByteArray manager;
    QByteArray path;
};

// Splits at the first colon only, so a path with a drive letter stays whole: "srv:C:\data\a.fdb"
// gives "srv:service_mgr" and "C:\data\a.fdb". A bare path is passed on unchanged with
// "service_mgr".
Target targetOf(const QString &database)
{
    if (FbDatabase::isServerForm(database)) {
        const qsizetype colon = database.indexOf(QLatin1Char(':'));
        return {(database.left(colon) + QStringLiteral(":service_mgr")).toUtf8(), database.mid(colon + 1).toUtf8()};
    }
    return {QByteArrayLiteral("service_mgr"), database.toUtf8()};
}

// Little-endian length of the service's answer.
int length(const unsigned char *p)
{
    // The bytes are joined by hand, so the result doesn't depend on the machine's byte order: 44
    // and 1 give 44 + 256 = 300.
    return p[0] | (p[1] << 8);
}

// The engine of this process asks on the terminal for the next volume of a backup
// that ends early, and waits for an answer there. With nothing to read it gives up
// at once, and what it prints goes to standard error, never into a command's output.
class QuietTerminal
{
public:
    QuietTerminal()
    {
        // Text still buffered belongs to the real output, so it is written before descriptor 1
        // changes its target.
        std::fflush(stdout);
        // Copies of the real descriptors, kept so that the destructor can put them back.
        m_in = ::dup(0);
        m_out = ::dup(1);
#ifdef Q_OS_WIN
        const int null = ::open("NUL", O_RDONLY);
#else
        const int null = ::open("/dev/null", O_RDONLY);
#endif
        // Reading from the null device gives end of file at once. The extra descriptor is closed
        // because 0 now refers to the same device; if the device can't be opened, input stays as
        // it is.
        if (null >= 0) {
            ::dup2(null, 0);
            ::close(null);
        }
        ::dup2(2, 1);
    }
    ~QuietTerminal()
    {
        // Whatever was printed meanwhile must leave the buffer while 1 still points to standard
        // error, or it would appear in the real output after the switch back.
        std::fflush(stdout);
        if (m_in >= 0) {
            ::dup2(m_in, 0);
            ::close(m_in);
        }
        if (m_out >= 0) {
            ::dup2(m_out, 1);
            ::close(m_out);
        }
    }
    // A copy would restore and close the same saved descriptors a second time.
    QuietTerminal(const QuietTerminal &) = delete;
    QuietTerminal &operator=(const QuietTerminal &) = delete;

private:
    // -1 means nothing was saved, and the destructor then leaves that descriptor alone.
    int m_in = -1;
    int m_out = -1;
};

// Runs one action from start to end. The action fills only the start block and is called before
// run returns, so the callers' lambdas may capture their locals by reference.
QStringList run(const Target &target, const Account &account, bool embedded,
                const std::function<void(ThrowStatusWrapper &, IXpbBuilder *)> &action)
{
    QStringList lines;
    // The engine's service thread winds down after it reports the end, also after a
    // failure; leaving at once could unload the engine under it when the process ends.
    struct Settle {
        bool embedded;
        ~Settle()
        {
            if (embedded)
                QThread::msleep(100);
        }
    } settle{embedded};
    // Declared after settle, so it is destroyed first: the terminal is back in place before the
    // closing pause begins.
    std::optional<QuietTerminal> quiet;
    if (embedded)
        quiet.emplace();
    fbapi::call([&](ThrowStatusWrapper &st) {
        IUtil *util = fbapi::master()->getUtilInterface();
        IXpbBuilder *attach = util->getXpbBuilder(&st, IXpbBuilder::SPB_ATTACH, nullptr, 0);
        IXpbBuilder *start = util->getXpbBuilder(&st, IXpbBuilder::SPB_START, nullptr, 0);
        struct Guard {
            IXpbBuilder *a, *b;
            ~Guard()
            {
                a->dispose();
                b->dispose();
            }
        } guard{attach, start};
        attach->insertString(&st, isc_spb_user_name, account.user.toUtf8().constData());
        attach->insertString(&st, isc_spb_password, account.password.toUtf8().constData());
        // A bare path is this process's engine, never a local server found by chance.
        if (embedded)
            attach->insertString(&st, isc_spb_config, "Providers=Engine12");
        // Filled before attaching, so a parameter that can't be inserted fails before any service
        // connection exists.
        action(st, start);

        IProvider *prov = fbapi::master()->getDispatcher();
        struct ProvGuard {
            IProvider *p;
            ~ProvGuard() { p->release(); }
        } pg{prov};
        IService *svc = prov->attachServiceManager(&st, target.manager.constData(), attach->getBufferLength(&st),
                                                   attach->getBuffer(&st));
        // Declared after the provider's guard, so on an exception the service is released before
        // the provider it came from.
        struct SvcGuard {
            IService *s;
            ~SvcGuard()
            {
                if (s)
                    s->release();
            }
        } sg{svc};
        // Only launches the action; its progress and its end are learned from the queries below.
        svc->start(&st, start->getBufferLength(&st), start->getBuffer(&st));
        const unsigned char receive[] = {isc_info_svc_line};
        unsigned char answer[16384];
        // The output read to its end: the service has finished its work when the lines stop.
        for (bool more = true; more;) {
            // Each round asks for output lines alone and overwrites the whole answer buffer, so
            // lines are copied out before the next query.
            svc->query(&st, 0, nullptr, sizeof receive, receive, sizeof answer, answer);
            const unsigned char *p = answer;
            more = false;
            while (p < answer + sizeof answer && *p != isc_info_end) {
                const unsigned char tag = *p++;
                if (tag == isc_info_svc_line) {
                    // After the tag come two length bytes and then the text. With n = 300 the text
                    // starts 2 bytes on and the next tag follows 300 bytes later. A length of 0
                    // leaves more false, which is how the loop learns of the end.
                    const int n = length(p);
                    p += 2;
                    if (n > 0) {
                        lines << QString::fromUtf8(reinterpret_cast<const char *>(p), n);
                        more = true;
                    }
                    p += n;
                } else if (tag == isc_info_truncated || tag == isc_info_data_not_ready) {
                    // Neither tag means the end of the output, so the service is asked again.
                    more = true;
                    break;
                } else {
                    break;
                }
            }
        }
        svc->detach(&st);
        // A successful detach has already released the interface, so the guard must not release it
        // again. If detach throws, the guard still holds it and does.
        sg.s = nullptr;
    });
    return lines;
}

} // namespace

// The file name is not resolved here: it goes as UTF-8 text to the service, which opens it.
QStringList backup(const QString &database, const QString &backupFile, const Account &account)
{
    const Target target = targetOf(database);
    const QByteArray file = backupFile.toUtf8();
    return run(target, account, !FbDatabase::isServerForm(database), [&](ThrowStatusWrapper &st, IXpbBuilder *spb) {
        // The action tag comes first in a start block, since it decides how the tags after it are
        // read.
        spb->insertTag(&st, isc_action_svc_backup);
        spb->insertString(&st, isc_spb_dbname, target.path.constData());
        spb->insertString(&st, isc_spb_bkp_file, file.constData());
        // Makes the service report its progress, which becomes the returned lines.
        spb->insertTag(&st, isc_spb_verbose);
    });
}

QStringList restore(const QString &backupFile, const QString &database, bool replace, const Account &account)
{
    const Target target = targetOf(database);
    const QByteArray file = backupFile.toUtf8();
    return run(target, account, !FbDatabase::isServerForm(database), [&](ThrowStatusWrapper &st, IXpbBuilder *spb) {
        spb->insertTag(&st, isc_action_svc_restore);
        spb->insertString(&st, isc_spb_bkp_file, file.constData());
        spb->insertString(&st, isc_spb_dbname, target.path.constData());
        // With create, the service refuses a database file that already exists; only replace lets
        // it overwrite one.
        spb->insertInt(&st, isc_spb_options, replace ? isc_spb_res_replace : isc_spb_res_create);
        spb->insertTag(&st, isc_spb_verbose);
    });
}

namespace {

// Changes a database property through the service. The output lines are dropped, so success is
// simply that no exception came out of run.
void shutdown(const QString &database, const Account &account, unsigned char mode)
{
    const Target target = targetOf(database);
    run(target, account, !FbDatabase::isServerForm(database), [&](ThrowStatusWrapper &st, IXpbBuilder *spb) {
        spb->insertTag(&st, isc_action_svc_properties);
        spb->insertString(&st, isc_spb_dbname, target.path.constData());
        spb->insertBytes(&st, isc_spb_prp_shutdown_mode, &mode, 1); // a one-byte value
        // No wait: other attachments refuse it at once, nobody is thrown out.
        spb->insertInt(&st, isc_spb_prp_attachments_shutdown, 0);
    });
}

} // namespace

void shutdownSingle(const QString &database, const Account &account)
{
    shutdown(database, account, isc_spb_prp_sm_single);
}

void shutdownFull(const QString &database, const Account &account)
{
    shutdown(database, account, isc_spb_prp_sm_full);
}

void bringOnline(const QString &database, const Account &account)
{
    const Target target = targetOf(database);
    run(target, account, !FbDatabase::isServerForm(database), [&](ThrowStatusWrapper &st, IXpbBuilder *spb) {
        spb->insertTag(&st, isc_action_svc_properties);
        spb->insertString(&st, isc_spb_dbname, target.path.constData());
        // The online mode has its own tag, separate from the shutdown mode, and is likewise sent
        // as a single byte.
        const unsigned char normal = isc_spb_prp_sm_normal;
        spb->insertBytes(&st, isc_spb_prp_online_mode, &normal, 1);
    });
}

// Asks for the header statistics only and picks the number out of the report's text, so it depends
// on the English label.
qint64 nextTransaction(const QString &database, const Account &account)
{
    const Target target = targetOf(database);
    const QStringList lines = run(target, account, !FbDatabase::isServerForm(database),
                                  [&](ThrowStatusWrapper &st, IXpbBuilder *spb) {
                                      spb->insertTag(&st, isc_action_svc_db_stats);
                                      spb->insertString(&st, isc_spb_dbname, target.path.constData());
                                      spb->insertInt(&st, isc_spb_options, isc_spb_sts_hdr_pages);
                                  });
    // The lines may come split anywhere: the whole report read as one text.
    const QStringList words = lines.join(QString()).split(QRegularExpression(QStringLiteral("\\s+")));
    // The bound keeps the word after the label in range, also for an empty report. A label not
    // followed by a number is passed over and the search goes on.
    for (qsizetype i = 0; i + 2 < words.size(); ++i)
        if (words.at(i) == QLatin1String("Next") && words.at(i + 1) == QLatin1String("transaction")) {
            bool ok = false;
            const qint64 n = words.at(i + 2).toLongLong(&ok);
            if (ok)
                return n;
        }
    throw DbError(QStringLiteral("Intestazione del database illeggibile: ") + lines.join(QString()).left(200));
}

// Sends no table or index filters. Damage is reported in the returned lines, so a call that
// returns normally doesn't prove the database sound: the lines have to be read.
QStringList validate(const QString &database, const Account &account)
{
    const Target target = targetOf(database);
    return run(target, account, !FbDatabase::isServerForm(database), [&](ThrowStatusWrapper &st, IXpbBuilder *spb) {
        spb->insertTag(&st, isc_action_svc_validate);
        spb->insertString(&st, isc_spb_dbname, target.path.constData());
    });
}

} // namespace fbservice
