#pragma once

#include <QString>

// The version the start form and "Versione VERSIA" show.
inline QString versionCaption()
{
    return QStringLiteral("Vers. 6.2");
}
