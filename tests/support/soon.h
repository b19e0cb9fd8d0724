#pragma once

#include <QObject>
#include <QTimer>

#include <utility>

// Runs a callback from the event loop, as QTimer::singleShot(0, ...) does, but only while
// it exists. A callback on a test's locals that is never reached (the path under test
// stopped before an event loop ran) must not run in a later test, on locals long gone.
// Declare it after the locals the callback uses.
class Soon : public QObject
{
public:
    template <typename Callback>
    explicit Soon(Callback callback)
    {
        QTimer::singleShot(0, this, std::move(callback));
    }
};
