/*
 * Keeps the one installed Dialogs object and the usual Italian captions; install() must run before
 * get(), which otherwise throws.
 */
#include "dialogs.h"

#include <stdexcept>

namespace {
Dialogs *g_dialogs = nullptr;
}

QString Dialogs::defaultCaption(Icon icon)
{
    switch (icon) {
    case Icon::Information: return QStringLiteral("Informazione");
    case Icon::Warning: return QStringLiteral("Attenzione");
    case Icon::Error: return QStringLiteral("Errore");
    case Icon::Question: return QStringLiteral("Conferma");
    case Icon::None: break;
    }
    return QStringLiteral("VERSIA");
}

Dialogs &Dialogs::get()
{
    if (!g_dialogs)
        throw std::logic_error("no dialogs installed");
    return *g_dialogs;
}

void Dialogs::install(Dialogs *dialogs)
{
    // The object is not owned: whoever installs it keeps it alive.
    g_dialogs = dialogs;
}
