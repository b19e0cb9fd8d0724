// Helper process for tst_checkprevious.
//   guard_probe run   [--path=P] [--max=N] [--wait]  check in; "RUN" or "REFUSED"
//   guard_probe count [--path=P]           count in the section, or "NONE"
//   guard_probe hold  [--path=P]           take the section lock and keep it (to be killed)
// --path uses P instead of the probe's own executable path; --max allows N
// instances (default 1); --wait prints "READY" and reads one line from stdin
// before checking, so several probes can check at the same moment.
// A section that cannot be created gives "ERROR <text>" and exit code 4.
// Running probes end on a "quit" line, at end of input, or after 60 s.

#include "checkprevious.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>
#include <exception>
#include <thread>
#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

void say(const QByteArray &line)
{
    std::fputs(line.constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Byte by byte, so nothing meant for the later stdin watcher gets buffered away.
void readOneLine()
{
    char c;
    while (::read(0, &c, 1) == 1 && c != '\n') {
    }
}

int serveUntilQuit(QCoreApplication &app)
{
    // A thread blocked on stdin: Windows has no notifier for a pipe.
    std::thread([&app] {
        QByteArray pending;
        char buffer[256];
        int n;
        while ((n = int(::read(0, buffer, sizeof buffer))) > 0) {
            pending.append(buffer, n);
            if (pending.contains("quit\n"))
                break;
        }
        QMetaObject::invokeMethod(&app, &QCoreApplication::quit, Qt::QueuedConnection);
    }).detach();
    QTimer::singleShot(60000, &app, &QCoreApplication::quit);
    return app.exec();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const QString mode = args.value(0);
    QString path = app.applicationFilePath();
    int maxInstances = 1;
    bool wait = false;
    for (const QString &arg : args.mid(1)) {
        if (arg.startsWith(QLatin1String("--path=")))
            path = arg.mid(7);
        else if (arg.startsWith(QLatin1String("--max=")))
            maxInstances = arg.mid(6).toInt();
        else if (arg == QLatin1String("--wait"))
            wait = true;
    }

    if (mode == QLatin1String("count")) {
        const int count = CurrentInstanceCount(path);
        say(count < 0 ? QByteArray("NONE") : QByteArray::number(count));
        return 0;
    }

    if (mode == QLatin1String("hold")) {
        if (!HoldSectionLock(path, true))
            return 2;
        say("HOLD");
        const int rc = serveUntilQuit(app);
        HoldSectionLock(path, false);
        return rc;
    }

    if (mode != QLatin1String("run"))
        return 2;

    if (wait) {
        say("READY");
        readOneLine();
    }
    const quint32 window = quint32(QCoreApplication::applicationPid());
    bool refused = false;
    try {
        refused = CheckPreviousInstance(window, maxInstances, path);
    } catch (const std::exception &error) {
        say(QByteArray("ERROR ") + error.what());
        return 4;
    }
    if (refused) {
        say("REFUSED");
        return 3;
    }
    SetRaiseHandler([](quint32 w) { say("RAISE " + QByteArray::number(w)); });
    say("RUN");
    return serveUntilQuit(app);
}
