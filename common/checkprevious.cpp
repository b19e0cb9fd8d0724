#include "checkprevious.h"

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QHash>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSharedMemory>
#include <QSystemSemaphore>

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace {

struct Registration
{
    QString name;
    QSharedMemory *memory = nullptr; // stays attached for the whole life, so the section survives
    QLocalServer *server = nullptr;
    bool counted = false;
};

Registration registration;
std::function<void(quint32)> raiseHandler;

#ifdef Q_OS_WIN
// A named mutex: Windows hands one whose owner died to the next waiter ("abandoned"),
// where a semaphore taken by a killed process would stay taken for good.
HANDLE lockFor(const QString &name)
{
    static auto *locks = new QHash<QString, HANDLE>;
    HANDLE &lock = (*locks)[name];
    if (!lock) {
        // Kernel object names take no backslash; the hash keeps long paths apart.
        const QByteArray hash = QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha1).toHex();
        const QString object = QStringLiteral("VERSIA_guard_") + QString::fromLatin1(hash);
        lock = CreateMutexW(nullptr, FALSE, reinterpret_cast<const wchar_t *>(object.utf16()));
        if (!lock)
            throw std::runtime_error("CreateMutex: " + std::to_string(GetLastError()));
    }
    return lock;
}

// Serialises starts and ends of one executable.
class SectionLock
{
public:
    explicit SectionLock(const QString &name) : m_lock(lockFor(name))
    {
        const DWORD got = WaitForSingleObject(m_lock, INFINITE);
        m_held = got == WAIT_OBJECT_0 || got == WAIT_ABANDONED;
    }
    ~SectionLock() { unlock(); }
    bool held() const { return m_held; }
    void unlock()
    {
        if (m_held)
            ReleaseMutex(m_lock);
        m_held = false;
    }

private:
    HANDLE m_lock;
    bool m_held;
};
#else
// Never destroyed on purpose: Qt removes a System V semaphore when the object
// that created it goes away, even while another process holds it.
QSystemSemaphore &lockFor(const QString &name)
{
    static auto *locks = new QHash<QString, QSystemSemaphore *>;
    QSystemSemaphore *&lock = (*locks)[name];
    if (!lock)
        lock = new QSystemSemaphore(name + QStringLiteral("_lock"), 1);
    return *lock;
}

// Serialises starts and ends of one executable. The semaphore is taken with
// SEM_UNDO, so a process killed while holding it does not block the others.
class SectionLock
{
public:
    explicit SectionLock(const QString &name) : m_lock(lockFor(name)), m_held(m_lock.acquire()) {}
    ~SectionLock() { unlock(); }
    bool held() const { return m_held; }
    void unlock()
    {
        if (m_held)
            m_lock.release();
        m_held = false;
    }

private:
    QSystemSemaphore &m_lock;
    bool m_held;
};
#endif

// Socket paths are limited to about 100 bytes, so long names are shortened
// and a hash keeps them apart. Each window its own name: the last instance in is
// the one asked, also where several may listen on one name (Windows' pipes).
QString raiseServerName(const QString &name, quint32 window)
{
    const QByteArray hash = QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return name.right(40) + QLatin1Char('_') + QString::fromLatin1(hash) + QLatin1Char('_') + QString::number(window)
           + QStringLiteral("_raise");
}

// A System V segment outlives a killed process. Qt removes it on detach when
// nobody is attached any more, which is exactly the case for a stale one.
void dropStaleSection(const QString &name)
{
    QSharedMemory probe(name);
    if (probe.attach(QSharedMemory::ReadOnly))
        probe.detach();
}

void readRaiseRequests(QLocalSocket *peer)
{
    while (peer->canReadLine()) {
        bool ok = false;
        const quint32 window = peer->readLine().trimmed().toUInt(&ok);
        if (ok && raiseHandler)
            raiseHandler(window);
    }
}

void listenForRaise(const QString &name, quint32 window)
{
    if (!QCoreApplication::instance())
        return; // no event loop to serve requests
    auto *server = new QLocalServer;
    const QString serverName = raiseServerName(name, window);
    if (!server->listen(serverName) && server->serverError() == QAbstractSocket::AddressInUseError) {
        // socket file left behind by a killed instance
        QLocalServer::removeServer(serverName);
        server->listen(serverName);
    }
    QObject::connect(server, &QLocalServer::newConnection, server, [server] {
        while (QLocalSocket *peer = server->nextPendingConnection()) {
            QObject::connect(peer, &QLocalSocket::readyRead, peer, [peer] { readRaiseRequests(peer); });
            QObject::connect(peer, &QLocalSocket::disconnected, peer, [peer] {
                readRaiseRequests(peer);
                peer->deleteLater();
            });
            readRaiseRequests(peer);
        }
    });
    registration.server = server;
}

