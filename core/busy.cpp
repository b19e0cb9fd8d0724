/*
 * Counts open scopes, so nested ones leave the handler alone and only the outermost pair calls it.
 */
#include "busy.h"

namespace {
std::function<void(bool)> g_handler;
int g_depth = 0;
}

BusyScope::BusyScope()
{
    if (g_depth++ == 0 && g_handler)
        g_handler(true);
}

BusyScope::~BusyScope()
{
    if (--g_depth == 0 && g_handler)
        g_handler(false);
}

void BusyScope::setHandler(std::function<void(bool)> handler)
{
    g_handler = std::move(handler);
}
