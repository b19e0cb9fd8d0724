#pragma once

#include <QString>
#include <QTextStream>

class DataModule;

// Setting up an installation folder, as versia-cli init and the first start of VERSIA on a
// PC do it. Progress and failures are told, in Italian, a line each on report.
namespace installation {

// What init found or made.
struct Outcome {
    QString connection;     // the connection file's line: a server's (host:path) or this PC's database
    bool keyToCopy = false; // settings written with the default key, to be replaced by the office's
};

// Creates what is missing of the installation folder under drive: the folders, the
// settings file, the delivered database (unless the connection file names a server),
// the connection file; then upgrades the database. False when it could not.
bool init(const QString &drive, QTextStream &report, Outcome *outcome = nullptr);

// Runs the database's upgrade, each statement told; false when one fails.
bool upgrade(DataModule &data, QTextStream &report);

// A first start: no installation folder at all, one whose set-up stopped half-way (neither
// the connection file nor the database), or only the connection file a workstation was
// pointed at its server with (no settings, no Database folder).
bool needsSetUp(const QString &drive);

} // namespace installation
