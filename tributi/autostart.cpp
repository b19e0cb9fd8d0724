#include "autostart.h"

#include "wholefile.h"

#include <QDir>
#include <QSettings>
#include <QFileInfo>
#include <QStandardPaths>

namespace autostart {

namespace {

const QString kOwnFile = QStringLiteral("versia-vozorod.desktop");
const QString kInstalledFile = QStringLiteral("it.scuola.vozorod.desktop");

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

bool writable(const QString &dir)
{
    QDir().mkpath(dir);
    const QFileInfo fi(dir);
    return fi.isDir() && fi.isWritable();
}

#ifndef Q_OS_WIN
// The keys that turn the entry's start at logon on or off, a line each.
QStringList autostartKeys(bool hidden)
{
    return {QStringLiteral("Hidden=") + (hidden ? QStringLiteral("true") : QStringLiteral("false")),
            QStringLiteral("X-GNOME-Autostart-enabled=") + (hidden ? QStringLiteral("false") : QStringLiteral("true"))};
}

// The installed entry with the autostart keys set, in its [Desktop Entry] group.
bool installedText(const QString &installed, bool hidden, QString *text, QString *error)
{
    QFile in(installed);
    if (!in.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("Avvio automatico non impostato: %1: %2").arg(installed, in.errorString());
        return false;
    }
    const QStringList lines = QString::fromUtf8(in.readAll()).split(QLatin1Char('\n'));
    QStringList out;
    bool inMain = false;
    for (const QString &line : lines) {
        const QString t = line.trimmed();
        if (t.startsWith(QLatin1Char('['))) {
            inMain = t == QLatin1String("[Desktop Entry]");
            out << line;
            if (inMain)
                out << autostartKeys(hidden);
            continue;
        }
        if (inMain && (t.startsWith(QLatin1String("Hidden=")) || t.startsWith(QLatin1String("X-GNOME-Autostart-enabled="))))
            continue;
        out << line;
    }
    *text = out.join(QLatin1Char('\n'));
    return true;
}

// An entry of our own naming program, for a program that is not installed.
QString ownText(const QString &program, bool hidden)
{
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
    return QStringLiteral("[Desktop Entry]\nType=Application\nName=VERSIA Vozorod\n"
                          "Comment=Elenco codici tributi\nExec=\"%1\"\n")
               .arg(exec)
           + autostartKeys(hidden).join(QLatin1Char('\n')) + QLatin1Char('\n');
}

bool writeEntry(const QString &program, bool hidden, QString *error)
{
    const QString path = entryPath(program);
    QDir().mkpath(QFileInfo(path).path());
    const QString installed = installedEntry(program);
    QString text;
    if (installed.isEmpty())
        text = ownText(program, hidden);
    else if (!installedText(installed, hidden, &text, error))
        return false;
    QString why;
    if (!wholefile::write(path, text.toUtf8(), &why)) {
        *error = QStringLiteral("Avvio automatico non impostato: %1: %2").arg(path, why);
        return false;
    }
    // The entry an earlier start at logon wrote under our own name would start it twice.
    if (!installed.isEmpty())
        QFile::remove(QFileInfo(path).dir().filePath(kOwnFile));
    return true;
}

#else
// Windows: the value "VERSIA" of this user's Run key (a clerk's standard account may not write
// the machine's); turned off by pointing it at a name with one more "e", a file that does not
// exist, as the original did.
bool writeRun(const QString &value, QString *error)
{
    const QString key = QStringLiteral("HKEY_CURRENT_USER\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run");
    QSettings run(key, QSettings::NativeFormat);
    run.setValue(QStringLiteral("VERSIA"), QDir::toNativeSeparators(value));
    run.sync();
    if (run.status() != QSettings::NoError) {
        *error = QStringLiteral("Chiave di registro non trovata!\n%1: %2")
                     .arg(key, run.status() == QSettings::AccessError ? QStringLiteral("accesso negato")
                                                                       : QStringLiteral("non scrivibile"));
        return false;
    }
    return true;
}
#endif

} // namespace

QString installedEntry(const QString &program)
{
    const QFileInfo exe(program);
    const QString entry = QDir::cleanPath(exe.absolutePath() + QStringLiteral("/../share/applications/") + kInstalledFile);
    return QFileInfo(entry).isFile() ? entry : QString();
}

QString entryPath(const QString &program)
{
    const QString name = installedEntry(program).isEmpty() ? kOwnFile : kInstalledFile;
    return (writable(systemDir()) ? systemDir() : userDir()) + QLatin1Char('/') + name;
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
