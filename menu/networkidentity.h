#pragma once

#include <QString>

// This PC as the network sees it: the last IPv4 address its name resolves to, and
// the name that address resolves back to; empty texts for what can't be resolved.
namespace networkidentity {

struct Identity {
    QString address;
    QString name;
};
Identity read();

// "IP:  " + address + line break + "Nome PC:  " + name.
QString message(const Identity &id);

} // namespace networkidentity
