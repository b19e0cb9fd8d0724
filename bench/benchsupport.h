#pragma once

#include "datamodule.h"
#include "unitofwork.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTextStream>
#include <QVector>

#include <algorithm>
#include <functional>

// The middle of a set of timings: one slow run (a cold cache, a busy disk) does not move it.
inline double median(QVector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// "median M ms (min A, max B)": the spread says whether the median can be trusted.
inline QString spread(const QVector<double> &v, const QString &unit = QStringLiteral(" ms"), int decimals = 1)
{
    const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
    return QStringLiteral("median %1%4 (min %2, max %3)")
        .arg(median(v), 0, 'f', decimals)
        .arg(*lo, 0, 'f', decimals)
        .arg(*hi, 0, 'f', decimals)
        .arg(unit);
}

// A command as the person waiting for it runs it. Its output goes to files, as a redirection
// would take it: a pipe the benchmark drains would time the benchmark too.
struct WholeCommand
{
    QString name;
    QString program;
    QStringList args;
    QString stdoutFile; // empty: discarded
    QString stderrFile; // empty: discarded; else its end goes with a failure
    QProcessEnvironment environment; // empty: the benchmark's own
    std::function<void()> prepare;   // untimed, before each run (e.g. removing the last output)
    // Untimed, after a run that exited 0: empty when it did its work, else what is wrong
    // (a converter can exit 0 having written nothing).
    std::function<QString()> check;
};

struct WholeRun
{
    double ms = -1;
    QString failure; // empty: a success
};

inline QString lastLines(const QString &path, int count)
{
    QFile f(path);
    if (path.isEmpty() || !f.open(QIODevice::ReadOnly))
        return QString();
    QStringList lines = QString::fromLocal8Bit(f.readAll()).trimmed().split(QLatin1Char('\n'));
    return lines.mid(std::max<qsizetype>(0, lines.size() - count)).join(QLatin1Char('\n'));
}

// Wall time from the start of the process to its exit; a run that did not exit 0, or whose
// check failed, is a failure and its time means nothing.
inline WholeRun runWhole(const WholeCommand &c, int timeoutMs = 600000)
{
    if (c.prepare)
        c.prepare();
    QProcess p;
    if (!c.environment.isEmpty())
        p.setProcessEnvironment(c.environment);
    p.setStandardInputFile(QProcess::nullDevice());
    p.setStandardOutputFile(c.stdoutFile.isEmpty() ? QProcess::nullDevice() : c.stdoutFile);
    p.setStandardErrorFile(c.stderrFile.isEmpty() ? QProcess::nullDevice() : c.stderrFile);
    WholeRun r;
    QElapsedTimer t;
    t.start();
    p.start(c.program, c.args);
    const bool finished = p.waitForFinished(timeoutMs);
    r.ms = t.nsecsElapsed() / 1e6;
    if (p.error() == QProcess::FailedToStart) {
        r.failure = QStringLiteral("could not start %1").arg(c.program);
        return r;
    }
    if (!finished) {
        p.kill();
        p.waitForFinished();
        r.failure = QStringLiteral("still running after %1 s, stopped").arg(timeoutMs / 1000);
    } else if (p.exitStatus() != QProcess::NormalExit) {
        r.failure = QStringLiteral("crashed");
    } else if (p.exitCode() != 0) {
        r.failure = QStringLiteral("exit code %1").arg(p.exitCode());
    } else if (c.check) {
        r.failure = c.check();
    }
    const QString said = lastLines(c.stderrFile, 5);
    if (!r.failure.isEmpty() && !said.isEmpty())
        r.failure += QStringLiteral("; it said:\n") + said;
    return r;
}

struct Interleaved
{
    QVector<double> a, b, ratios; // ratios: a[i] / b[i], pair by pair
    QString failure;
    char failedSide = 0; // 'A' or 'B' with a failure
};

// One untimed warm-up of each, then pairs A B A B ...: both sides meet the same caches and
// the same load, and a slow moment of the machine falls on a pair, not on one side.
inline Interleaved interleave(const WholeCommand &a, const WholeCommand &b, int pairs)
{
    Interleaved r;
    auto once = [&r](const WholeCommand &c, char side, const QString &when) {
        const WholeRun run = runWhole(c);
        if (!run.failure.isEmpty()) {
            r.failure = QStringLiteral("%1 failed (%2): %3").arg(c.name, when, run.failure);
            r.failedSide = side;
        }
        return run.ms;
    };
    once(a, 'A', QStringLiteral("warm-up"));
    if (r.failedSide)
        return r;
    once(b, 'B', QStringLiteral("warm-up"));
    if (r.failedSide)
        return r;
    for (int i = 0; i < pairs; ++i) {
        const QString when = QStringLiteral("pair %1").arg(i + 1);
        const double aMs = once(a, 'A', when);
        if (r.failedSide)
            return r;
        const double bMs = once(b, 'B', when);
        if (r.failedSide)
            return r;
        r.a << aMs;
        r.b << bMs;
        r.ratios << aMs / bMs;
    }
    return r;
}

inline void printInterleaved(QTextStream &out, const WholeCommand &a, const WholeCommand &b, const Interleaved &r)
{
    out << QStringLiteral("whole commands, wall time, one untimed warm-up of each then %1 pairs A B A B ...:\n")
               .arg(r.ratios.size());
    out << "  A " << a.name << ": " << spread(r.a) << "\n";
    out << "  B " << b.name << ": " << spread(r.b) << "\n";
    out << "  A/B pair by pair: " << spread(r.ratios, QString(), 2) << "\n";
}

enum class Compared { Done, ClerkFailed, ReferenceFailed };

// The clerk's command against a reference, interleaved and printed, or the failure said;
// *ratio gets the median of the pair-by-pair ratios when both ran.
inline Compared compareWhole(QTextStream &out, const WholeCommand &clerk, const WholeCommand &reference, int pairs,
                             double *ratio)
{
    const Interleaved r = interleave(clerk, reference, pairs);
    if (r.failedSide == 'A') {
        out << r.failure << "\nthe import failed: no figures\n";
        return Compared::ClerkFailed;
    }
    if (r.failedSide) {
        out << r.failure << "\nno comparison with " << reference.name << "\n";
        return Compared::ReferenceFailed;
    }
    printInterleaved(out, clerk, reference, r);
    *ratio = median(r.ratios);
    return Compared::Done;
}

// What the in-process figures are labelled with.
inline const char *const kInProcess = "in process, not comparable with a whole command";

// The most resident memory the process has had, in MiB (Linux: VmHWM); 0 where unknown.
inline double peakResidentMiB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// The benchmark's environment with a throwaway home: what a program leaves in its user's
// home (settings, caches) lands there, and a warm-up run fills it for the timed ones.
inline QProcessEnvironment throwawayHome(const QString &home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    for (const char *name : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"})
        env.remove(QString::fromLatin1(name));
    return env;
}

#ifdef VERSIA_CLI_PATH
// The command line of the same build as the benchmark.
inline QString versiaCli()
{
    return QStringLiteral(VERSIA_CLI_PATH);
}

// The clerk's import of a SIDI export, on an installation made first under work/root as the
// administrator makes one (*failed says why it could not be); *listed gets the count of
// orders the import reports, which tells a run that listed nothing from one that did the work.
inline WholeCommand sidiImport(const QString &work, const QString &file, int *listed, QString *failed)
{
    const QString root = work + QStringLiteral("/root");
    WholeCommand init;
    init.name = QStringLiteral("versia-cli init");
    init.program = versiaCli();
    init.args = QStringList{QStringLiteral("--root"), root, QStringLiteral("init")};
    init.stderrFile = work + QStringLiteral("/init.err");
    const QString why = runWhole(init).failure;
    *failed = why.isEmpty() ? QString() : QStringLiteral("versia-cli --root %1 init failed: %2").arg(root, why);
    WholeCommand c;
    c.name = QStringLiteral("versia-cli import --source sidi");
    c.program = versiaCli();
    c.args = QStringList{QStringLiteral("--root"), root,  QStringLiteral("import"), QStringLiteral("--source"),
                         QStringLiteral("sidi"),   QStringLiteral("--file"), file};
    c.stdoutFile = work + QStringLiteral("/import.out");
    c.stderrFile = work + QStringLiteral("/import.err");
    c.check = [err = c.stderrFile, listed] {
        QFile f(err);
        if (!f.open(QIODevice::ReadOnly))
            return QStringLiteral("no messages written");
        const QByteArray said = f.readAll();
        const qsizetype at = said.lastIndexOf("Mandati elencati: ");
        bool ok = false;
        if (at >= 0)
            *listed = said.mid(at + 18).split('\n').value(0).trimmed().toInt(&ok);
        return ok ? QString() : QStringLiteral("no \"Mandati elencati\" line");
    };
    return c;
}
#endif

// The benchmark's database, embedded, with the delivered account.
inline void connectTo(DataModule &dm, const QString &path)
{
    dm.db.setDatabaseName(path);
    dm.db.setCredentials(QStringLiteral("SYSDBA"), QStringLiteral("masterkey"));
    dm.db.connect();
}

// forms F24 EP forms stored by the database itself (orders first, first + 1, ... of the
// "sidi" source, of 2 March 2026, 22 to a form), as production leaves them: the form, its
// notes, its produced orders.
inline void fillProducedArchive(DataModule &dm, int forms, int first)
{
    UnitOfWork work(dm.db);
    work.exec(QStringLiteral(
                  "EXECUTE BLOCK (forms INTEGER = ?, first INTEGER = ?) AS "
                  "DECLARE f INTEGER = 0; DECLARE o INTEGER; DECLARE id INTEGER; DECLARE note VARCHAR(1200); "
                  "BEGIN "
                  "  WHILE (f < forms) DO BEGIN "
                  "    note = ''; o = 1; "
                  "    WHILE (o <= 22) DO BEGIN note = note || ASCII_CHAR(13) || '[' || (:first + f * 22 + o - 1) || "
                  "      ' del 02/03/2026] '; o = o + 1; END "
                  "    INSERT INTO f24_ep(data, tot_imp, note) VALUES ('2026-03-16', 220, :note) RETURNING id INTO :id; "
                  "    o = 1; "
                  "    WHILE (o <= 22) DO BEGIN "
                  "      INSERT INTO mandati_prodotti(fonte, chiave, modello, id_modello, numero) "
                  "      VALUES ('sidi', (:first + :f * 22 + :o - 1) || '|2026-03-02|10.00', 'EP', :id, :first + :f * 22 + :o - 1); "
                  "      o = o + 1; END "
                  "    f = f + 1; "
                  "  END "
                  "END"),
              {forms, first});
    work.commit();
}
