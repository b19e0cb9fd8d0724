// Production as the import page runs it (the service, the produced-orders record
// included) into the embedded database with forced writes, as delivered: tagged orders
// become F24 EP forms, INAIL orders ordinary F24 forms (three a form: the worst case).
// Beside each run, its floor: the time the database spent writing its pages in that run
// (forced writes: each one waits for the disk). Goals: from 10,000 orders on, each run
// within twice its floor; ten times the orders in ten times the time at most.
//
// Each size runs five times (--runs N), on a new database each time, and counts by its
// median run: one run's disk is too unsteady for a ratio near its goal. The sizes take
// turns (1k, 10k, 100k, 1k, ...) so that a disk slowing down over minutes weighs on
// every size alike. Beside each median run, the time per form of its first and of its last
// tenth of forms: whether a form costs more as the archive grows, told apart from one
// run's disk against another's.
//
// Usage: production_bench [--runs N] [--model ep|f24] [orders...]
//        (default 1000 10000 100000, both models); runs headless.

#include "benchsupport.h"
#include "datamodule.h"
#include "deliveredschema.h"
#include "paymentorderlist.h"
#include "productionservice.h"
#include "unitofwork.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <atomic>
#include <chrono>

#include <dlfcn.h>
#include <unistd.h>

namespace {

const char *const kTags[] = {"$F24-100E$", "$F24-DM10$", "$F24-381E-LAZIO$", "$F24-384E-ROMA$", "$F24-P909$"};

PaymentOrderList orders(int count, bool inail)
{
    PaymentOrderList list({"Mandato", "DataPagamento", "ImportoPagato", "DescrizionePagamento"});
    for (int i = 0; i < count; ++i)
        list.addRow({i + 1, QDate(2026, 3, 1 + i % 28), QVariant::fromValue(Decimal(10000 + i, 2)),
                     QStringLiteral("Pagamento %1 ").arg(i) + (inail ? "$F24-INAIL$" : kTags[i % 5])});
    return list;
}

// The database's own writes, timed where it makes them: the embedded engine runs in this
// process, and these definitions stand before the C library's for it (the program exports
// them). Forced writes make each page write synchronous.
std::atomic<qint64> g_writeNs{0};
std::atomic<qint64> g_writes{0};

// Runs the C library's own f, its time added to the floor; a write is also counted.
template<typename F>
auto timed(bool write, F &&f)
{
    const auto start = std::chrono::steady_clock::now();
    auto r = f();
    g_writeNs += std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count();
    g_writes += write;
    return r;
}

template<typename Fn>
Fn *real(const char *name)
{
    return reinterpret_cast<Fn *>(dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" {
ssize_t pwrite64(int fd, const void *buf, size_t n, off64_t at)
{
    static const auto f = real<ssize_t(int, const void *, size_t, off64_t)>("pwrite64");
    return timed(true, [&] { return f(fd, buf, n, at); });
}
ssize_t pwrite(int fd, const void *buf, size_t n, off_t at)
{
    static const auto f = real<ssize_t(int, const void *, size_t, off_t)>("pwrite");
    return timed(true, [&] { return f(fd, buf, n, at); });
}
int fsync(int fd)
{
    static const auto f = real<int(int)>("fsync");
    return timed(false, [&] { return f(fd); });
}
int fdatasync(int fd)
{
    static const auto f = real<int(int)>("fdatasync");
    return timed(false, [&] { return f(fd); });
}
}

namespace {

qint64 pageWrites(DataModule &dm)
{
    UnitOfWork work(dm.db);
    const QList<QVariantMap> r = work.rows(QStringLiteral("select mon$page_writes from mon$io_stats where mon$stat_group = 0"));
    return r.isEmpty() ? 0 : r.first().first().toLongLong();
}

struct Timing {
    double ms = 0;
    int forms = 0;
    qint64 writes = 0; // the database's page writes, counted by the engine
    qint64 calls = 0;  // the writes it asked of the system
    double floorMs = 0; // the time those took
    double firstTenthMs = 0, lastTenthMs = 0; // per form, floor included
};

Timing run(int count, bool ep, const QString &folder)
{
    const QString path = folder + QStringLiteral("/P%1%2.FDB").arg(count).arg(ep ? "ep" : "f24");
    QFile::remove(path); // the run before's
    deliveredschema::build(path, "SYSDBA", "masterkey");
    DataModule dm;
    connectTo(dm, path);
    dm.runCommand("INSERT INTO modalita(codice, tributo, sezione, sez) VALUES('INAIL', 'INAIL', 'N) INAIL', '5')");
    dm.runCommand("UPDATE ente SET sede_inps='7000', matr_inps='M', sede_inail='12345', n_inail='1', cc_inail='2', "
                  "caus_inail='P', sede_inail2='RM', mese_rif=0, cumulo='N'");
    const PaymentOrderList list = orders(count, !ep);

    Timing timing;
    const qint64 writesBefore = pageWrites(dm);
    const qint64 nsBefore = g_writeNs, callsBefore = g_writes;
    QElapsedTimer t;
    t.start();
    production::Service service(dm);
    production::Request request;
    request.model = ep ? production::Model::F24Ep : production::Model::F24;
    request.paymentDate = QStringLiteral("16/03/2026");
    request.referenceMonth = QStringLiteral("3");
    request.referenceYear = QStringLiteral("2026");
    request.source = QStringLiteral("sidi");
    if (const production::StartProblem p = service.prepare(list, request); !p.message.isEmpty())
        qFatal("%s", qPrintable(p.message));
    QList<qint64> storedAt;
    const production::Outcome out =
        service.run(request, [](const production::Message &m) { qFatal("%s", qPrintable(m.text)); },
                    [&](int, const Decimal &) { storedAt << t.nsecsElapsed(); });
    timing.ms = t.nsecsElapsed() / 1e6;
    if (const int tenth = int(storedAt.size()) / 10; tenth > 0) {
        timing.firstTenthMs = (storedAt.at(tenth) - storedAt.at(0)) / 1e6 / tenth;
        const qsizetype last = storedAt.size() - 1;
        timing.lastTenthMs = (storedAt.at(last) - storedAt.at(last - tenth)) / 1e6 / tenth;
    }
    timing.forms = int(out.stored.size());
    timing.floorMs = (g_writeNs - nsBefore) / 1e6;
    timing.calls = g_writes - callsBefore;
    timing.writes = pageWrites(dm) - writesBefore;
    return timing;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QList<int> counts;
    int runs = 5;
    QList<bool> models = {true, false}; // F24 EP, then the ordinary F24
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--runs" && i + 1 < argc)
            runs = qMax(1, QByteArray(argv[++i]).toInt());
        else if (QByteArray(argv[i]) == "--model" && i + 1 < argc)
            models = {QByteArray(argv[++i]) == "ep"};
        else
            counts << QByteArray(argv[i]).toInt();
    }
    if (counts.isEmpty())
        counts = {1000, 10000, 100000};
    QTextStream out(stdout);
    QTemporaryDir dir;
    bool ok = true;
    for (const bool ep : std::as_const(models)) {
        QMap<int, QList<Timing>> timings;
        for (int r = 0; r < runs; ++r)
            for (int count : std::as_const(counts))
                timings[count] << run(count, ep, dir.path());
        QMap<int, double> msByCount;
        for (int count : std::as_const(counts)) {
            QList<Timing> &all = timings[count];
            std::sort(all.begin(), all.end(), [](const Timing &a, const Timing &b) { return a.ms < b.ms; });
            const Timing t = all.at(all.size() / 2);
            msByCount.insert(count, t.ms);
            const double ratio = t.floorMs > 0 ? t.ms / t.floorMs : 0;
            out << QString("%1 %2 orders -> %3 forms (median of %12 runs, %13 to %14 ms): %4 ms, %5 ms per form; floor: "
                           "the database's %6 page writes (%7 per form, %8 system calls) took %9 ms, %10 ms per form; "
                           "%11x the floor\n")
                       .arg(ep ? "F24 EP, tagged" : "F24, INAIL")
                       .arg(count)
                       .arg(t.forms)
                       .arg(t.ms, 0, 'f', 0)
                       .arg(t.ms / qMax(1, t.forms), 0, 'f', 2)
                       .arg(t.writes)
                       .arg(double(t.writes) / qMax(1, t.forms), 0, 'f', 1)
                       .arg(t.calls)
                       .arg(t.floorMs, 0, 'f', 0)
                       .arg(t.floorMs / qMax(1, t.forms), 0, 'f', 2)
                       .arg(ratio, 0, 'f', 2)
                       .arg(runs)
                       .arg(all.first().ms, 0, 'f', 0)
                       .arg(all.last().ms, 0, 'f', 0);
            if (t.firstTenthMs > 0)
                out << QString("  its first tenth of the forms %1 ms per form, its last tenth %2 ms (%3x)\n")
                           .arg(t.firstTenthMs, 0, 'f', 2)
                           .arg(t.lastTenthMs, 0, 'f', 2)
                           .arg(t.lastTenthMs / t.firstTenthMs, 0, 'f', 2);
            out.flush();
            if (count >= 10000) // where the fixed cost of a run no longer counts
                ok = ok && ratio <= 2;
            if (msByCount.contains(count / 10)) {
                const double growth = t.ms / msByCount.value(count / 10);
                out << QString("  %1 orders took %2x the time of %3 (goal at most 10x)\n")
                           .arg(count).arg(growth, 0, 'f', 1).arg(count / 10);
                ok = ok && growth <= 10;
            }
        }
    }
    out << (ok ? "goals met\n" : "GOAL MISSED\n");
    return ok ? 0 : 1;
}
