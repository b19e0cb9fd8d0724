#pragma once

#include <QString>
#include <QTextStream>

// The administrator's commands. Each prints what it did on out, a clear message
// on err, and gives the process exit code.
namespace cli {

// Creates what is missing of the installation folder under drive: the folders,
// the delivered database, the connection file, the settings file; then upgrades.
int init(const QString &drive, QTextStream &out, QTextStream &err);

// Connects through the connection file and runs the upgrade.
int upgrade(const QString &drive, QTextStream &out, QTextStream &err);

} // namespace cli
