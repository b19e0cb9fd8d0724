#pragma once

// Internal to the Firebird layer: the client library's API and error conversion.

#include "dberror.h"

#include <firebird/Interface.h>
#include <ibase.h>

#include <QString>

namespace fbapi {

Firebird::IMaster *master();

// The folder the embedded engine of this process is to keep its lock files in, when the
// one all users share (shared, the engine's /tmp/firebird) is missing or this user may not
// use it: runtimeDir/firebird when the user's runtime folder is given, else
// tempDir/firebird-<uid>, made for this user alone. Empty: the engine's own will do, or
// no folder of this user's could be had. master() applies it unless FIREBIRD_LOCK is set.
QString lockDirectory(const QString &shared, const QString &runtimeDir, const QString &tempDir, unsigned uid);

// Turns the library's exception into our error, keeping the server's text.
DbError toDbError(const Firebird::FbException &e);

// Releases an interface when it goes out of scope, unless taken.
template<typename T>
struct Held {
    T *p = nullptr;
    Held(T *x = nullptr) : p(x) {}
    ~Held() { if (p) p->release(); }
    Held(const Held &) = delete;
    Held &operator=(const Held &) = delete;
    T *operator->() const { return p; }
    T *take() { T *x = p; p = nullptr; return x; }
};

// Runs f with a throwing status wrapper; any library error becomes a DbError.
template<typename F>
auto call(F &&f) -> decltype(f(std::declval<Firebird::ThrowStatusWrapper &>()))
{
    Firebird::IStatus *st = master()->getStatus();
    Firebird::ThrowStatusWrapper status(st);
    struct Disposer {
        Firebird::IStatus *s;
        ~Disposer() { s->dispose(); }
    } disposer{st};
    try {
        return f(status);
    } catch (const Firebird::FbException &e) {
        throw toDbError(e);
    }
}

} // namespace fbapi
