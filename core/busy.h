#pragma once

#include <functional>

// The hourglass around long database or file steps. The core only marks the
// span; the desktop program installs the handler that changes the cursor.
class BusyScope
{
public:
    BusyScope();
    ~BusyScope();
    BusyScope(const BusyScope &) = delete;
    BusyScope &operator=(const BusyScope &) = delete;

    // Called with true when the first scope opens and false when the last closes.
    static void setHandler(std::function<void(bool busy)> handler);
};
