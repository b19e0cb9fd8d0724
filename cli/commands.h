#pragma once

#include <QString>
#include <QTextStream>

// The administrator's commands. Each prints what it did on out, a clear message
// on err, and gives the process exit code.
class DataModule;

namespace cli {

// Creates what is missing of the installation folder under drive: the folders,
// the delivered database, the connection file, the settings file; then upgrades.
int init(const QString &drive, QTextStream &out, QTextStream &err);

// Connects through the connection file and runs the upgrade.
int upgrade(const QString &drive, QTextStream &out, QTextStream &err);

// Connects data as the program does: settings, then the existing connection file.
bool connectInstalled(const QString &drive, DataModule &data, QTextStream &err);

// "f24 file --id N --out FILE": the telematic file of a stored form.
// "f24 pdf --id N[,M...] [--copies] [--nome-ds] [--data] --out FILE": the printed forms.
int f24(const QString &drive, const QStringList &args, QTextStream &out, QTextStream &err);

} // namespace cli
