#pragma once

#include "dberror.h"

#include <QHash>
#include <QString>

#include <memory>

class FbStatement;
class FbTransaction;

namespace Firebird {
class IAttachment;
class IMaster;
class IUtil;
}

// One attachment to a Firebird database through the client library's own API.
// The database name is the connection string: a bare path opens the file with the
// embedded engine, "host:path" goes to the server on host.
class FbDatabase
{
public:
    FbDatabase() = default;
    ~FbDatabase();
    FbDatabase(const FbDatabase &) = delete;
    FbDatabase &operator=(const FbDatabase &) = delete;

    void setDatabaseName(const QString &name) { m_name = name; }
    QString databaseName() const { return m_name; }
    void setCredentials(const QString &user, const QString &password);
    const QString &user() const { return m_user; }
    const QString &password() const { return m_password; }
    // Seconds a server may take to answer the connection (0: the client's own, minutes).
    void setConnectTimeout(int seconds) { m_connectTimeout = seconds; }
    int connectTimeout() const { return m_connectTimeout; }

    void connect();      // throws DbError
    void disconnect();   // never fails for the caller
    // Deletes the attached database (its file), leaving this connection closed. Throws DbError.
    void dropDatabase();
    bool isConnected() const { return m_att != nullptr; }

    // Creates an empty database (charset UTF8, dialect 3) and leaves it attached.
    void create();

    Firebird::IAttachment *attachment() const { return m_att; }

    // While one lives, statements run through kept() stay prepared: a run of thousands of
    // stores compiles each statement once. The last to end frees them, so an idle
    // workstation holds no table another one's upgrade would wait for.
    class Keeping
    {
    public:
        explicit Keeping(FbDatabase &db) : m_db(db) { ++m_db.m_keeping; }
        ~Keeping()
        {
            if (--m_db.m_keeping == 0)
                m_db.dropKept();
        }
        Keeping(const Keeping &) = delete;
        Keeping &operator=(const Keeping &) = delete;

    private:
        FbDatabase &m_db;
    };
    // The statement prepared for sql, to run in tr: the kept one while a Keeping lives and
    // the statement reads or changes rows; otherwise one prepared for the caller alone,
    // held in once. Throws DbError.
    FbStatement &kept(FbTransaction &tr, const QString &sql, std::unique_ptr<FbStatement> &once);
    // Frees the kept statements and forgets what was read of the tables: their definition
    // is about to change, or the connection to close.
    void dropKept();
    // The declared lengths of a table's text columns as read while a Keeping lives (see
    // columnlengths.h); forgotten with the kept statements.
    QHash<QString, QHash<QString, int>> &textLengths() { return m_textLengths; }
    bool isKeeping() const { return m_keeping > 0; }

    // The unit of work open on this connection, which later ones join (see unitofwork.h).
    class UnitOfWork *openWork = nullptr;

    // "host:path" (a colon after more than one character) names a server;
    // anything else (/path, C:/path, C:\path) is a file opened embedded.
    static bool isServerForm(const QString &connectionString);

private:
    static Firebird::IUtil *util();
    void attachOrCreate(bool create);
    Firebird::IAttachment *attach(bool create);

    QString m_name;
    QString m_user = QStringLiteral("SYSDBA");
    QString m_password;
    int m_connectTimeout = 0;
    Firebird::IAttachment *m_att = nullptr;
    int m_keeping = 0;
    QHash<QString, FbStatement *> m_kept;
    QHash<QString, QHash<QString, int>> m_textLengths;
};
