#pragma once

// Internal to the Firebird layer: the client library's API and error conversion.

#include "dberror.h"

#include <firebird/Interface.h>
#include <ibase.h>

#include <QString>

namespace fbapi {

Firebird::IMaster *master();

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
