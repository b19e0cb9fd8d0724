// Every test program runs in folders of its own, made before main() and removed at its
// end: HOME, the XDG folders and VERSIA_ROOT all point into them, so neither a test nor
// a program it starts can reach the installation, settings or autostart entries of
// the user running the suite. Tests that need an installation make one (TestInstall).

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

class TestEnvironment
{
public:
    TestEnvironment()
        : m_dir(QDir::tempPath() + QStringLiteral("/versia-test-XXXXXX"))
    {
        if (!m_dir.isValid())
            fail("cannot make the test's own folder under " + QDir::tempPath());
        const QString home = m_dir.filePath(QStringLiteral("home"));
        set("HOME", home);
        set("XDG_CONFIG_HOME", home + QStringLiteral("/.config"));
        set("XDG_DATA_HOME", home + QStringLiteral("/.local/share"));
        set("XDG_CACHE_HOME", home + QStringLiteral("/.cache"));
        set("XDG_STATE_HOME", home + QStringLiteral("/.local/state"));
        // Where this user's autostart entries for all users would be looked for.
        set("XDG_CONFIG_DIRS", m_dir.filePath(QStringLiteral("xdg")));
        set("XDG_RUNTIME_DIR", m_dir.filePath(QStringLiteral("runtime")));
#ifdef Q_OS_WIN
        // Where Qt and the system look for the user's folders there.
        set("USERPROFILE", home);
        set("APPDATA", home + QStringLiteral("/AppData/Roaming"));
        set("LOCALAPPDATA", home + QStringLiteral("/AppData/Local"));
#endif
        QFile::setPermissions(m_dir.filePath(QStringLiteral("runtime")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Empty: a test that forgets to make its installation finds none, never the user's.
        set("VERSIA_ROOT", m_dir.filePath(QStringLiteral("root")));
    }

private:
    static void fail(const QString &why)
    {
        std::fprintf(stderr, "test environment: %s\n", qPrintable(why));
        std::exit(1);
    }

    static void set(const char *name, const QString &dir)
    {
        if (!QDir().mkpath(dir))
            fail("cannot make " + dir);
        if (!qputenv(name, QFile::encodeName(dir)))
            fail(QStringLiteral("cannot set ") + QLatin1String(name));
    }

    QTemporaryDir m_dir;
};

const TestEnvironment environment;

} // namespace
