#include "networkidentity.h"

#include <QHostAddress>
#include <QHostInfo>

namespace networkidentity {

Identity read()
{
    Identity id;
    const QHostInfo self = QHostInfo::fromName(QHostInfo::localHostName());
    for (const QHostAddress &a : self.addresses())
        if (a.protocol() == QHostAddress::IPv4Protocol)
            id.address = a.toString(); // the last one listed, as the resolver orders them
    if (id.address.isEmpty())
        return id;
    // A failed reverse lookup gives the address back: that is no name.
    const QHostInfo back = QHostInfo::fromName(id.address);
    if (back.error() == QHostInfo::NoError && back.hostName() != id.address)
        id.name = back.hostName();
    return id;
}

QString message(const Identity &id)
{
    return QStringLiteral("IP:  ") + id.address + QLatin1Char('\n') + QStringLiteral("Nome PC:  ") + id.name;
}

} // namespace networkidentity
