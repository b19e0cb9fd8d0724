/*
 * Lays out an installation in a temporary folder and fills its database. Call create() before
 * anything opens databaseFile(), because the folders and the copied file don't exist until then.
 */
#include "testinstall.h"

#include "datamodule.h"
#include "deliveredschema.h"
#include "fb/fbstatement.h"
#include "installpaths.h"

#include <QDir>
#include <QFile>
#include <stdexcept>

TestInstall::TestInstall() = default;

QString TestInstall::databaseFile() const
{
    return installpaths::databaseFile(drive());
}

void TestInstall::create(bool withDatabase)
{
    for (const QString &d : {installpaths::sysDir(drive()), installpaths::databaseDir(drive()),
                             installpaths::backupDir(drive()), installpaths::f24OnlineDir(drive())})
        QDir().mkpath(d);
    if (withDatabase)
        copyDeliveredDatabase(databaseFile());
}

void TestInstall::useAsRoot() const
{
    qputenv("VERSIA_ROOT", m_dir.path().toUtf8());
}

void TestInstall::copyDeliveredDatabase(const QString &to)
{
    // Static, so the built file outlives each TestInstall and serves later copies until the
    // process ends.
    static QTemporaryDir templateDir;
    static const QString templ = templateDir.path() + QStringLiteral("/delivered.fdb");
    if (!QFile::exists(templ))
        deliveredschema::build(templ, QStringLiteral("SYSDBA"), QStringLiteral("masterkey"));
    // QFile::copy refuses to overwrite, so an earlier database must go first.
    QFile::remove(to);
    if (!QFile::copy(templ, to))
        throw std::runtime_error("cannot copy the delivered database");
    // The copy takes over the template's permissions; the database has to be writable.
    QFile(to).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
}

void TestInstall::createDatabase(const QString &path, const QStringList &statements)
{
    FbDatabase db;
    db.setDatabaseName(path);
    db.setCredentials(QStringLiteral("SYSDBA"), QStringLiteral("masterkey"));
    db.create();
    for (const QString &sql : statements) {
        // One transaction per statement: Firebird makes a new table usable after the commit, so an
        // INSERT that follows its CREATE TABLE needs this.
        FbTransaction t(db);
        FbStatement s(t);
        s.prepare(sql);
        s.run();
        s.free();
        t.commit();
    }
}

void TestInstall::addOrdinaryCodes(const QString &database)
{
    DataModule d;
    d.db.setDatabaseName(database);
    d.db.setCredentials("SYSDBA", "masterkey");
    d.db.connect();
    d.runCommand("INSERT INTO modalita(codice, tributo, sezione, sez) VALUES('1001', 'Ritenute su retribuzioni', "
                 "'F) ERARIO', '1')");
    d.runCommand("INSERT INTO modalita(codice, tributo, sezione, sez) VALUES('3800', 'IRAP', 'R) REGIONI', '3')");
}