// Bounded to about one second so a refused start never hangs.
void requestRaise(const QString &name, quint32 window)
{
    QLocalSocket socket;
    socket.connectToServer(raiseServerName(name, window));
    if (!socket.waitForConnected(400))
        return;
    socket.write(QByteArray::number(window) + '\n');
    socket.waitForBytesWritten(400);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(200);
}

void registerExitOnce()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    // The post routine runs while the application still exists; atexit covers
    // processes that end without destroying it.
    qAddPostRoutine(CheckPreviousExit);
    std::atexit(CheckPreviousExit);
}

} // namespace

QString sectionName(const QString &executablePath)
{
    QString name = executablePath;
    name.remove(QLatin1Char('\\'));
    name.remove(QLatin1Char('/'));
    return name;
}

QString instanceKey(const QString &executablePath, const QString &user, const QString &installation)
{
    return executablePath + QLatin1Char('|') + user + QLatin1Char('|') + installation;
}

bool CheckPreviousInstance(quint32 window, int maxInstances)
{
    return CheckPreviousInstance(window, maxInstances, QCoreApplication::applicationFilePath());
}

bool CheckPreviousInstance(quint32 window, int maxInstances, const QString &executablePath)
{
    CheckPreviousExit(); // a second check replaces the first
    registerExitOnce();

    const QString name = sectionName(executablePath);
    SectionLock lock(name);
    dropStaleSection(name);

    auto *memory = new QSharedMemory(name);
    registration.name = name;
    if (memory->create(sizeof(InstanceRecord))) {
        *static_cast<InstanceRecord *>(memory->data()) = {window, 1};
        registration.memory = memory;
        registration.counted = true;
        listenForRaise(name, window);
        return false;
    }
    if (memory->error() != QSharedMemory::AlreadyExists) {
        const std::string text = memory->errorString().toStdString();
        delete memory;
        throw std::runtime_error(text);
    }
    if (!memory->attach() || memory->size() < qsizetype(sizeof(InstanceRecord))) {
        delete memory;
        return true;
    }

    registration.memory = memory;
    auto *record = static_cast<InstanceRecord *>(memory->data());
    if (record->count < maxInstances) {
        record->window = window;
        ++record->count;
        registration.counted = true;
        listenForRaise(name, window);
        return false;
    }

    const quint32 running = record->window;
    lock.unlock();
    requestRaise(name, running);
    return true;
}

void CheckPreviousExit()
{
    if (!registration.memory)
        return;
    SectionLock lock(registration.name);
    // Stop listening before giving the place back, so the next instance can take the name.
    delete registration.server;
    registration.server = nullptr;
    QSharedMemory *memory = registration.memory;
    if (registration.counted && (memory->isAttached() || memory->attach()))
        --static_cast<InstanceRecord *>(memory->data())->count;
    memory->detach();
    delete memory;
    registration = Registration();
}

bool HoldSectionLock(const QString &executablePath, bool hold)
{
    static auto *held = new QHash<QString, SectionLock *>;
    const QString name = sectionName(executablePath);
    delete held->take(name);
    if (!hold)
        return true;
    auto *lock = new SectionLock(name);
    held->insert(name, lock);
    return lock->held();
}

void SetRaiseHandler(std::function<void(quint32 window)> handler)
{
    raiseHandler = std::move(handler);
}

int CurrentInstanceCount(const QString &executablePath)
{
    const QString name = sectionName(executablePath);
    SectionLock lock(name);
    QSharedMemory memory(name);
    if (!memory.attach(QSharedMemory::ReadOnly) || memory.size() < qsizetype(sizeof(InstanceRecord)))
        return -1;
    return static_cast<const InstanceRecord *>(memory.constData())->count;
}

QString currentUser()
{
#ifdef Q_OS_WIN
    return qEnvironmentVariable("USERDOMAIN") + QLatin1Char('\\') + qEnvironmentVariable("USERNAME");
#else
    return QString::number(::getuid());
#endif
}
