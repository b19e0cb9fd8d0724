#include "commands.h"

#include "connectionfile.h"
#include "datamodule.h"
#include "deliveredschema.h"
#include "installpaths.h"
#include "schemaupgrade.h"
#include "settings.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace cli {

namespace {

bool loadSettings(const QString &drive, Settings *s, QTextStream &err)
{
    try {
        *s = Settings::load(installpaths::settingsFile(drive));
        return true;
    } catch (const Settings::Error &e) {
        err << e.text << "\n";
        return false;
    }
}

bool connectWith(DataModule &data, const QString &connection, const Settings &s, QTextStream &err)
{
    data.db.setDatabaseName(connection);
    data.db.setCredentials(s.dbUser, s.dbPassword);
    data.settings = s;
    try {
        data.db.connect();
    } catch (const DbError &e) {
        err << "Connessione al database fallita!\n" << e.text() << "\n";
        return false;
    }
    return true;
}

int runUpgrade(DataModule &data, QTextStream &out, QTextStream &err)
{
    try {
        const QStringList done = SchemaUpgrade(data).run();
        if (done.isEmpty())
            out << "Database aggiornato: nessuna modifica necessaria.\n";
        for (const QString &sql : done)
            out << "Eseguito: " << sql << "\n";
    } catch (const DbError &e) {
        err << "Aggiornamento del database fallito:\n" << e.text() << "\n";
        return 1;
    }
    return 0;
}

} // namespace

int init(const QString &drive, QTextStream &out, QTextStream &err)
{
    Settings settings;
    if (!loadSettings(drive, &settings, err))
        return 1;
    for (const QString &dir : {installpaths::sysDir(drive), installpaths::databaseDir(drive),
                               installpaths::backupDir(drive), installpaths::f24OnlineDir(drive)}) {
        if (QDir(dir).exists())
            continue;
        if (!QDir().mkpath(dir)) {
            err << "Impossibile creare la cartella " << dir << "\n";
            return 1;
        }
        out << "Creata la cartella " << dir << "\n";
    }

    const QString settingsPath = installpaths::settingsFile(drive);
    if (!QFile::exists(settingsPath)) {
        QSaveFile f(settingsPath);
        if (!f.open(QIODevice::WriteOnly) || f.write(Settings::defaultFileText().toUtf8()) < 0 || !f.commit()) {
            err << "Impossibile scrivere " << settingsPath << ": " << f.errorString() << "\n";
            return 1;
        }
        out << "Scritte le impostazioni " << settingsPath << "\n";
    }

    const QString dbPath = installpaths::databaseFile(drive);
    if (QFile::exists(dbPath)) {
        out << "Database già presente: " << dbPath << "\n";
    } else {
        try {
            deliveredschema::build(dbPath, settings.dbUser, settings.dbPassword);
        } catch (const DbError &e) {
            err << "Creazione del database fallita:\n" << e.text() << "\n";
            return 1;
        } catch (const std::exception &e) {
            err << "Creazione del database fallita:\n" << QString::fromStdString(e.what()) << "\n";
            return 1;
        }
        out << "Creato il database " << dbPath << "\n";
    }

    QString connection;
    try {
        bool created = false;
        connection = connectionfile::readOrCreate(installpaths::connectionFile(drive), dbPath, &created);
        if (created)
            out << "Scritto il file di connessione " << installpaths::connectionFile(drive) << "\n";
    } catch (const connectionfile::FileError &e) {
        err << e.text << "\n";
        return 1;
    }
    DataModule data;
    if (!connectWith(data, connection, settings, err))
        return 1;
    return runUpgrade(data, out, err);
}

bool connectInstalled(const QString &drive, DataModule &data, QTextStream &err)
{
    Settings settings;
    if (!loadSettings(drive, &settings, err))
        return false;
    const QString path = installpaths::connectionFile(drive);
    if (!QFile::exists(path)) {
        err << "File di connessione mancante: " << path << "\n";
        return false;
    }
    QString connection;
    try {
        connection = connectionfile::readOrCreate(path, QString());
    } catch (const connectionfile::FileError &e) {
        err << e.text << "\n";
        return false;
    }
    data.drive = drive;
    return connectWith(data, connection, settings, err);
}

int upgrade(const QString &drive, QTextStream &out, QTextStream &err)
{
    DataModule data;
    if (!connectInstalled(drive, data, err))
        return 1;
    return runUpgrade(data, out, err);
}

} // namespace cli
