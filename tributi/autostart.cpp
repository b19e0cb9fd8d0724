/*
 * Turns the start at logon on or off by rewriting one small entry, or one registry value on
 * Windows. On other systems both switches go through writeEntry(), which asks entryPath() where to
 * write and differs only in the flags it stores. The location is worked out again on each call
 * from the environment and from what this user may write, and nothing is cached. Failures come
 * back as false with a text for the user in *error, which must not be null.
 */
#include "autostart.h"

#include <QDir>
#include <QSettings>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace autostart {

namespace {

const QString kFile = QStringLiteral("versia-vozorod.desktop");

// XDG_CONFIG_DIRS is a colon-separated list and the first folder is taken: "/a:/b" gives
// "/a/autostart". Unset or empty means /etc/xdg.
QString systemDir()
{
    const QString dirs = qEnvironmentVariable("XDG_CONFIG_DIRS");
    const QString first = dirs.isEmpty() ? QStringLiteral("/etc/xdg") : dirs.section(QLatin1Char(':'), 0, 0);
    return first + QStringLiteral("/autostart");
}

QString userDir()
{
    const QString home = qEnvironmentVariable("XDG_CONFIG_HOME");
    return (home.isEmpty() ? QDir::homePath() + QStringLiteral("/.config") : home) + QStringLiteral("/autostart");
}

// Creates the folder as a side effect, so merely asking for the entry path can make it. The result
// of mkpath() is ignored because the checks that follow settle the question.
bool writable(const QString &dir)
{
    QDir().mkpath(dir);
    const QFileInfo fi(dir);
    return fi.isDir() && fi.isWritable();
}

bool writeEntry(const QString &program, bool hidden, QString *error)
{
    const QString path = entryPath();
    // Needed for the user's folder, which entryPath() returns without creating.
    QDir().mkpath(QFileInfo(path).path());
    // Quoted as the desktop-entry rules ask: \\ " ` $ escaped inside the quotes, % doubled.
    QString exec;
    // The string rule applies first, so each escaping backslash is written twice.
    for (const QChar c : program) {
        if (c == QLatin1Char('\\'))
            exec += QStringLiteral("\\\\\\\\");
        else if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$'))
            exec += QStringLiteral("\\\\") + c;
        else if (c == QLatin1Char('%'))
            exec += QStringLiteral("%%");
        else
            exec += c;
    }
    // The three values go into a single arg() call, so a "%" followed by a digit inside the
    // program path is not taken for a placeholder.
    const QString text = QStringLiteral("[Desktop Entry]\nType=Application\nName=VERSIA Vozorod\n"
                                        "Comment=Elenco codici tributi\nExec=\"%1\"\nHidden=%2\n"
                                        "X-GNOME-Autostart-enabled=%3\n")
                             .arg(exec, hidden ? QStringLiteral("true") : QStringLiteral("false"),
                                  hidden ? QStringLiteral("false") : QStringLiteral("true"));
    // QSaveFile writes to a temporary file and replaces the entry at commit(), so a failed write
    // leaves the previous entry as it was.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(text.toUtf8()) < 0 || !out.commit()) {
        *error = QStringLiteral("Avvio automatico non impostato: %1: %2").arg(path, out.errorString());
        return false;
    }
    return true;
}

} // namespace

#ifdef Q_OS_WIN
// Windows: the value "VERSIA" of the machine's Run key; turned off by pointing it at a
// name with one more "e", a file that does not exist, as the original did.
bool writeRun(const QString &value, QString *error)
{
    QSettings run(QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run"),
                  QSettings::NativeFormat);
    run.setValue(QStringLiteral("VERSIA"), QDir::toNativeSeparators(value));
    // Flushes the value before the status is read, so that a refused write is reported here.
    run.sync();
    if (run.status() != QSettings::NoError) {
        *error = QStringLiteral("Chiave di registro non trovata!");
        return false;
    }
    return true;
}
#endif

QString entryPath()
{
    return (writable(systemDir()) ? systemDir() : userDir()) + QLatin1Char('/') + kFile;
}

bool enable(const QString &program, QString *error)
{
#ifdef Q_OS_WIN
    return writeRun(program, error);
#else
    return writeEntry(program, false, error);
#endif
}

bool disable(const QString &program, QString *error)
{
#ifdef Q_OS_WIN
    return writeRun(program + QLatin1Char('e'), error);
#else
    return writeEntry(program, true, error);
#endif
}

} // namespace autostart
