#pragma once

#include "fbdatabase.h"

namespace Firebird {
class ITransaction;
}

// Read committed, record version, read/write, no wait: a row held by another
// transaction makes the statement fail at once instead of queueing behind it.
class FbTransaction
{
public:
    explicit FbTransaction(FbDatabase &db) : m_db(db) {}
    ~FbTransaction();
    FbTransaction(const FbTransaction &) = delete;
    FbTransaction &operator=(const FbTransaction &) = delete;

    void start();            // throws DbError; no-op when already active
    void commit();           // throws DbError
    void rollback();         // never fails for the caller
    bool isActive() const { return m_tra != nullptr; }

    FbDatabase &database() const { return m_db; }
    Firebird::ITransaction *handle() const { return m_tra; }

    // The attachment is going away: the server rolls the work back, we drop the handle.
    void forget();

private:
    FbDatabase &m_db;
    Firebird::ITransaction *m_tra = nullptr;
};
